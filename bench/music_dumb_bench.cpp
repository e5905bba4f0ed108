// The module player the game used before libopenmpt, DUMB 0.9.3, on the modules the game ships,
// rendering as the game rendered with it: loaded by the file's extension, its default cubic
// interpolation, duh_render straight into the stream's unsigned 16-bit stereo blocks of 4096
// frames at 48000 Hz and the volume at LOUD. Beside it the game's player today, timed the same
// way as in music_bench, at its windowed-sinc interpolation and at cubic, DUMB's; run with
// --benchmark_repetitions=N --benchmark_enable_random_interleaving=true so that the machine's
// drift falls on all three alike. Built only where DUMB is installed (Debian's libdumb1-dev).
#include <benchmark/benchmark.h>
#include <dumb.h>
#include <string>

#include "audio/music.h"
#include "bench/music_bench.h"

namespace {

using music_bench::init;
using music_bench::module_path;
using music_bench::SHIPPED_MODULES;

// Every player renders the same music, the first 3000 blocks (256 s: three times round the
// longest song and more) of each module.
constexpr int BLOCKS = 3000;

DUH *load(const std::string &path) {
    static bool registered = false;
    if (!registered) {
        dumb_register_stdfiles();
        registered = true;
    }
    std::string extension = path.substr(path.rfind('.') + 1);
    if (extension == "xm") {
        return dumb_load_xm_quick(path.c_str());
    }
    if (extension == "it") {
        return dumb_load_it_quick(path.c_str());
    }
    if (extension == "s3m") {
        return dumb_load_s3m_quick(path.c_str());
    }
    if (extension == "mod") {
        return dumb_load_mod_quick(path.c_str());
    }
    return nullptr;
}

// Renders the module in the stream's blocks, as the old player's poll did: a module that ended
// starts again, which DUMB's endless looping makes rare.
void BM_MusicRenderDumb(benchmark::State &state) {
    init();
    DUH *duh = load(module_path(int(state.range(0))));
    if (!duh) {
        state.SkipWithError("module did not load");
        return;
    }
    // DUMB's default, which the game never changed: cubic, the best of its three qualities.
    dumb_resampling_quality = DUMB_RQ_CUBIC;
    DUH_SIGRENDERER *renderer = duh_start_sigrenderer(duh, 0, MUSIC_CHANNELS, 0);
    static unsigned short block[MUSIC_BUFFER_SAMPLES * MUSIC_CHANNELS];
    const float delta = 65536.0f / MUSIC_FREQUENCY;
    music_bench::time_blocks(state, [&] {
        long got = duh_render(renderer, 16, 1, music_bench::LOUD, delta, MUSIC_BUFFER_SAMPLES, block);
        if (got < MUSIC_BUFFER_SAMPLES) {
            duh_end_sigrenderer(renderer);
            renderer = duh_start_sigrenderer(duh, 0, MUSIC_CHANNELS, 0);
        }
        benchmark::DoNotOptimize(block[0]);
    });
    duh_end_sigrenderer(renderer);
    unload_duh(duh);
}
BENCHMARK(BM_MusicRenderDumb)
    ->DenseRange(0, SHIPPED_MODULES - 1)
    ->Iterations(BLOCKS)
    ->Unit(benchmark::kMicrosecond);

// The game's player, as in music_bench.
void BM_MusicRender(benchmark::State &state) {
    music_bench::time_game_player(state, int(state.range(0)), 8);
}
BENCHMARK(BM_MusicRender)
    ->DenseRange(0, SHIPPED_MODULES - 1)
    ->Iterations(BLOCKS)
    ->Unit(benchmark::kMicrosecond);

void BM_MusicRenderCubic(benchmark::State &state) {
    music_bench::time_game_player(state, int(state.range(0)), 4);
}
BENCHMARK(BM_MusicRenderCubic)
    ->DenseRange(0, SHIPPED_MODULES - 1)
    ->Iterations(BLOCKS)
    ->Unit(benchmark::kMicrosecond);

} // namespace
