// The logic tick at 1280 x 960 with every pool full (16 balls, 128 bullets, 256 particles),
// and with one ball, as most of a board is played.
#include <benchmark/benchmark.h>

#include "bench/play_scene.h"

namespace {

// Pools and bricks are put back every so many ticks, so that every measured tick is busy.
constexpr int REFILL_TICKS = 200;

template <void (*Fill)()> void run_ticks(benchmark::State &state) {
    play_scene::init();
    static BrickGrid grid;
    grid = play.grid;
    int n = 0;
    int64_t in_play = 0;
    for (auto _ : state) {
        if (n % REFILL_TICKS == 0) {
            state.PauseTiming();
            play.grid = grid;
            play.grid.bricks_left = count_bricks(play.grid);
            Fill();
            state.ResumeTiming();
        }
        logic_tick();
        n++;
        in_play += play.balls_in_play + bullets_in_flight() + particles_alive();
    }
    state.counters["objects"] = benchmark::Counter(double(in_play) / double(n ? n : 1));
}

void BM_LogicTickBusy(benchmark::State &state) {
    run_ticks<play_scene::busy>(state);
}
BENCHMARK(BM_LogicTickBusy);

void BM_LogicTickTypical(benchmark::State &state) {
    run_ticks<play_scene::typical>(state);
}
BENCHMARK(BM_LogicTickTypical);

} // namespace
