// Set-up shared by the fuzz targets: the library started as the game starts it.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstdlib>

// The library without a display, reading texts as the game does (8-bit characters: its default
// UTF-8 makes the configuration reader hang on broken sequences) and making pictures in the
// game's 0x00RRGGBB layout.
inline void fuzz_start_library() {
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
}
