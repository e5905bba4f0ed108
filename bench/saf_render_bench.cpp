// The board picture pipeline at double size: doubling, drawing, anti-aliasing and resizing to
// the screen, each stage timed alone and the whole for one picture per screen size.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <cerrno>

#include "frame/resources.h"
#include "tests/saf/saf_sample.h"

namespace {
// Times the software drawing of a SAF area map, using one set of bitmaps that the benchmarks
// share. The first call to fixture() runs the stages once in order, and the stage benchmarks then
// take its stored results as their input. Where a stage changes or takes over its input, the
// benchmark hands it a fresh copy made while the timer is paused, so the shared set stays the same
// from one run to the next. Only the output bitmap is overwritten freely.
struct Fixture {
    BITMAP *map = nullptr; // 640 x 480
    BITMAP *doubled = nullptr;
    CKeyList *keys = nullptr;
    BITMAP *picture = nullptr; // 1280 x 960, drawn and anti-aliased
    BITMAP *out = nullptr;
};

// Built on the first call; a non-null map marks it as done. The bitmaps are kept until the program
// ends, so a benchmark must not destroy them.
Fixture &fixture() {
    static Fixture f;
    if (f.map) {
        return f;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // No graphics mode is set that would choose a pixel layout, so it is fixed here before any
    // 32-bit bitmap is made: red 0xFF0000, green 0x00FF00, blue 0x0000FF.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    BITMAP *like = create_bitmap_ex(32, 1280, 960);
    create_saf_buffer(like);
    destroy_bitmap(like);
    f.map = saf_sample::make_board(&f.keys);
    f.doubled = rm_create_bitmap_ex(8, 640, 480);
    blit(f.map, f.doubled, 0, 0, 0, 0, 640, 480);
    // The result replaces the pointer handed in, so a copy is doubled and f.map stays at 640 x 480
    // for later copies.
    f.doubled = double_area_map(f.doubled, 1280, 960);
    find_saf_areas(f.doubled, f.keys);
    f.picture = create_bitmap_ex(32, 1280, 960);
    clear_bitmap(f.picture);
    draw_saf(f.doubled, f.picture, f.keys, 0, 0, 0);
    antialias_saf(f.doubled, f.picture, 0, 0);
    f.out = create_bitmap_ex(32, 1280, 960);
    return f;
}

void BM_Double(benchmark::State &state) {
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        BITMAP *work = rm_create_bitmap_ex(8, 640, 480);
        blit(f.map, work, 0, 0, 0, 0, 640, 480);
        state.ResumeTiming();
        // The doubled map comes back as a new pointer; only that one is destroyed, outside the
        // timing.
        work = double_area_map(work, 1280, 960);
        benchmark::DoNotOptimize(work->line[0][0]);
        state.PauseTiming();
        rm_destroy(work);
        state.ResumeTiming();
    }
}

void BM_Draw(benchmark::State &state) {
    Fixture &f = fixture();
    BITMAP *pic = create_bitmap_ex(32, 1280, 960);
    for (auto _ : state) {
        draw_saf(f.doubled, pic, f.keys, 0, 0, 0);
        benchmark::DoNotOptimize(pic->line[0][0]);
    }
    destroy_bitmap(pic);
}

void BM_Antialias(benchmark::State &state) {
    Fixture &f = fixture();
    BITMAP *pic = create_bitmap_ex(32, 1280, 960);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass starts from the same pixels; without the copy, passes would smooth their own
        // output again and again.
        blit(f.picture, pic, 0, 0, 0, 0, 1280, 960);
        state.ResumeTiming();
        antialias_saf(f.doubled, pic, 0, 0);
        benchmark::DoNotOptimize(pic->line[0][0]);
    }
    destroy_bitmap(pic);
}

void BM_Resize(benchmark::State &state) {
    Fixture &f = fixture();
    int w = int(state.range(0)), h = int(state.range(1));
    for (auto _ : state) {
        // The output bitmap is 1280 x 960, so the largest size in the argument list just fits.
        resize_bitmap(f.picture, f.out, w, h);
        benchmark::DoNotOptimize(f.out->line[0][0]);
    }
}

// One picture as a board load makes it: double, draw, anti-alias, resize.
void BM_Pipeline(benchmark::State &state) {
    Fixture &f = fixture();
    int w = int(state.range(0)), h = int(state.range(1));
    BITMAP *pic = create_bitmap_ex(32, 1280, 960);
    for (auto _ : state) {
        state.PauseTiming();
        BITMAP *work = rm_create_bitmap_ex(8, 640, 480);
        blit(f.map, work, 0, 0, 0, 0, 640, 480);
        // Cleared outside the timing, so the picture before does not show through and the clearing
        // is not counted.
        clear_bitmap(pic);
        state.ResumeTiming();
        work = double_area_map(work, 1280, 960);
        draw_saf(work, pic, f.keys, 0, 0, 0);
        antialias_saf(work, pic, 0, 0);
        resize_bitmap(pic, f.out, w, h);
        benchmark::DoNotOptimize(f.out->line[0][0]);
        state.PauseTiming();
        rm_destroy(work);
        state.ResumeTiming();
    }
    destroy_bitmap(pic);
}
} // namespace

BENCHMARK(BM_Double)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Antialias)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resize)->Args({800, 600})->Args({1024, 768})->Args({1280, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pipeline)->Args({800, 600})->Args({1024, 768})->Args({1280, 960})->Unit(benchmark::kMillisecond);
