// The 31-sample ProTracker module (.mod, "M.K.") writer: four channels, Amiga periods, 8-bit
// samples. Notes use the XM numbering of module.h; C-4 there is the MOD's C-2 (period 428).
#include <cstdio>

#include "tools/mkaudio/mkaudio.h"

namespace {

// Periods of finetune 0 for C-1 .. B-3.
const int PERIODS[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                         428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                         214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};
// Subtracting this from a note gives its index in PERIODS: note 49 gives 12 and so period 428.
// Notes 37 to 72 are therefore the ones that can be written.
const int FIRST_NOTE = 37; // XM C-3, the MOD's C-1

// The big-endian counterpart of LeBytes, as a MOD file stores its 16-bit words high byte first.
struct Bytes {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(v & 0xFF); }
    void u16be(unsigned v) {
        u8(v >> 8);
        u8(v);
    }
    void text(const std::string &s, size_t size) {
        for (size_t i = 0; i < size; i++) {
            u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        }
    }
};

} // namespace

// Builds the whole file in memory and opens the path only once each check has passed, so a refused
// module leaves a file already there untouched. Returns 1 on success and 0 after printing the
// reason.
int write_mod(const std::string &path, const Module &m) {
    if (m.channels != 4 || m.instruments.size() > 31 || m.orders.size() > 128 || m.patterns.size() > 64) {
        fprintf(stderr, "mkaudio: %s does not fit a 4-channel M.K. module\n", path.c_str());
        return 0;
    }
    Bytes out;
    out.text(m.title, 20);
    // Sample headers; lengths and loop points are in 16-bit words, so samples get an even length.
    std::vector<std::vector<int8_t>> samples;
    // The format has a fixed table of 31 headers, so slots without an instrument are written too,
    // with length 0 and volume 0.
    for (size_t i = 0; i < 31; i++) {
        std::vector<int8_t> data;
        int loop_start = 0, loop_length = 0;
        std::string name;
        int volume = 0;
        if (i < m.instruments.size()) {
            const Instrument &ins = m.instruments[i];
            name = ins.name;
            volume = ins.volume;
            for (double v : ins.data) {
                data.push_back(synth::to_pcm8(v));
            }
            loop_start = ins.loop_start;
            loop_length = ins.loop_length;
            // The header stores size / 2, which would drop the last byte of an odd sample: 101
            // bytes become 102 here and are written as 51 words.
            if (data.size() % 2) {
                data.push_back(loop_length > 0 ? data[loop_start] : 0);
            }
            // Halving an odd loop value would round it down and move or shorten the loop, which
            // changes the pitch of a short one, so the module is refused instead.
            if (loop_length % 2 || loop_start % 2) {
                fprintf(stderr, "mkaudio: %s: loop of %s not word-aligned\n", path.c_str(), name.c_str());
                return 0;
            }
            // The length field holds at most 65535 words, which is 131070 bytes.
            if (data.size() > 2 * 65535) {
                fprintf(stderr, "mkaudio: %s: sample %s too long\n", path.c_str(), name.c_str());
                return 0;
            }
        }
        out.text(name, 22);
        out.u16be(static_cast<unsigned>(data.size() / 2));
        out.u8(0); // finetune
        out.u8(volume);
        if (loop_length > 0) {
            out.u16be(loop_start / 2);
            out.u16be(loop_length / 2);
        } else {
            out.u16be(0);
            out.u16be(1); // no loop
        }
        // Kept in header order for the end of the file. The format stores no sample offsets, so a
        // player finds each sample by adding up the lengths before it.
        samples.push_back(data);
    }
    out.u8(static_cast<unsigned>(m.orders.size()));
    out.u8(127); // the song loops by its own position jump
    for (size_t i = 0; i < 128; i++) {
        out.u8(i < m.orders.size() ? m.orders[i] : 0);
    }
    out.text("M.K.", 4);

    for (const Pattern &p : m.patterns) {
        if (p.rows != 64 || p.channels != 4) {
            fprintf(stderr, "mkaudio: %s: MOD patterns have 64 rows of 4 channels\n", path.c_str());
            return 0;
        }
        for (int r = 0; r < 64; r++) {
            for (int c = 0; c < 4; c++) {
                const Cell &cell = p.at(r, c);
                int period = 0;
                int effect = cell.effect;
                int param = cell.param;
                // A key-off replaces whatever effect the cell had, and its period stays 0 so that
                // no new note starts.
                if (cell.note == NOTE_OFF) {
                    // No key-off in this format: a volume slide silences the note within the row.
                    effect = 0x0A;
                    param = 0x08;
                } else if (cell.note) {
                    int idx = cell.note - FIRST_NOTE;
                    if (idx < 0 || idx >= 36) {
                        fprintf(stderr, "mkaudio: %s: note %d outside the MOD range\n", path.c_str(),
                                cell.note);
                        return 0;
                    }
                    period = PERIODS[idx];
                }
                // A MOD cell has no volume column, so the volume takes the effect slot as command
                // C. Another nonzero effect wins and the volume is dropped, while an arpeggio
                // (effect 0 with a parameter) gives way to it. Cell volume 65 becomes 64, and 1
                // becomes 0.
                if (cell.volume && effect == 0) {
                    effect = 0x0C;
                    param = cell.volume - 1;
                }
                int s = cell.instrument;
                // The sample number is split around the period. Instrument 18 at period 428 with
                // effect C and parameter 32 gives the bytes 11 AC 2C 20 in hex.
                out.u8((s & 0xF0) | ((period >> 8) & 0x0F));
                out.u8(period & 0xFF);
                out.u8(((s & 0x0F) << 4) | (effect & 0x0F));
                out.u8(param);
            }
        }
    }
    for (const auto &data : samples) {
        for (int8_t v : data) {
            out.u8(static_cast<uint8_t>(v));
        }
    }

    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
        return 0;
    }
    size_t written = fwrite(out.b.data(), 1, out.b.size(), f);
    // fclose comes first so that the file is closed even after a short write. Its result counts
    // because buffered bytes may fail to reach the disk only then.
    int ok = fclose(f) == 0 && written == out.b.size();
    if (!ok) {
        fprintf(stderr, "mkaudio: cannot write %s\n", path.c_str());
    }
    return ok;
}
