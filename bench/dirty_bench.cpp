// flush_dirty at 1280 x 960 into a memory picture standing in for the screen: one ball, sixteen
// balls, and a full screen of marked tiles.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <cerrno>

#include "frame/dirty.h"
#include "frame/display.h"

namespace {

struct Images {
    BITMAP *source;
    BITMAP *dest;
    Images() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        _rgb_r_shift_32 = 16;
        _rgb_g_shift_32 = 8;
        _rgb_b_shift_32 = 0;
        screen_w = 1280;
        playing_h = 960;
        source = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        dest = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        clear_to_color(source, 0x336699);
        clear_to_color(dest, 0);
    }
};
Images &images() {
    static Images i;
    return i;
}

// A ball of 20 pixels, erased at its old place and drawn one step further, as a frame does.
void mark_ball(int i) {
    int x = 100 + (i * 73) % 1000;
    int y = 100 + (i * 151) % 700;
    mark_dirty(x, y, x + 19, y + 19);
    mark_dirty(x + 3, y + 2, x + 22, y + 21);
}

void BM_FlushOneBall(benchmark::State &state) {
    Images &im = images();
    for (auto _ : state) {
        mark_ball(0);
        flush_dirty(im.source, im.dest);
    }
}
BENCHMARK(BM_FlushOneBall);

void BM_FlushSixteenBalls(benchmark::State &state) {
    Images &im = images();
    for (auto _ : state) {
        for (int i = 0; i < 16; i++) {
            mark_ball(i);
        }
        flush_dirty(im.source, im.dest);
    }
}
BENCHMARK(BM_FlushSixteenBalls);

void BM_FlushFullScreen(benchmark::State &state) {
    Images &im = images();
    for (auto _ : state) {
        mark_dirty(0, 0, IMAGE_W - 1, IMAGE_H - 1);
        flush_dirty(im.source, im.dest);
    }
}
BENCHMARK(BM_FlushFullScreen);

// The same full screen as a checkerboard of tiles: nothing merges, every tile is its own copy.
void BM_FlushCheckerboard(benchmark::State &state) {
    Images &im = images();
    for (auto _ : state) {
        for (int c = 0; c < DIRTY_COLS; c++) {
            for (int r = (c & 1); r < DIRTY_ROWS; r += 2) {
                mark_dirty(c * 16, r * 16, c * 16, r * 16);
            }
        }
        flush_dirty(im.source, im.dest);
    }
}
BENCHMARK(BM_FlushCheckerboard);

// Marking alone, for every sprite and cell change of a frame.
void BM_MarkDirty(benchmark::State &state) {
    int i = 0;
    for (auto _ : state) {
        mark_ball(i++ & 15);
        benchmark::DoNotOptimize(dirty_tiles);
    }
    clear_dirty();
}
BENCHMARK(BM_MarkDirty);

} // namespace
