// Rendering a module file exactly as the game's player does, for listening copies and checks.
#pragma once

#include <cmath>
#include <cstdint>
#include <libopenmpt/libopenmpt.h>
#include <map>
#include <string>
#include <vector>

#include "audio/module_render.h"

struct SongRender {
    int rate = MUSIC_FREQUENCY;
    std::vector<int16_t> pcm;         // interleaved stereo, what the player writes into its stream
    double peak = 0;                  // the module's own mix at its loudest, before the limiter
    double rms = 0;                   // of pcm; 1.0 is full scale
    double loop_seconds = -1;         // when the song first went back to an earlier order
    int loop_to_order = -1;           // the order it went back to
    int last_order = -1;              // the order it left
    int num_orders = 0;               // in the song's order list
    std::map<int, double> first_seen; // when each order was first played, in seconds
};

// Renders `path` at LOUD until the song has gone back to an earlier order and then `after_loop`
// seconds more, or until `max_seconds`. Small blocks place the orders closely; while the limiter
// has nothing to do, the samples are those of the player's larger blocks. Returns false when the
// file does not load.
inline bool render_song(const std::string &path, double after_loop, double max_seconds, SongRender &out,
                        int rate = MUSIC_FREQUENCY) {
    ModuleLoad why;
    openmpt_module *module = module_load(path.c_str(), &why);
    if (!module) {
        return false;
    }
    out = SongRender();
    out.rate = rate;
    out.num_orders = openmpt_module_get_num_orders(module);
    static ModuleRender r;
    module_render_start(&r, module, rate, 1.0f);
    const int chunk = 256;
    std::vector<uint16_t> block(size_t(chunk) * 2);
    long stop_at = long(max_seconds * rate);
    int prev_order = openmpt_module_get_current_order(module);
    out.first_seen[prev_order] = 0;
    double sum_sq = 0;
    while (long(r.frames) < stop_at) {
        long before = long(r.frames);
        module_render_mix(&r, chunk);
        for (int i = 0; i < 2 * chunk; i++) {
            out.peak = std::fmax(out.peak, std::fabs(r.mix[i]));
        }
        module_render_output(&r, block.data());
        if (long(r.frames) == before) {
            break;
        }
        for (uint16_t u : block) {
            int16_t v = int16_t(u ^ 0x8000);
            sum_sq += double(v) * v / (32768.0 * 32768.0);
            out.pcm.push_back(v);
        }
        int order = openmpt_module_get_current_order(module);
        double now = double(r.frames) / rate;
        if (!out.first_seen.count(order)) {
            out.first_seen[order] = now;
        }
        if (out.loop_seconds < 0 && order < prev_order) {
            out.loop_seconds = now;
            out.loop_to_order = order;
            out.last_order = prev_order;
            stop_at = std::min(stop_at, long(r.frames) + long(after_loop * rate));
        }
        prev_order = order;
    }
    out.rms = out.pcm.empty() ? 0 : std::sqrt(sum_sq / double(out.pcm.size()));
    module_close(module);
    return true;
}
