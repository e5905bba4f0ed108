// Rendering a module file with DUMB, as the game's player does, for listening copies and checks.
#pragma once

#include <cmath>
#include <cstdint>
#include <dumb.h>
#include <string>
#include <vector>

struct ModuleRender {
    int rate = 44100;
    std::vector<int16_t> pcm; // interleaved stereo, clipped to 16 bits as a player would
    double peak = 0;          // largest magnitude before clipping; 1.0 is full scale
    double rms = 0;           // over the whole render, 1.0 is full scale
    double loop_seconds = -1; // when the song first went back to an earlier order
    int loop_to_order = -1;   // the order it went back to
    int last_order = -1;      // the order it left
    int loop_callbacks = 0;   // DUMB's own loop reports
};

inline DUH *load_module_file(const std::string &path) {
    dumb_register_stdfiles();
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    if (ext == ".mod") {
        return dumb_load_mod_quick(path.c_str());
    }
    if (ext == ".s3m") {
        return dumb_load_s3m_quick(path.c_str());
    }
    std::string ext3 = path.size() > 3 ? path.substr(path.size() - 3) : "";
    if (ext3 == ".xm") {
        return dumb_load_xm_quick(path.c_str());
    }
    if (ext3 == ".it") {
        return dumb_load_it_quick(path.c_str());
    }
    return nullptr;
}

inline int module_render_loop_callback(void *data) {
    (*static_cast<int *>(data))++;
    return 0; // keep playing
}

// Renders until the song has gone back to an earlier order and then `after_loop` seconds more,
// or until `max_seconds`. Returns false when the file does not load.
inline bool render_module(const std::string &path, double after_loop, double max_seconds, ModuleRender &out,
                          int rate = 44100) {
    DUH *duh = load_module_file(path);
    if (!duh) {
        return false;
    }
    out = ModuleRender();
    out.rate = rate;
    DUH_SIGRENDERER *sr = duh_start_sigrenderer(duh, 0, 2, 0);
    DUMB_IT_SIGRENDERER *itsr = duh_get_it_sigrenderer(sr);
    dumb_it_set_loop_callback(itsr, module_render_loop_callback, &out.loop_callbacks);
    const long chunk = 256;
    sample_t **buf = allocate_sample_buffer(2, chunk);
    long total = 0;
    long stop_at = static_cast<long>(max_seconds * rate);
    int prev_order = dumb_it_sr_get_current_order(itsr);
    double sum_sq = 0;
    while (total < stop_at) {
        dumb_silence(buf[0], 2 * chunk);
        long got = duh_sigrenderer_generate_samples(sr, 1.0f, 65536.0f / rate, chunk, buf);
        if (got <= 0) {
            break;
        }
        for (long i = 0; i < got * 2; i++) {
            double v = buf[0][i] / 8388608.0;
            out.peak = std::fmax(out.peak, std::fabs(v));
            sum_sq += v * v;
            double c = std::round(v * 32768.0);
            c = std::fmin(32767.0, std::fmax(-32768.0, c));
            out.pcm.push_back(static_cast<int16_t>(c));
        }
        total += got;
        int order = dumb_it_sr_get_current_order(itsr);
        if (out.loop_seconds < 0 && order < prev_order) {
            out.loop_seconds = double(total) / rate;
            out.loop_to_order = order;
            out.last_order = prev_order;
            stop_at = std::min(stop_at, total + static_cast<long>(after_loop * rate));
        }
        prev_order = order;
    }
    out.rms = total > 0 ? std::sqrt(sum_sq / (2.0 * total)) : 0;
    destroy_sample_buffer(buf);
    duh_end_sigrenderer(sr);
    unload_duh(duh);
    return true;
}
