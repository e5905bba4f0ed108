// The composer: turns a song description into tracker patterns, channel by channel, on one long
// timeline of rows that is then cut into one pattern per entry of the order list.
#include <cstdio>
#include <cstring>

#include "tools/mkaudio/compose.h"

namespace {

const int ROWS = 64; // a section: four bars of sixteen rows (sixteenth notes)
const int BAR = 16;
const int STEP = 2;       // a melody step is an eighth note
const int ECHO_DELAY = 3; // rows
const double XM_MASTER = 1.1;
const double MOD_MASTER = 1.05;
const double S3M_MASTER = 1.2;

const int MAJOR[7] = {0, 2, 4, 5, 7, 9, 11};
const int MINOR[7] = {0, 2, 3, 5, 7, 8, 10};

// Instrument numbers, the same in every format.
enum { I_LEAD = 1, I_BASS, I_PAD, I_ARP, I_KICK, I_SNARE, I_HAT, I_OPEN_HAT, I_CRASH };

struct Channels {
    int lead, echo, arp, bass, pad[3], kick, snare, hat, count;
};
// XM and S3M: a channel for every part. MOD: four channels; the broken chords carry the harmony and
// the drums share one channel.
const Channels XM_CHANNELS = {0, 1, 2, 3, {4, 5, 6}, 7, 8, 9, 10};
const Channels MOD_CHANNELS = {0, -1, 2, 1, {-1, -1, -1}, 3, 3, 3, 4};

struct Chord {
    int root;               // semitones above the tonic, 0..11
    std::vector<int> tones; // intervals above the root
};

struct Composer {
    const SongPlan &plan;
    const int *scale;
    Channels ch;
    bool wide;   // a channel for every part and a volume column (XM, S3M)
    bool keyoff; // key-offs release through envelopes (XM)
    int total_rows = 0;
    std::vector<std::vector<Cell>> lanes; // lanes[channel][row]
    int ref_lead = 60, ref_bass = 60, ref_pad = 60, ref_arp = 60, drum_note = 49;
    std::string error;
    // Mixing levels after the format's master level.
    struct {
        int lead, bass, pad, arp, drums;
    } vol;

    explicit Composer(const SongPlan &s)
        : plan(s), scale(s.minor ? MINOR : MAJOR),
          ch(s.format == ModuleFormat::MOD ? MOD_CHANNELS : XM_CHANNELS), wide(s.format != ModuleFormat::MOD),
          keyoff(s.format == ModuleFormat::XM) {
        // The player mixes each format at its own level: these bring the tunes to one loudness,
        // with their loudest moments a few decibels below full scale (and the loudest level of
        // any part still within a channel's 64).
        double master = s.format == ModuleFormat::XM ? XM_MASTER : (wide ? S3M_MASTER : MOD_MASTER);
        auto level = [&](int v) { return static_cast<int>(std::lround(v * master)); };
        vol = {level(s.vol_lead), level(s.vol_bass), level(s.vol_pad), level(s.vol_arp), level(s.vol_drums)};
    }

    void fail(const std::string &what) {
        if (error.empty()) {
            error = what;
        }
    }

    int module_note(int midi, int ref) {
        int n = 49 + midi - ref;
        int lo = wide ? 1 : 37, hi = wide ? 96 : 72;
        if (n < lo || n > hi) {
            fail("note out of range: midi " + std::to_string(midi));
            return lo;
        }
        return n;
    }

    void put_note(int channel, int row, int midi, int ref, int instrument, int volume) {
        if (channel < 0 || row >= total_rows) {
            return;
        }
        Cell &c = lanes[channel][row];
        c.note = module_note(midi, ref);
        c.instrument = instrument;
        c.volume = volume >= 0 ? volume + 1 : 0;
    }

    // Drums always play at the kit's own note, at their recorded speed.
    void put_drum(int channel, int row, int instrument, int volume) {
        if (row >= total_rows) {
            return;
        }
        Cell &c = lanes[channel][row];
        c.note = drum_note;
        c.instrument = instrument;
        c.volume = volume + 1;
    }

    void put_off(int channel, int row) {
        if (channel < 0 || row >= total_rows) {
            return;
        }
        Cell &c = lanes[channel][row];
        c = Cell();
        c.note = NOTE_OFF;
    }

    // ---- parsing ----

    Chord parse_chord(const std::string &tok) {
        Chord c;
        size_t i = 0;
        int acc = 0;
        if (i < tok.size() && (tok[i] == 'b' || tok[i] == '#')) {
            acc = tok[i] == 'b' ? -1 : 1;
            i++;
        }
        if (i >= tok.size() || tok[i] < '1' || tok[i] > '7') {
            fail("bad chord '" + tok + "'");
            return {0, {0, 4, 7}};
        }
        int d = tok[i++] - '1';
        char quality = 0;
        bool seventh = false, sus = false;
        for (; i < tok.size(); i++) {
            if (tok[i] == 'm' || tok[i] == 'M') {
                quality = tok[i];
            } else if (tok[i] == '7') {
                seventh = true;
            } else if (tok[i] == 's') {
                sus = true;
            } else {
                fail("bad chord '" + tok + "'");
            }
        }
        c.root = (scale[d] + acc + 12) % 12;
        auto diatonic = [&](int step) { return (scale[(d + step) % 7] - scale[d] + 12) % 12; };
        int third, fifth, sev;
        if (quality == 'm' || quality == 'M' || acc != 0) {
            third = quality == 'm' ? 3 : 4;
            fifth = 7;
            sev = 10;
        } else {
            third = diatonic(2);
            fifth = diatonic(4);
            sev = diatonic(6);
        }
        if (sus) {
            third = 5;
        }
        c.tones = {0, third, fifth};
        if (seventh) {
            c.tones.push_back(sev);
        }
        return c;
    }

    // Splits on spaces, dropping bar lines.
    static std::vector<std::string> tokens(const char *text) {
        std::vector<std::string> out;
        std::string cur;
        for (const char *p = text;; p++) {
            if (*p == 0 || *p == ' ' || *p == '\n' || *p == '\t') {
                if (!cur.empty() && cur != "|") {
                    out.push_back(cur);
                }
                cur.clear();
                if (*p == 0) {
                    break;
                }
            } else {
                cur += *p;
            }
        }
        return out;
    }

    // The chord of each row of a section.
    std::vector<Chord> section_chords(const SectionSpec &sec, std::vector<int> &span_start) {
        std::vector<Chord> rows(ROWS);
        std::vector<std::string> bars = tokens(sec.chords);
        if (bars.size() != 4) {
            fail(std::string("a section needs four bars of chords: ") + sec.chords);
            bars.resize(4, "1");
        }
        span_start.assign(ROWS, 0);
        for (int b = 0; b < 4; b++) {
            std::string tok = bars[b];
            size_t slash = tok.find('/');
            std::vector<std::string> halves;
            if (slash == std::string::npos) {
                halves = {tok};
            } else {
                halves = {tok.substr(0, slash), tok.substr(slash + 1)};
            }
            int span = BAR / int(halves.size());
            for (size_t h = 0; h < halves.size(); h++) {
                Chord c = parse_chord(halves[h]);
                int start = b * BAR + int(h) * span;
                for (int r = 0; r < span; r++) {
                    rows[start + r] = c;
                }
                span_start[start] = 1;
            }
        }
        return rows;
    }

    // A melody note's pitch; `shift` moves it along the scale (-2: a third below), dropping any
    // accidental, which belongs to the tune's own note.
    int degree_to_midi(const std::string &tok, size_t &i, int base, int shift = 0) {
        int acc = 0;
        if (i < tok.size() && (tok[i] == 'b' || tok[i] == '#')) {
            acc = tok[i] == 'b' ? -1 : 1;
            i++;
        }
        if (i >= tok.size() || tok[i] < '1' || tok[i] > '7') {
            fail("bad melody note '" + tok + "'");
            return base;
        }
        int d = tok[i++] - '1';
        int oct = 0;
        while (i < tok.size() && (tok[i] == '\'' || tok[i] == ',')) {
            oct += tok[i] == '\'' ? 1 : -1;
            i++;
        }
        if (shift != 0) {
            acc = 0;
            d += shift;
            while (d < 0) {
                d += 7;
                oct--;
            }
            while (d > 6) {
                d -= 7;
                oct++;
            }
        }
        return base + scale[d] + acc + 12 * oct;
    }

    // ---- the parts ----

    void melody(int row0, const SectionSpec &sec) {
        std::vector<std::string> steps = tokens(sec.melody);
        // Whatever the section before left sounding on a line this one does not use stops here.
        if (wide && row0 > 0 && !(sec.flags & (ECHO | HARMONY))) {
            put_off(ch.echo, row0);
        }
        if (steps.empty()) {
            if (row0 > 0) {
                put_off(ch.lead, row0);
            }
            return;
        }
        if (steps.size() != ROWS / STEP) {
            fail("a melody needs 32 steps, not " + std::to_string(steps.size()) + ": " + sec.melody);
            return;
        }
        int base = plan.tonic + 12 * plan.lead_octave - ((sec.flags & LOW) ? 12 : 0);
        int echo_vol = vol.lead * 3 / 8;
        // The second channel carries either the echo or a harmony a third below.
        bool harmony = wide && (sec.flags & HARMONY);
        bool echo = wide && (sec.flags & ECHO) && !harmony;
        // Echoes stay inside their section, so they never cut into what the next one plays.
        int section_end = row0 + ROWS;
        for (int s = 0; s < int(steps.size()); s++) {
            std::vector<std::string> parts;
            size_t slash = steps[s].find('/');
            if (slash == std::string::npos) {
                parts = {steps[s]};
            } else {
                parts = {steps[s].substr(0, slash), steps[s].substr(slash + 1)};
            }
            for (size_t k = 0; k < parts.size(); k++) {
                int row = row0 + s * STEP + int(k) * (STEP / int(parts.size()));
                const std::string &p = parts[k];
                if (p == "-") {
                    continue;
                }
                if (p == ".") {
                    put_off(ch.lead, row);
                    if (echo && row + ECHO_DELAY < section_end) {
                        put_off(ch.echo, row + ECHO_DELAY);
                    } else if (harmony) {
                        put_off(ch.echo, row);
                    }
                    continue;
                }
                size_t i = 0;
                int midi = degree_to_midi(p, i, base);
                if (i != p.size()) {
                    fail("bad melody note '" + p + "'");
                }
                // Where there is a volume column, notes on the beat lead and the ones between
                // them fall back a little, so the line breathes.
                int accent = -1;
                if (wide) {
                    int in_bar = row % BAR;
                    accent = in_bar == 0       ? vol.lead
                             : in_bar % 8 == 0 ? vol.lead * 15 / 16
                             : in_bar % 4 == 0 ? vol.lead * 7 / 8
                                               : vol.lead * 13 / 16;
                }
                put_note(ch.lead, row, midi, ref_lead, I_LEAD, accent);
                if (harmony) {
                    size_t j = 0;
                    put_note(ch.echo, row, degree_to_midi(p, j, base, -2), ref_lead, I_LEAD, vol.lead / 2);
                    lanes[ch.echo][row].effect = 0x08;
                    lanes[ch.echo][row].param = 0xB0; // a little to the right
                }
                if (echo && row + ECHO_DELAY < section_end) {
                    put_note(ch.echo, row + ECHO_DELAY, midi, ref_lead, I_LEAD, echo_vol);
                    lanes[ch.echo][row + ECHO_DELAY].effect = 0x08;
                    lanes[ch.echo][row + ECHO_DELAY].param = 64; // echo to the left
                }
            }
        }
    }

    int bass_root(const Chord &c) { return 36 + (plan.tonic + c.root) % 12; }

    void bass(int row0, const SectionSpec &sec, const std::vector<Chord> &chords,
              const std::vector<int> &span_start, const Chord &next_section_chord) {
        static const char *FIGURES[] = {
            "                ", // none
            "R               ", // whole
            "R  .R  .R  .R  .", // pulse
            "R R R R R R R R ", // eighths
            "R O R O R O R O ", // octaves
            "R     F O   F   ", // root and fifth
            "R    .R    .R . ", // 3 + 3 + 2
            "R   T   F   A   ", // walk
        };
        if (sec.bass == BASS_NONE) {
            put_off(ch.bass, row0);
            return;
        }
        const char *fig = FIGURES[sec.bass];
        for (int r = 0; r < ROWS; r++) {
            int start = r;
            while (!span_start[start]) {
                start--;
            }
            int local = r - start;
            int span_end = start + 1;
            while (span_end < ROWS && !span_start[span_end]) {
                span_end++;
            }
            const Chord &c = chords[r];
            const Chord &next = span_end < ROWS ? chords[span_end] : next_section_chord;
            // A half-bar span uses the first half of the figure.
            char code = fig[local % BAR];
            int root = bass_root(c);
            int midi = -1;
            switch (code) {
                case 'R':
                    midi = root;
                    break;
                case 'O':
                    midi = root + 12;
                    break;
                case 'F':
                    midi = root + c.tones[2];
                    break;
                case 'T':
                    midi = root + c.tones[1];
                    break;
                case 'A': {
                    int nr = bass_root(next);
                    midi = nr == root ? root + c.tones[2] : (nr > root ? nr - 1 : nr + 1);
                    break;
                }
                case '.':
                    put_off(ch.bass, row0 + r);
                    break;
                default:
                    break;
            }
            if (midi >= 0) {
                put_note(ch.bass, row0 + r, midi, ref_bass, I_BASS, -1);
            }
        }
    }

    // A close three-note voicing of the chord, as near as possible to the one before.
    std::vector<int> voicing(const Chord &c, const std::vector<int> &prev) {
        std::vector<int> pcs;
        if (c.tones.size() >= 4) {
            pcs = {c.tones[0], c.tones[1], c.tones[3]}; // a seventh chord without its fifth
        } else {
            pcs = c.tones;
        }
        std::vector<int> best;
        double best_cost = 1e9;
        for (int inv = 0; inv < 3; inv++) {
            for (int base = 52; base <= 64; base++) {
                // The voicing's lowest note is `base`; it must be the inversion's bottom tone.
                int bottom_pc = (plan.tonic + c.root + pcs[inv]) % 12;
                if (base % 12 != bottom_pc) {
                    continue;
                }
                std::vector<int> v = {base};
                for (int k = 1; k < 3; k++) {
                    int pc = (plan.tonic + c.root + pcs[(inv + k) % 3]) % 12;
                    int n = v.back() + 1;
                    while (n % 12 != pc) {
                        n++;
                    }
                    v.push_back(n);
                }
                double cost = 0;
                if (prev.empty()) {
                    cost = std::fabs((v[0] + v[1] + v[2]) / 3.0 - 62.0);
                } else {
                    for (int k = 0; k < 3; k++) {
                        cost += std::fabs(v[k] - prev[k]);
                    }
                }
                if (cost < best_cost) {
                    best_cost = cost;
                    best = v;
                }
            }
        }
        return best;
    }

    std::vector<int> last_voicing;
    bool pad_sounding = false;

    void harmony(int row0, const SectionSpec &sec, const std::vector<Chord> &chords,
                 const std::vector<int> &span_start) {
        bool pad = wide && (sec.flags & PAD);
        // In a MOD the broken chords stand in for the pad.
        bool arp = (sec.flags & ARP) || (!wide && (sec.flags & PAD));
        static const int ARP8[8] = {0, 2, 1, 3, 0, 2, 1, 3};
        static const int ARP16[16] = {0, 1, 2, 3, 2, 1, 2, 1, 0, 1, 2, 3, 2, 3, 2, 1};
        if (!pad && pad_sounding) {
            for (int k = 0; k < 3; k++) {
                put_off(ch.pad[k], row0);
            }
            pad_sounding = false;
        }
        std::vector<int> v = last_voicing;
        for (int r = 0; r < ROWS; r++) {
            if (!span_start[r]) {
                continue;
            }
            std::vector<int> nv = voicing(chords[r], v);
            if (pad && (nv != v || !pad_sounding)) {
                static const int PAN[3] = {96, 128, 160};
                for (int k = 0; k < 3; k++) {
                    put_note(ch.pad[k], row0 + r, nv[k], ref_pad, I_PAD, vol.pad);
                    lanes[ch.pad[k]][row0 + r].effect = 0x08;
                    lanes[ch.pad[k]][row0 + r].param = PAN[k];
                }
                pad_sounding = true;
            }
            v = nv;
            if (arp) {
                int span_end = r + 1;
                while (span_end < ROWS && !span_start[span_end]) {
                    span_end++;
                }
                int lift = wide ? 12 : 0;
                int tones[4] = {v[0] + lift, v[1] + lift, v[2] + lift, v[0] + 12 + lift};
                int step = plan.arp_sixteenths ? 1 : 2;
                for (int q = r; q < span_end; q += step) {
                    int idx = (q % BAR) / step;
                    int t = plan.arp_sixteenths ? ARP16[idx] : ARP8[idx];
                    bool beat = (q % 4) == 0;
                    put_note(ch.arp, row0 + q, tones[t], ref_arp, I_ARP, beat ? vol.arp : vol.arp * 3 / 4);
                }
            }
        }
        last_voicing = v;
    }

    void drums(int row0, const SectionSpec &sec, bool last_bar_fill) {
        struct Groove {
            const char *kick, *snare, *hat;
        };
        static const Groove GROOVES[] = {
            {"................", "................", "................"},
            {"................", "................", "x.o.x.o.x.o.x.o."},
            {"x.......x.x.....", "....x.......x...", "x.o.x.o.x.o.x.o."},
            {"x...x...x...x...", "....x.......x...", "o.O.o.O.o.O.o.O."},
            {"x.....x...x.....", "........x.......", "x.o.x.o.x.o.x.o."},
            {"x..x..x...x..x..", "....x.......x..o", "xoooxoooxoooxooo"},
            {"x.......x.......", "............o...", "..o...o...o...o."},
        };
        static const Groove FILL_BAR = {"x.......x.......", "....x.....x.xxxx", "x.o.x.o.x.o....."};
        if (sec.drums == DRUMS_NONE) {
            return;
        }
        int v = vol.drums;
        for (int bar = 0; bar < 4; bar++) {
            const Groove &g = (bar == 3 && last_bar_fill) ? FILL_BAR : GROOVES[sec.drums];
            for (int i = 0; i < BAR; i++) {
                int row = row0 + bar * BAR + i;
                char k = g.kick[i], s = g.snare[i], h = g.hat[i];
                bool fill_roll = (bar == 3 && last_bar_fill && i >= 10);
                // On a MOD's single drum channel the kick wins over the snare, the snare over the hat.
                if (k != '.') {
                    put_drum(ch.kick, row, I_KICK, k == 'x' ? v : v * 5 / 8);
                    if (!wide) {
                        continue;
                    }
                }
                if (s != '.') {
                    // A MOD's drums share one channel and its samples play louder there.
                    int sv = s == 'x' ? std::min(64, wide ? v * 7 / 4 : v * 7 / 8)
                                      : (wide ? v * 2 / 3 : v * 3 / 8);
                    if (fill_roll) {
                        sv = std::min(64, v * (wide ? 8 + (i - 10) : 4 + (i - 10)) / (wide ? 7 : 10));
                    }
                    put_drum(ch.snare, row, I_SNARE, sv);
                    if (!wide) {
                        continue;
                    }
                }
                if (h != '.') {
                    int ins = h == 'O' ? I_OPEN_HAT : I_HAT;
                    int hv = wide ? (h == 'x' ? v : (h == 'O' ? v * 4 / 5 : v * 2 / 3))
                                  : (h == 'x' ? v / 2 : (h == 'O' ? v * 2 / 5 : v / 3));
                    put_drum(ch.hat, row, ins, hv);
                }
            }
        }
        if (wide && (sec.flags & CRASH)) {
            put_drum(ch.hat, row0, I_CRASH, v * 3 / 5);
        }
    }

    // An effect on a given channel, in the first row from `row` on where that channel has none.
    void put_channel_effect(int channel, int row, int effect, int param) {
        for (int r = row; r < total_rows; r++) {
            Cell &cell = lanes[channel][r];
            if (cell.effect == 0 && cell.param == 0 && (wide || cell.volume == 0) &&
                (keyoff || cell.note != NOTE_OFF)) {
                cell.effect = effect;
                cell.param = param;
                return;
            }
        }
    }

    // An effect in the first channel of the row that has none (and, in a MOD, no volume either,
    // which that format also writes as an effect).
    void put_effect(int row, int effect, int param) {
        for (int c = 0; c < ch.count; c++) {
            Cell &cell = lanes[c][row];
            if (cell.effect == 0 && cell.param == 0 && (wide || cell.volume == 0) &&
                (keyoff || cell.note != NOTE_OFF)) {
                cell.effect = effect;
                cell.param = param;
                return;
            }
        }
        // Every channel busy: the last channel's volume gives way.
        Cell &cell = lanes[ch.count - 1][row];
        cell.volume = 0;
        cell.effect = effect;
        cell.param = param;
    }
};

} // namespace

SongFile compose_song(const SongPlan &plan) {
    Composer c(plan);
    SongFile out;
    out.name = plan.name;
    out.format = plan.format;
    out.loop_order = plan.loop_from;

    // The order: one letter per entry, A for the first section, B for the second, and so on.
    std::vector<int> order;
    for (const char *p = plan.order; *p; p++) {
        if (*p == ' ') {
            continue;
        }
        int idx = *p - 'A';
        if (idx < 0 || idx >= int(plan.sections.size())) {
            fprintf(stderr, "mkaudio: song %s: unknown section %c\n", plan.name, *p);
            return out;
        }
        order.push_back(idx);
    }
    c.total_rows = int(order.size()) * ROWS;
    c.lanes.assign(c.ch.count, std::vector<Cell>(c.total_rows));

    Voiced lead = make_lead(plan.lead, plan.format);
    Voiced bass = make_bass(plan.bass, plan.format);
    Voiced pad = make_pad(plan.pad, plan.format);
    Voiced arp = make_arp(plan.arp, plan.format);
    Kit kit = make_kit(plan.kit, plan.format);
    c.ref_lead = lead.ref_midi;
    c.ref_bass = bass.ref_midi;
    c.ref_pad = pad.ref_midi;
    c.ref_arp = arp.ref_midi;
    c.drum_note = kit.note;

    for (size_t o = 0; o < order.size(); o++) {
        const SectionSpec &sec = plan.sections[order[o]];
        int row0 = int(o) * ROWS;
        std::vector<int> span_start;
        std::vector<Chord> chords = c.section_chords(sec, span_start);
        // The bass walks towards the chord that follows, which after the last order is the
        // first chord of the loop.
        size_t next_o = o + 1 < order.size() ? o + 1 : size_t(plan.loop_from);
        std::vector<int> next_starts;
        Chord next_chord = c.section_chords(plan.sections[order[next_o]], next_starts)[0];
        c.melody(row0, sec);
        c.bass(row0, sec, chords, span_start, next_chord);
        c.harmony(row0, sec, chords, span_start);
        c.drums(row0, sec, (sec.flags & FILL) != 0);
    }

    Module &m = out.module;
    m.title = plan.title;
    m.channels = c.ch.count;
    m.speed = 6;
    m.bpm = plan.bpm;
    m.restart = plan.loop_from;
    if (c.wide) {
        c.put_effect(c.total_rows - 1, 0x0B, plan.loop_from);
    } else {
        // A MOD carries its tempo in the first row, and returns to the loop by a jump.
        c.put_effect(0, 0x0F, 6);
        c.put_effect(0, 0x0F, plan.bpm);
        // The Amiga's hard left-right-right-left split, narrowed so the lead and bass sit nearer
        // the middle.
        static const int MOD_PAN[4] = {0x60, 0xA0, 0x98, 0x68};
        for (int k = 0; k < 4; k++) {
            c.put_channel_effect(k, 1, 0x08, MOD_PAN[k]);
        }
        c.put_effect(c.total_rows - 1, 0x0B, plan.loop_from);
    }
    for (size_t o = 0; o < order.size(); o++) {
        Pattern p;
        p.rows = ROWS;
        p.channels = c.ch.count;
        p.cells.resize(ROWS * c.ch.count);
        for (int r = 0; r < ROWS; r++) {
            for (int k = 0; k < c.ch.count; k++) {
                p.at(r, k) = c.lanes[k][o * ROWS + r];
            }
        }
        m.patterns.push_back(p);
        m.orders.push_back(int(o));
    }

    lead.ins.volume = c.vol.lead;
    bass.ins.volume = c.vol.bass;
    pad.ins.volume = c.vol.pad;
    arp.ins.volume = c.vol.arp;
    kit.kick.volume = kit.snare.volume = kit.hat.volume = kit.open_hat.volume = kit.crash.volume =
        c.vol.drums;
    kit.hat.panning = 150;
    kit.open_hat.panning = 150;
    kit.crash.panning = 100;
    m.instruments = {lead.ins,  bass.ins, pad.ins,      arp.ins,  kit.kick,
                     kit.snare, kit.hat,  kit.open_hat, kit.crash};

    if (!c.error.empty()) {
        fprintf(stderr, "mkaudio: song %s: %s\n", plan.name, c.error.c_str());
        out.module = Module();
        return out;
    }
    double loop_seconds = module_seconds(m, plan.loop_from);
    if (loop_seconds < 60.0) {
        fprintf(stderr, "mkaudio: song %s repeats after %.1f s, under a minute\n", plan.name, loop_seconds);
        out.module = Module();
    }
    return out;
}

std::vector<SongFile> compose_all_songs() {
    std::vector<SongFile> songs;
    for (const SongPlan &plan : song_plans()) {
        songs.push_back(compose_song(plan));
    }
    return songs;
}
