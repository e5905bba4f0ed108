// The music player on the modules the game ships: rendering time per second of music, at the
// game's interpolation and at cubic interpolation (to compare with players that use cubic), and
// the start of each module (reading, loading and its first block), cold and warm.
#include <benchmark/benchmark.h>
#include <string>

#include "audio/music.h"
#include "bench/music_bench.h"

namespace {

using music_bench::init;
using music_bench::module_path;
using music_bench::SHIPPED_MODULES;

// music_init at start-up, which has the module library build its tables, then the first
// start_music (reading the file, loading it and mixing its first block) after it.
void BM_MusicInit(benchmark::State &state) {
    init();
    for (auto _ : state) {
        music_init();
    }
}
BENCHMARK(BM_MusicInit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MusicStartFirst(benchmark::State &state) {
    init();
    for (auto _ : state) {
        if (!start_music("0")) {
            state.SkipWithError("no title music");
        }
    }
}
BENCHMARK(BM_MusicStartFirst)->Iterations(1)->Unit(benchmark::kMillisecond);

// Rendering in the stream's blocks, as feed_music does; the counter ms_per_s is the processor
// time per second of music.
void BM_MusicRender(benchmark::State &state) {
    music_bench::time_game_player(state, int(state.range(0)), 8);
}
BENCHMARK(BM_MusicRender)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMicrosecond);

void BM_MusicRenderCubic(benchmark::State &state) {
    music_bench::time_game_player(state, int(state.range(0)), 4);
}
BENCHMARK(BM_MusicRenderCubic)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMicrosecond);

void BM_MusicStart(benchmark::State &state) {
    init();
    std::string name = std::to_string(state.range(0));
    for (auto _ : state) {
        if (!start_music(name.c_str())) {
            state.SkipWithError("module did not load");
        }
    }
}
BENCHMARK(BM_MusicStart)->DenseRange(0, SHIPPED_MODULES - 1)->Unit(benchmark::kMillisecond);

} // namespace
