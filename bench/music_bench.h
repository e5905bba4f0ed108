// What the music benchmarks share: the game folder with its modules, the timing of a player that
// renders the stream's blocks, reported as processor time per second of music, and the game's
// own player timed that way.
#pragma once

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <libopenmpt/libopenmpt.h>
#include <string>
#include <unistd.h>

#include "audio/module_render.h"
#include "audio/music.h"
#include "frame/log.h"
#include "frame/options.h"
#include "platform/platform.h"

namespace music_bench {

constexpr int SHIPPED_MODULES = 7; // the title's and six boards'

// The game folder with its music, the library without a display, and no sound driver: a player
// renders without a stream.
inline void init() {
    static bool done = false;
    if (done) {
        return;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // The game folder beside the benchmark programs: build/bench/../game.
    char dir[1024];
    if (!platform_executable_dir(dir, sizeof(dir)) || chdir((std::string(dir) + "/../game").c_str()) != 0) {
        abort();
    }
    log_open("/dev/null");
    build_option_table();
    done = true;
}

// music/<n> with the first extension found, as the game looks for it; empty when there is none.
inline std::string module_path(int n) {
    for (const char *extension : {"xm", "it", "s3m", "mod"}) {
        std::string path = "music/" + std::to_string(n) + "." + extension;
        if (access(path.c_str(), R_OK) == 0) {
            return path;
        }
    }
    return "";
}

// The music volume at LOUD, the first run's setting: level 255 of 255.
constexpr float LOUD = 1.0f;

// Calls render_block() once an iteration, each call rendering one stream block of
// MUSIC_BUFFER_SAMPLES frames at MUSIC_FREQUENCY, as feeding the music does. The counter
// ms_per_s is the processor time spent per second of music, in milliseconds.
template <typename RenderBlock> void time_blocks(benchmark::State &state, RenderBlock render_block) {
    for (auto _ : state) {
        render_block();
    }
    // Seconds of music per second of the benchmark's processor time, inverted and in milliseconds.
    double seconds_of_music = double(state.iterations()) * MUSIC_BUFFER_SAMPLES / MUSIC_FREQUENCY;
    state.counters["ms_per_s"] = benchmark::Counter(
        seconds_of_music / 1000.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The game's player on shipped module n, rendering as feed_music does with the interpolation
// filter `taps` long (8, windowed sinc, as the game plays; 4, cubic; 2, linear).
inline void time_game_player(benchmark::State &state, int n, int taps) {
    init();
    ModuleLoad why;
    openmpt_module *module = module_load(module_path(n).c_str(), &why);
    if (!module) {
        state.SkipWithError("module did not load");
        return;
    }
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, taps);
    static ModuleRender r;
    static uint16_t block[MODULE_BLOCK_FRAMES * 2];
    module_render_start(&r, module, MUSIC_FREQUENCY, LOUD);
    time_blocks(state, [&] {
        module_render(&r, block, MODULE_BLOCK_FRAMES);
        benchmark::DoNotOptimize(block[0]);
    });
    module_close(module);
}

} // namespace music_bench
