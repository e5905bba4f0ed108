// Instrument samples for the composer, synthesised additively so that loops hold whole cycles.
#include "tools/mkaudio/instruments.h"

using namespace synth;

SampleFormat sample_format(ModuleFormat f, bool bass) {
    if (f == ModuleFormat::XM) {
        // 16-bit at twice 8363 Hz, 64 samples a cycle: C-4 plays 261 Hz, middle C.
        return {f, 16726, 64, 12};
    }
    if (f == ModuleFormat::S3M) {
        // The same, with the rate given directly.
        return {f, 16726, 64, 0};
    }
    // MOD: 8-bit at 8363 Hz; 32 samples a cycle for middle C, 64 for a bass an octave lower,
    // so that both fit the format's three octaves.
    return {f, 8363, bass ? 64 : 32, 0};
}

// Harmonic amplitudes of common waves, with a gentle low-pass tilt above `bright`.
static std::vector<double> harmonics(const char *wave, int count, double bright) {
    std::vector<double> a(count + 1, 0.0);
    for (int h = 1; h <= count; h++) {
        double v = 0;
        std::string w = wave;
        if (w == "saw") {
            v = 1.0 / h;
        } else if (w == "square") {
            v = (h % 2) ? 1.0 / h : 0.0;
        } else if (w == "pulse25") {
            v = std::fabs(std::sin(PI * h * 0.25)) / h;
        } else if (w == "flute") {
            v = h == 1 ? 1.0 : (h == 2 ? 0.22 : (h == 3 ? 0.09 : 0.02 / h));
        } else if (w == "round") {
            v = h == 1 ? 1.0 : (h == 2 ? 0.35 : (h == 3 ? 0.12 : 0.05 / h));
        } else if (w == "organ") {
            v = (h == 1)   ? 1.0
                : (h == 2) ? 0.6
                : (h == 3) ? 0.35
                : (h == 4) ? 0.3
                : (h == 6) ? 0.15
                : (h == 8) ? 0.12
                           : 0.0;
        }
        a[h] = v / (1.0 + (h / bright) * (h / bright));
    }
    return a;
}

// One cycle-exact loop: each layer makes `cycles[k]` whole cycles in `base * period` samples,
// so layers a cycle apart beat gently (a chorus) and the loop still joins seamlessly.
static std::vector<double> loop_wave(const std::vector<double> &amp, int period, int base,
                                     const std::vector<int> &cycles) {
    int len = period * base;
    std::vector<double> out(len, 0.0);
    for (size_t k = 0; k < cycles.size(); k++) {
        for (size_t h = 1; h < amp.size(); h++) {
            if (amp[h] == 0) {
                continue;
            }
            double ph0 = 0.7 * k * h; // layers start out of phase, so they never add up at once
            for (int i = 0; i < len; i++) {
                out[i] += amp[h] * std::sin(TWO_PI * h * cycles[k] * i / len + ph0);
            }
        }
    }
    return out;
}

// A looped tone. XM shapes it with a volume envelope; MOD and S3M have none, so their sample
// carries an attack-and-decay part of whole cycles before the loop of the held level.
static Instrument looped_tone(const std::string &name, const std::vector<double> &amp, const SampleFormat &sf,
                              int base, const std::vector<int> &cycles, double mod_decay_cycles,
                              double mod_sustain, double attack_cycles = 1.5) {
    Instrument ins;
    ins.name = name;
    std::vector<double> loop = loop_wave(amp, sf.period, base, cycles);
    double p = peak_of(loop);
    for (double &v : loop) {
        v *= 0.95 / p;
    }
    if (sf.format == ModuleFormat::XM) {
        ins.data = loop;
        ins.loop_start = 0;
        ins.loop_length = static_cast<int>(loop.size());
    } else {
        int reps = std::max(1, static_cast<int>(std::max(mod_decay_cycles * 3, attack_cycles) / base) + 1);
        int pre = reps * static_cast<int>(loop.size());
        for (int i = 0; i < pre; i++) {
            double c = double(i) / sf.period; // in cycles
            double env = mod_sustain + (1.0 - mod_sustain) * std::exp(-c / mod_decay_cycles);
            env *= std::fmin(1.0, c / attack_cycles);
            ins.data.push_back(loop[i % loop.size()] * env);
        }
        for (double v : loop) {
            ins.data.push_back(v * mod_sustain);
        }
        ins.loop_start = pre;
        ins.loop_length = static_cast<int>(loop.size());
    }
    ins.relative_note = sf.relative_note;
    ins.rate = sf.rate;
    return ins;
}

// A one-shot tone whose harmonics each die away, higher ones sooner: plucks, keys, bass plucks.
static std::vector<double> decaying_tone(const std::vector<double> &amp, const SampleFormat &sf,
                                         double seconds, double decay, double high_damp) {
    int n = samples_for(seconds, sf.rate);
    double f0 = double(sf.rate) / sf.period;
    std::vector<double> out(n, 0.0);
    for (size_t h = 1; h < amp.size(); h++) {
        if (amp[h] == 0) {
            continue;
        }
        double tc = decay / (1.0 + high_damp * (h - 1));
        for (int i = 0; i < n; i++) {
            double t = double(i) / sf.rate;
            out[i] += amp[h] * std::sin(TWO_PI * h * f0 * t) * std::exp(-t / tc);
        }
    }
    normalize(out, -0.5);
    fade_edges(out, sf.rate, 0.0, seconds * 0.2);
    return out;
}

// FM bell: carrier and modulator at ratio `ratio`, a bright strike that mellows.
static std::vector<double> fm_tone(const SampleFormat &sf, double seconds, double ratio, double index,
                                   double decay) {
    int n = samples_for(seconds, sf.rate);
    double f0 = double(sf.rate) / sf.period;
    std::vector<double> out(n);
    for (int i = 0; i < n; i++) {
        double t = double(i) / sf.rate;
        double idx = index * std::exp(-t / (decay * 0.3));
        out[i] = std::sin(TWO_PI * f0 * t + idx * std::sin(TWO_PI * f0 * ratio * t)) * std::exp(-t / decay);
    }
    normalize(out, -0.5);
    fade_edges(out, sf.rate, 0.0, seconds * 0.2);
    return out;
}

// Envelopes that let a key-off release the note gently instead of cutting it.
static void envelope_held(Instrument &ins, int attack, int decay_to, int release, int fadeout) {
    ins.envelope = {{0, attack > 0 ? 0 : 64},
                    {std::max(1, attack), 64},
                    {std::max(1, attack) + 12, decay_to},
                    {std::max(1, attack) + 12 + release, 0}};
    ins.sustain_point = 2;
    ins.fadeout = fadeout;
}

static void envelope_oneshot(Instrument &ins) {
    ins.envelope = {{0, 64}, {1, 64}, {8, 0}};
    ins.sustain_point = 1;
    ins.fadeout = 1024;
}

Voiced make_lead(LeadKind kind, ModuleFormat f) {
    SampleFormat sf = sample_format(f, false);
    int cap = f == ModuleFormat::MOD ? 9 : 14;
    Instrument ins;
    switch (kind) {
        case LEAD_SQUARE:
            ins = looped_tone("lead square", harmonics("pulse25", cap, 8), sf, 4, {4}, 30, 0.7);
            break;
        case LEAD_SAW:
            ins = looped_tone("lead saw", harmonics("saw", cap, 6), sf, 16, {16, 17}, 30, 0.7);
            break;
        case LEAD_FLUTE:
            ins = looped_tone("lead flute", harmonics("flute", cap, 10), sf, 4, {4}, 40, 0.8);
            break;
        case LEAD_CHIP:
            ins = looped_tone("lead chip", harmonics("square", cap, 7), sf, 4, {4}, 25, 0.65);
            break;
        case LEAD_BELL:
            ins.name = "lead bell";
            ins.data = fm_tone(sf, f == ModuleFormat::MOD ? 1.0 : 1.6, 2.0, 1.6, 0.5);
            ins.relative_note = sf.relative_note;
            ins.rate = sf.rate;
            break;
    }
    if (f == ModuleFormat::XM) {
        if (kind == LEAD_BELL) {
            envelope_oneshot(ins);
        } else {
            envelope_held(ins, 1, 50, 10, 1024);
        }
        // A little delayed vibrato makes held notes sing.
        ins.vibrato_sweep = 40;
        ins.vibrato_depth = kind == LEAD_FLUTE ? 6 : 3;
        ins.vibrato_rate = 10;
    }
    ins.volume = 64;
    return {ins, 60};
}

Voiced make_bass(BassKind kind, ModuleFormat f) {
    SampleFormat sf = sample_format(f, true);
    Instrument ins;
    switch (kind) {
        case BASS_ROUND:
            ins = looped_tone("bass round", harmonics("round", 12, 12), sf, 4, {4}, 20, 0.75);
            break;
        case BASS_SAW:
            ins = looped_tone("bass saw", harmonics("saw", 16, 4), sf, 4, {4}, 12, 0.6);
            break;
        case BASS_PLUCK:
            ins.name = "bass pluck";
            ins.data =
                decaying_tone(harmonics("saw", 14, 5), sf, f == ModuleFormat::MOD ? 0.9 : 1.2, 0.45, 0.5);
            ins.relative_note = sf.relative_note;
            ins.rate = sf.rate;
            break;
    }
    if (f == ModuleFormat::XM) {
        if (kind == BASS_PLUCK) {
            envelope_oneshot(ins);
        } else {
            envelope_held(ins, 0, 48, 6, 2048);
        }
    }
    ins.volume = 64;
    // A MOD bass sample holds cycles twice as long, so it plays an octave below the rest.
    if (f != ModuleFormat::MOD) {
        return {ins, 60};
    }
    return {ins, 48};
}

Voiced make_pad(PadKind kind, ModuleFormat f) {
    SampleFormat sf = sample_format(f, false);
    Instrument ins;
    bool xm = f != ModuleFormat::MOD; // room for long, chorused loops
    // Without envelopes the swell of the pad is part of the sample: about 0.4 s at middle C.
    double attack = f == ModuleFormat::S3M ? 100 : 1.5;
    switch (kind) {
        case PAD_WARM:
            ins = looped_tone("pad warm", harmonics("saw", xm ? 12 : 8, 3), sf, xm ? 128 : 16,
                              xm ? std::vector<int>{128, 129, 127} : std::vector<int>{16, 17}, 60, 0.85,
                              attack);
            break;
        case PAD_GLASS:
            ins = looped_tone("pad glass", harmonics("flute", 6, 8), sf, xm ? 128 : 16,
                              xm ? std::vector<int>{128, 129} : std::vector<int>{16, 17}, 60, 0.85, attack);
            break;
        case PAD_ORGAN:
            ins = looped_tone("pad organ", harmonics("organ", 8, 10), sf, xm ? 64 : 16,
                              xm ? std::vector<int>{64, 65} : std::vector<int>{16}, 60, 0.9, attack);
            break;
    }
    if (f == ModuleFormat::XM) {
        ins.envelope = {{0, 0}, {24, 64}, {48, 56}, {96, 0}};
        ins.sustain_point = 2;
        ins.fadeout = 512;
    }
    ins.volume = 64;
    return {ins, 60};
}

Voiced make_arp(ArpKind kind, ModuleFormat f) {
    SampleFormat sf = sample_format(f, false);
    Instrument ins;
    bool xm = f != ModuleFormat::MOD; // room for longer rings
    switch (kind) {
        case ARP_PLUCK:
            ins.name = "pluck";
            ins.data = decaying_tone(harmonics("saw", xm ? 10 : 8, 4), sf, xm ? 1.0 : 0.7, 0.35, 0.6);
            break;
        case ARP_BELL:
            ins.name = "bell";
            ins.data = fm_tone(sf, xm ? 1.2 : 0.8, 3.0, 1.2, 0.35);
            break;
        case ARP_MARIMBA: {
            ins.name = "marimba";
            std::vector<double> a(11, 0.0);
            a[1] = 1.0;
            a[4] = 0.25;
            a[10] = 0.05;
            ins.data = decaying_tone(a, sf, xm ? 0.8 : 0.6, 0.25, 0.9);
            break;
        }
    }
    ins.relative_note = sf.relative_note;
    ins.rate = sf.rate;
    if (f == ModuleFormat::XM) {
        envelope_oneshot(ins);
    }
    ins.volume = 64;
    return {ins, 60};
}

// ---- drums ----

static std::vector<double> drum_kick(int rate, bool punchy) {
    int n = samples_for(0.35, rate);
    std::vector<double> out(n);
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = double(i) / rate;
        phase += TWO_PI * glide(t, punchy ? 170 : 130, 45, 0.12) / rate;
        out[i] = std::sin(phase) * std::exp(-t / (punchy ? 0.12 : 0.1));
        if (punchy) {
            out[i] = soft_clip(out[i] * 1.6);
        }
    }
    return out;
}

static std::vector<double> drum_noise(int rate, double seconds, double tone_hz, double tone_amp,
                                      double noise_decay, double cutoff, bool highpass, uint32_t seed) {
    int n = samples_for(seconds, rate);
    std::vector<double> out(n);
    Noise rng(seed);
    Svf f;
    for (int i = 0; i < n; i++) {
        double t = double(i) / rate;
        f.run(rng.white(), cutoff, 0.8, rate);
        double noise = highpass ? f.high : f.band;
        out[i] = noise * std::exp(-t / noise_decay);
        if (tone_amp > 0) {
            out[i] += tone_amp * std::sin(TWO_PI * tone_hz * t) * std::exp(-t / 0.05);
        }
    }
    return out;
}

static Instrument drum(const std::string &name, std::vector<double> data, int rate, const SampleFormat &sf,
                       int relative_note, double peak_db) {
    Instrument ins;
    ins.name = name;
    remove_dc(data);
    fade_edges(data, rate, 0.0005, 0.02);
    normalize(data, peak_db);
    ins.data = data;
    ins.relative_note = relative_note;
    ins.rate = rate;
    ins.volume = 64;
    (void)sf;
    return ins;
}

Kit make_kit(KitKind kind, ModuleFormat f) {
    Kit kit;
    bool punchy = kind == KIT_PUNCHY;
    // XM and S3M drums at 33452 Hz (C-4 two octaves up); MOD drums at 16726 Hz, played at its C-3.
    int rate = f == ModuleFormat::MOD ? 16726 : 33452;
    int rel = f == ModuleFormat::XM ? 24 : 0;
    kit.note = f == ModuleFormat::MOD ? 61 : 49;
    SampleFormat sf = sample_format(f, false);
    kit.kick = drum("kick", drum_kick(rate, punchy), rate, sf, rel, -0.5);
    kit.snare =
        drum("snare", drum_noise(rate, 0.3, punchy ? 190 : 170, 0.5, punchy ? 0.07 : 0.06, 3500, false, 7),
             rate, sf, rel, -0.5);
    kit.hat = drum("hat", drum_noise(rate, 0.08, 0, 0, 0.012, 7000, true, 8), rate, sf, rel, -0.5);
    kit.open_hat = drum("open hat", drum_noise(rate, 0.35, 0, 0, 0.09, 6500, true, 9), rate, sf, rel, -0.5);
    kit.crash = drum("crash", drum_noise(rate, 1.3, 0, 0, 0.45, 5000, true, 10), rate, sf, rel, -0.5);
    return kit;
}
