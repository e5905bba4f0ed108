// draw_frame with its dirty-tile copy at 1280 x 960 into a memory picture standing in for the
// screen: a typical frame (one ball, a few sparks) and a busy one (every pool full).
#include <benchmark/benchmark.h>

#include "bench/play_scene.h"

namespace {

constexpr int REFILL_FRAMES = 200;

template <void (*Fill)()> void run_frames(benchmark::State &state) {
    play_scene::init();
    static BITMAP *target = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    frame_target = target;
    static BrickGrid grid;
    grid = play.grid;
    int n = 0;
    for (auto _ : state) {
        // Between two frames the game moves on by one logic tick, as at the full frame rate.
        state.PauseTiming();
        if (n % REFILL_FRAMES == 0) {
            play.grid = grid;
            play.grid.bricks_left = count_bricks(play.grid);
            Fill();
        }
        logic_tick();
        state.ResumeTiming();
        draw_frame();
        n++;
    }
    frame_target = nullptr;
}

void BM_FrameTypical(benchmark::State &state) {
    run_frames<play_scene::typical>(state);
}
BENCHMARK(BM_FrameTypical)->Unit(benchmark::kMicrosecond);

void BM_FrameBusy(benchmark::State &state) {
    run_frames<play_scene::busy>(state);
}
BENCHMARK(BM_FrameBusy)->Unit(benchmark::kMicrosecond);

} // namespace
