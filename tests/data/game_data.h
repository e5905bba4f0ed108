// Shared by the default-data tests: opening build/game's pictures the way the game does.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <string>
#include <unistd.h>

#include "frame/resources.h"
#include "tests/support/test_support.h"

// Makes build/game the working folder (as the game runs) and readies memory bitmaps.
inline void game_data_setup() {
    test_init_allegro_memory();
    if (chdir(PELLAVINE_GAME_DIR) != 0) {
        // The load checks then fail with the file names.
    }
}

inline uint32_t px(BITMAP *b, int x, int y) {
    return reinterpret_cast<uint32_t *>(b->line[y])[x] & 0xFFFFFF;
}

// Number of pixels with the given colour.
inline int count_colour(BITMAP *b, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            n += px(b, x, y) == colour;
        }
    }
    return n;
}

constexpr uint32_t MAGENTA = 0xFF00FF;
constexpr int CLASS_WIDTH[5] = {0, 640, 800, 1024, 1280};
