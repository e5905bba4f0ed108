// The twenty sound effects of the game, each synthesised from a short recipe.
#include "tools/mkaudio/mkaudio.h"

using namespace synth;

static const int RATE = 44100;

static Signal blank(double seconds) {
    Signal sig;
    sig.rate = RATE;
    sig.s.assign(samples_for(seconds, RATE), 0.0);
    return sig;
}

// Common finish of a one-shot sound: no offset, gentle edges, a set peak level.
static Signal finish(Signal sig, double peak_db, double fade_in = 0.002, double fade_out = 0.01) {
    remove_dc(sig.s);
    fade_edges(sig.s, sig.rate, fade_in, fade_out);
    normalize(sig.s, peak_db);
    return sig;
}

// A sine partial with its own decay, added from time t0 on.
static void add_partial(Signal &sig, double t0, double freq, double amp, double decay) {
    int start = samples_for(t0, sig.rate);
    for (size_t i = start; i < sig.s.size(); i++) {
        double t = (i - start) / double(sig.rate);
        // A millisecond's rise, so that a partial entering mid-sound does not click.
        double rise = std::fmin(1.0, t / 0.001);
        sig.s[i] += amp * std::sin(TWO_PI * freq * t) * exp_decay(t, decay) * rise;
    }
}

// A short filtered noise burst: the tick of a hard surface.
static void add_tick(Signal &sig, double t0, double centre_hz, double amp, double decay, uint32_t seed) {
    Noise rng(seed);
    Svf f;
    int start = samples_for(t0, sig.rate);
    int len = samples_for(decay * 8, sig.rate);
    for (int i = 0; i < len && start + i < int(sig.s.size()); i++) {
        double t = i / double(sig.rate);
        f.run(rng.white(), centre_hz, 2.0, sig.rate);
        sig.s[start + i] += amp * f.band * exp_decay(t, decay);
    }
}

// A ringing chime note: fundamental, octave and a soft twelfth.
static void add_chime(Signal &sig, double t0, double freq, double amp, double decay) {
    add_partial(sig, t0, freq, amp, decay);
    add_partial(sig, t0, freq * 2.0, amp * 0.35, decay * 0.6);
    add_partial(sig, t0, freq * 3.0, amp * 0.12, decay * 0.4);
}

// ---- one recipe per sound ----

// A ball touching an invisible brick: a faint glassy ping.
static Signal make_invisible_hit() {
    Signal s = blank(0.32);
    add_partial(s, 0, 2093.0, 1.0, 0.09);
    add_partial(s, 0, 2093.0 * 2.76, 0.45, 0.05);
    add_partial(s, 0, 2093.0 * 5.40, 0.2, 0.03);
    add_tick(s, 0, 6000, 0.3, 0.002, 11);
    return finish(s, -6.0, 0.001, 0.05);
}

// An indestructible brick: a dull, heavy knock.
static Signal make_indestructable_hit() {
    Signal s = blank(0.2);
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        phase += TWO_PI * glide(t, 230, 120, 0.03) / RATE;
        s.s[i] += std::sin(phase) * exp_decay(t, 0.035);
        s.s[i] += 0.25 * std::sin(phase * 2.7) * exp_decay(t, 0.015);
    }
    add_tick(s, 0, 900, 1.5, 0.004, 21);
    return finish(s, -2.0, 0.001, 0.04);
}

// The ball on the bat: a bright click with a short ring.
static Signal make_bat_hit() {
    Signal s = blank(0.11);
    add_tick(s, 0, 5000, 1.2, 0.0015, 31);
    add_partial(s, 0, 1320, 0.8, 0.025);
    add_partial(s, 0, 2640, 0.35, 0.015);
    add_partial(s, 0, 660, 0.4, 0.03);
    return finish(s, -2.0, 0.0005, 0.03);
}

// A rain shower: a hiss that swells and ebbs, with droplets on top.
static Signal make_rain() {
    Signal s = blank(2.6);
    Noise rng(41);
    Svf lp, hp;
    int n = s.s.size();
    for (int i = 0; i < n; i++) {
        double t = i / double(RATE);
        double swell = std::fmin(1.0, t / 0.5) * std::fmin(1.0, (2.6 - t) / 1.2);
        lp.run(rng.white(), 5000, 0.7, RATE);
        hp.run(lp.low, 500, 0.7, RATE);
        s.s[i] = 0.35 * hp.high * swell;
    }
    Noise drops(43);
    for (int d = 0; d < 70; d++) {
        double t0 = drops.range(0.05, 2.2);
        double f = drops.range(1400, 4200);
        double amp = drops.range(0.1, 0.35) * std::fmin(1.0, (2.6 - t0) / 1.0);
        int start = samples_for(t0, RATE);
        for (int i = 0; i < samples_for(0.03, RATE) && start + i < n; i++) {
            double t = i / double(RATE);
            // Each drop chirps upwards as it hits.
            double fi = f * (1.0 + 3.0 * t);
            s.s[start + i] += amp * std::sin(TWO_PI * fi * t) * exp_decay(t, 0.006);
        }
    }
    return finish(s, -3.0, 0.01, 0.2);
}

// A brick is hit: a short square-ish tone.
static Signal make_brick_hit() {
    Signal s = blank(0.16);
    const double f = 880.0;
    for (int h = 1; h <= 7; h += 2) {
        add_partial(s, 0, f * h, 1.0 / (h * h * 0.5 + 0.5), 0.05 / (1 + 0.3 * h));
    }
    add_tick(s, 0, 3000, 0.6, 0.002, 51);
    return finish(s, -2.0, 0.0008, 0.03);
}

// The bat at a side wall or a ball off a side wall: a lower, woody tick.
static Signal make_bar_hit() {
    Signal s = blank(0.09);
    add_partial(s, 0, 520, 1.0, 0.02);
    add_partial(s, 0, 1560, 0.25, 0.01);
    add_tick(s, 0, 1800, 0.8, 0.002, 61);
    return finish(s, -3.0, 0.0008, 0.02);
}

// The last ball lost: a tone that falls with a wobble.
static Signal make_bat_fall() {
    Signal s = blank(1.15);
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        double f = glide(t, 880, 110, 1.05) * (1.0 + 0.02 * std::sin(TWO_PI * 7.0 * t));
        phase += TWO_PI * f / RATE;
        double v = 0;
        for (int h = 1; h <= 5; h++) {
            v += std::sin(phase * h) / h;
        }
        s.s[i] = v * (1.0 - 0.5 * t / 1.15);
    }
    return finish(s, -3.0, 0.003, 0.3);
}

// The fireball loop: a warm rumble with crackles. Every crackle wraps round the loop's end, and
// the noise filters run twice round the buffer, so the end flows straight into the start.
static Signal make_fire() {
    Signal s = blank(2.0);
    int n = s.s.size();
    Noise rng(71);
    std::vector<double> raw(n);
    for (int i = 0; i < n; i++) {
        raw[i] = rng.white();
    }
    Svf lp;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < n; i++) {
            double t = i / double(RATE);
            lp.run(raw[i], 700, 0.8, RATE);
            // A flicker that repeats exactly twice per loop.
            double flicker = 0.75 + 0.25 * std::sin(TWO_PI * t / 1.0);
            if (pass == 1) {
                s.s[i] = 1.6 * lp.low * flicker;
            }
        }
    }
    Noise pops(73);
    for (int c = 0; c < 90; c++) {
        int start = int(pops.unit() * n);
        double amp = pops.range(0.15, 1.0);
        amp = amp * amp;
        double centre = pops.range(1200, 4500);
        double decay = pops.range(0.0008, 0.004);
        Svf bp;
        Noise burst(1000 + c);
        for (int i = 0; i < samples_for(decay * 8, RATE); i++) {
            double t = i / double(RATE);
            bp.run(burst.white(), centre, 1.5, RATE);
            s.s[(start + i) % n] += amp * bp.band * exp_decay(t, decay) * 1.5;
        }
    }
    remove_dc(s.s);
    rotate_to_zero_crossing(s.s);
    normalize(s.s, -3.0);
    return s;
}

// An explosion: a noise blast that darkens as it dies, over a low boom.
static Signal make_explode() {
    Signal s = blank(1.1);
    Noise rng(81);
    Svf lp;
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        lp.run(rng.white(), glide(t, 7000, 250, 0.8), 0.9, RATE);
        double blast = lp.low * exp_decay(t, 0.25);
        phase += TWO_PI * glide(t, 120, 40, 0.4) / RATE;
        double boom = std::sin(phase) * exp_decay(t, 0.3);
        s.s[i] = soft_clip(1.8 * blast + 0.9 * boom);
    }
    return finish(s, -1.5, 0.001, 0.2);
}

// The sticky bat catching a ball: a soft, wobbling boing.
static Signal make_bat_sticky() {
    Signal s = blank(0.32);
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        double f = 320.0 * (1.0 + 0.25 * std::sin(TWO_PI * 16.0 * t) * exp_decay(t, 0.12));
        phase += TWO_PI * f / RATE;
        s.s[i] =
            (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase)) * exp_decay(t, 0.09);
    }
    add_tick(s, 0, 700, 0.6, 0.006, 91);
    return finish(s, -3.0, 0.002, 0.05);
}

// An item caught: two rising chime notes.
static Signal make_collect() {
    Signal s = blank(0.4);
    add_chime(s, 0.0, 1318.5, 0.8, 0.08);
    add_chime(s, 0.07, 1975.5, 1.0, 0.12);
    return finish(s, -3.0, 0.001, 0.06);
}

// An item released: a rising, shimmering sweep.
static Signal make_powerup_appear() {
    Signal s = blank(0.45);
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        phase += TWO_PI * glide(t, 400, 1600, 0.35) / RATE;
        double trem = 0.7 + 0.3 * std::sin(TWO_PI * 28.0 * t);
        double env = std::fmin(1.0, t / 0.02) * exp_decay(t, 0.18);
        s.s[i] = (std::sin(phase) + 0.4 * std::sin(2 * phase)) * trem * env;
    }
    return finish(s, -4.0, 0.002, 0.08);
}

// The bat's laser: a falling square-wave zap.
static Signal make_laser() {
    Signal s = blank(0.22);
    double phase = 0;
    for (size_t i = 0; i < s.s.size(); i++) {
        double t = i / double(RATE);
        phase += TWO_PI * glide(t, 1800, 250, 0.2) / RATE;
        double v = 0;
        for (int h = 1; h <= 7; h += 2) {
            v += std::sin(phase * h) / h;
        }
        s.s[i] = v * exp_decay(t, 0.08);
    }
    return finish(s, -4.0, 0.001, 0.04);
}

// A ball off the top wall: a tick between the wall and the bat.
static Signal make_tophit() {
    Signal s = blank(0.09);
    add_partial(s, 0, 760, 1.0, 0.022);
    add_partial(s, 0, 1520, 0.3, 0.012);
    add_tick(s, 0, 2500, 0.7, 0.002, 131);
    return finish(s, -3.0, 0.0008, 0.02);
}

// A menu choice: a crisp, very short tick.
static Signal make_click() {
    Signal s = blank(0.045);
    add_partial(s, 0, 2000, 1.0, 0.006);
    add_tick(s, 0, 4000, 0.5, 0.0015, 141);
    return finish(s, -5.0, 0.0005, 0.01);
}

// A key opens the locks: two clacks, then a rising chime.
static Signal make_unlock() {
    Signal s = blank(0.6);
    add_tick(s, 0.0, 2500, 1.5, 0.004, 151);
    add_tick(s, 0.06, 1800, 1.2, 0.005, 152);
    const double notes[] = {783.99, 1046.5, 1318.5, 1568.0};
    for (int k = 0; k < 4; k++) {
        add_chime(s, 0.11 + 0.045 * k, notes[k], 0.5, 0.12);
    }
    return finish(s, -3.0, 0.0008, 0.08);
}

// A star lit: a sparkle of high pings on a pentatonic scale.
static Signal make_star() {
    Signal s = blank(0.75);
    Noise rng(161);
    const double scale[] = {2093.0, 2349.3, 2637.0, 3136.0, 3520.0, 4186.0, 4698.6, 5274.0};
    for (int k = 0; k < 14; k++) {
        double t0 = 0.5 * k / 14.0 + rng.range(0, 0.02);
        double f = scale[(rng.next() >> 16) % 8];
        add_partial(s, t0, f, rng.range(0.4, 1.0) * (1.0 - k / 20.0), rng.range(0.05, 0.11));
    }
    return finish(s, -4.0, 0.001, 0.1);
}

// The crystal bonus count: a quick two-note coin blip.
static Signal make_points() {
    Signal s = blank(0.13);
    int n = s.s.size();
    double phase = 0;
    for (int i = 0; i < n; i++) {
        double t = i / double(RATE);
        double f = t < 0.04 ? 987.77 : 1318.5;
        phase += TWO_PI * f / RATE;
        double v = std::sin(phase) + std::sin(3 * phase) / 4 + std::sin(5 * phase) / 10;
        s.s[i] = v * (t < 0.04 ? 1.0 : exp_decay(t - 0.04, 0.04));
    }
    return finish(s, -4.0, 0.001, 0.02);
}

// The iceball loop: a cold shimmer with tinkles, built to repeat seamlessly: its drone partials
// make whole cycles in the loop and every tinkle wraps round the end.
static Signal make_ice() {
    Signal s = blank(2.0);
    int n = s.s.size();
    Noise rng(181);
    std::vector<double> raw(n);
    for (int i = 0; i < n; i++) {
        raw[i] = rng.white();
    }
    Svf bp;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < n; i++) {
            bp.run(raw[i], 7000, 1.2, RATE);
            if (pass == 1) {
                s.s[i] = 0.12 * bp.band;
            }
        }
    }
    // Drone: frequencies of whole cycles per loop (the loop is 2 s, so steps of 0.5 Hz).
    const double drone[] = {1760.0, 2217.5, 2637.0, 3520.5};
    for (int k = 0; k < 4; k++) {
        double f = std::round(drone[k] * 2.0) / 2.0;
        double lfo_f = 1.0 + k * 0.5;
        for (int i = 0; i < n; i++) {
            double t = i / double(RATE);
            double lfo = 0.5 + 0.5 * std::sin(TWO_PI * lfo_f * t + k);
            s.s[i] += 0.08 * lfo * std::sin(TWO_PI * f * t);
        }
    }
    Noise tinkle(183);
    for (int c = 0; c < 16; c++) {
        int start = int(tinkle.unit() * n);
        double f = tinkle.range(3000, 6500);
        double amp = tinkle.range(0.1, 0.3);
        for (int i = 0; i < samples_for(0.25, RATE); i++) {
            double t = i / double(RATE);
            s.s[(start + i) % n] +=
                amp * std::sin(TWO_PI * f * t) * exp_decay(t, 0.04) * std::fmin(1.0, t / 0.001);
        }
    }
    remove_dc(s.s);
    rotate_to_zero_crossing(s.s);
    normalize(s.s, -4.0);
    return s;
}

// Applause: many clappers, their number swelling and ebbing.
static Signal make_applause() {
    Signal s = blank(3.2);
    int n = s.s.size();
    Noise rng(191);
    // A soft wash under the claps.
    Svf wash;
    for (int i = 0; i < n; i++) {
        double t = i / double(RATE);
        double crowd = std::sin(PI * std::fmin(1.0, t / 3.2));
        wash.run(rng.white(), 1800, 0.8, RATE);
        s.s[i] = 0.15 * wash.band * crowd * crowd;
    }
    Noise claps(193);
    for (int c = 0; c < 700; c++) {
        // Draw times so that claps are densest around 1 s.
        double u = claps.unit();
        double t0 = 3.0 * std::pow(u, 1.6);
        double centre = claps.range(900, 2600);
        double amp = claps.range(0.2, 0.6);
        Svf bp;
        Noise burst(5000 + c);
        int start = samples_for(t0, RATE);
        for (int i = 0; i < samples_for(0.03, RATE) && start + i < n; i++) {
            double t = i / double(RATE);
            bp.run(burst.white(), centre, 1.2, RATE);
            s.s[start + i] += amp * bp.band * exp_decay(t, 0.006);
        }
    }
    return finish(s, -2.0, 0.05, 0.6);
}

const std::vector<SoundEffect> &sound_effects() {
    // In the game's loading order; the numbers of the sound table follow it.
    static const std::vector<SoundEffect> table = {
        {"invisible_hit", false, false, make_invisible_hit},
        {"indestructable_hit", false, false, make_indestructable_hit},
        {"bat_hit", false, false, make_bat_hit},
        {"rain", true, false, make_rain},
        {"brick_hit", false, false, make_brick_hit},
        {"bar_hit", false, false, make_bar_hit},
        {"bat_fall", false, false, make_bat_fall},
        {"fire", false, true, make_fire},
        {"explode", false, false, make_explode},
        {"bat_sticky", false, false, make_bat_sticky},
        {"collect", false, false, make_collect},
        {"powerup_appear", false, false, make_powerup_appear},
        {"laser", false, false, make_laser},
        {"tophit", false, false, make_tophit},
        {"click", false, false, make_click},
        {"unlock", false, false, make_unlock},
        {"star", false, false, make_star},
        {"points", false, false, make_points},
        {"ice", false, true, make_ice},
        {"applause", false, false, make_applause},
    };
    return table;
}
