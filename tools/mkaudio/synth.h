// Small synthesis toolkit of the audio generator: noise, oscillators, filters, envelopes, levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

constexpr double PI = 3.14159265358979323846;
constexpr double TWO_PI = 2.0 * PI;

// A mono signal in the range -1..1 at a given rate.
struct Signal {
    std::vector<double> s;
    int rate = 44100;
};

// Our own generator, so that every run draws the same noise whatever the C library does.
struct Noise {
    uint32_t state;
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    uint32_t next() {
        state = state * 1664525u + 1013904223u;
        return state;
    }
    // Uniform in [0, 1).
    double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
    // Uniform in [-1, 1).
    double white() { return unit() * 2.0 - 1.0; }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
};

// Chamberlin state-variable filter: one update gives low, band and high outputs.
struct Svf {
    double low = 0, band = 0, high = 0;
    void run(double in, double cutoff_hz, double q, int rate) {
        double f = 2.0 * std::sin(PI * std::fmin(cutoff_hz, rate * 0.16) / rate);
        double damp = 1.0 / q;
        low += f * band;
        high = in - low - damp * band;
        band += f * high;
    }
};

// One-pole low pass.
struct OnePole {
    double y = 0;
    double run(double in, double cutoff_hz, int rate) {
        double a = 1.0 - std::exp(-TWO_PI * cutoff_hz / rate);
        y += a * (in - y);
        return y;
    }
};

inline double exp_decay(double t, double time_constant) {
    return std::exp(-t / time_constant);
}

// Exponential glide from f0 to f1 over the time span (held at f1 afterwards).
inline double glide(double t, double f0, double f1, double span) {
    if (t >= span) {
        return f1;
    }
    return f0 * std::pow(f1 / f0, t / span);
}

inline int samples_for(double seconds, int rate) {
    return static_cast<int>(seconds * rate + 0.5);
}

inline double db_to_gain(double db) {
    return std::pow(10.0, db / 20.0);
}

inline double peak_of(const std::vector<double> &s) {
    double p = 0;
    for (double v : s) {
        p = std::fmax(p, std::fabs(v));
    }
    return p;
}

// Scales a signal so that its largest magnitude is the given level in dBFS.
inline void normalize(std::vector<double> &s, double peak_db) {
    double p = peak_of(s);
    if (p <= 0) {
        return;
    }
    double g = db_to_gain(peak_db) / p;
    for (double &v : s) {
        v *= g;
    }
}

// Raised-cosine fades at both ends, so a one-shot sound starts and ends at rest.
inline void fade_edges(std::vector<double> &s, int rate, double in_seconds, double out_seconds) {
    int n = static_cast<int>(s.size());
    int fi = std::min(n, samples_for(in_seconds, rate));
    int fo = std::min(n, samples_for(out_seconds, rate));
    for (int i = 0; i < fi; i++) {
        s[i] *= 0.5 - 0.5 * std::cos(PI * i / fi);
    }
    for (int i = 0; i < fo; i++) {
        s[n - 1 - i] *= 0.5 - 0.5 * std::cos(PI * i / fo);
    }
}

// Removes the mean, so that a loop or a long tail has no offset.
inline void remove_dc(std::vector<double> &s) {
    if (s.empty()) {
        return;
    }
    double m = 0;
    for (double v : s) {
        m += v;
    }
    m /= s.size();
    for (double &v : s) {
        v -= m;
    }
}

// Rotates a cyclic loop so that it begins where the signal rises through zero most gently:
// the loop still joins itself seamlessly, and its first play starts from silence.
inline void rotate_to_zero_crossing(std::vector<double> &s) {
    int n = static_cast<int>(s.size());
    int best = 0;
    double best_cost = 1e9;
    for (int i = 0; i < n; i++) {
        double a = s[(i + n - 1) % n];
        double b = s[i];
        if (a < 0 && b >= 0) {
            double cost = std::fabs(b) + std::fabs(b - a);
            if (cost < best_cost) {
                best_cost = cost;
                best = i;
            }
        }
    }
    std::vector<double> r(n);
    for (int i = 0; i < n; i++) {
        r[i] = s[(i + best) % n];
    }
    s.swap(r);
}

// Soft saturation for a little warmth.
inline double soft_clip(double x) {
    return std::tanh(x);
}

// A 16-bit value of a sample in -1..1, rounded.
inline int16_t to_pcm16(double v) {
    double x = std::round(v * 32767.0);
    if (x > 32767) {
        x = 32767;
    }
    if (x < -32768) {
        x = -32768;
    }
    return static_cast<int16_t>(x);
}

inline int8_t to_pcm8(double v) {
    double x = std::round(v * 127.0);
    if (x > 127) {
        x = 127;
    }
    if (x < -128) {
        x = -128;
    }
    return static_cast<int8_t>(x);
}

} // namespace synth
