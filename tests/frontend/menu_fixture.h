// A front end without a display: memory pictures for the back buffer, the background and the
// screen, a scripted mouse and keyboard, and a clock that moves on each time it is read.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>

#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/widgets.h"
#include "tests/support/test_support.h"

namespace menu_fixture {

constexpr int64_t SECOND = 1000000000LL;
inline int64_t now = 0;
inline int64_t step = 0; // added at every read of the clock

inline int64_t clock() {
    now += step;
    return now;
}

inline BITMAP *make_picture(int w, int h, int colour) {
    BITMAP *b = create_bitmap_ex(32, w, h);
    clear_to_color(b, colour);
    return b;
}

// Number of pixels inside (x, y, w, h) where a and b differ.
inline int differing(BITMAP *a, BITMAP *b, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            if (getpixel(a, i, j) != getpixel(b, i, j)) {
                n++;
            }
        }
    }
    return n;
}

// Plain font pictures for screen width sw: every fixed cell and every proportional box a white
// block inside a black border, so that text shows up where it is drawn.
inline void install_test_fonts(int sw) {
    for (int n = 0; n < 2; n++) {
        int cell = n == 0 ? 32 : 16;
        BITMAP *picture = make_picture(42 * cell, cell, 0);
        for (int k = 0; k < 42; k++) {
            rectfill(picture, k * cell + 2, 2, k * cell + cell - 3, cell - 3, 0xFFFFFF);
        }
        prepare_font(n, picture, sw);
        destroy_bitmap(picture);
    }
    BITMAP *prop = make_picture(96 * 21, 40, 0xFF00FF);
    for (int k = 0; k < 96; k++) {
        rectfill(prop, k * 21, 0, k * 21 + 19, 39, 0);
        rectfill(prop, k * 21 + 2, 2, k * 21 + 17, 37, 0xFFFFFF);
    }
    prepare_font(2, prop, sw);
    destroy_bitmap(prop);
}

} // namespace menu_fixture

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        menu_fixture::now = 10 * menu_fixture::SECOND;
        menu_fixture::step = menu_fixture::SECOND / 2000;
        timer_set_clock(menu_fixture::clock);
        timer_init();
        timer_reset();
        memset(&script, 0, sizeof(script));
        input_use_scripted(&script);
        menu_poll_hook = nullptr;
        progress.game_state = GAME_TITLE;
        open(1280, 1024);
    }

    void TearDown() override {
        input_use_scripted(nullptr);
        menu_poll_hook = nullptr;
        menu_screen_override = nullptr;
        timer_set_clock(nullptr);
        close();
        destroy_bitmap(pointer);
        menu_cursor.image = nullptr;
        progress.game_state = GAME_TITLE;
    }

    // A memory "display" of the given size: the three pictures and the screen.
    void open(int w, int h) {
        close();
        screen_w = w;
        screen_h = h;
        playing_h = h < 960 ? h : 960;
        screen_image = menu_fixture::make_picture(IMAGE_W, IMAGE_H, 0x203040);
        background_bitmap = menu_fixture::make_picture(IMAGE_W, IMAGE_H, 0x203040);
        shown = menu_fixture::make_picture(IMAGE_W, IMAGE_H, 0);
        menu_screen_override = shown;
        menu_fixture::install_test_fonts(w);
        if (!pointer) {
            // A 12 x 16 arrow: white with a magenta surround.
            pointer = menu_fixture::make_picture(12, 16, 0xFF00FF);
            rectfill(pointer, 0, 0, 5, 11, 0xFFFFFF);
        }
        menu_cursor_set_image(pointer);
    }

    void close() {
        if (screen_image) {
            destroy_bitmap(screen_image);
            destroy_bitmap(background_bitmap);
            destroy_bitmap(shown);
        }
        screen_image = background_bitmap = shown = nullptr;
    }

    ScriptedInput script{};
    BITMAP *shown = nullptr; // stands for the screen
    BITMAP *pointer = nullptr;
};
