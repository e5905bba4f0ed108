// Helpers shared by the board tests: off-screen images without a display, SAF pictures written
// to disk, and pack settings files.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "boards/grid.h"
#include "boards/brick_grid.h"
#include "frame/display.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "frame/shutdown.h"
#include "saf/saf.h"
#include "tests/support/test_support.h"

// The brick grid the board tests load, draw and write.
inline BrickGrid board_grid;

// A fatal error inside a test ends the test program with this status, so that it cannot pass
// for a clean exit; death tests expect it.
constexpr int FIXTURE_FATAL_STATUS = 77;
inline void fixture_fatal_exit(int) {
    _exit(FIXTURE_FATAL_STATUS);
}

// The three 1280 x 960 images and the SAF buffer, as a display of w x h would leave them.
inline void fixture_open_display(int w, int h) {
    test_init_allegro_memory();
    set_shutdown_exit(fixture_fatal_exit);
    screen_w = w;
    screen_h = h;
    playing_h = h < IMAGE_H ? h : IMAGE_H;
    if (!screen_image) {
        background_bitmap = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        clean_copy = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        screen_image = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        create_saf_buffer(screen_image);
    }
    clear_to_color(screen_image, 0);
    clear_to_color(background_bitmap, 0);
    clear_to_color(clean_copy, 0);
    saf_double_resolution = 1;
    board_set_geometry(w, playing_h);
    fill_brick_must_clear();
}

inline void fixture_default_options() {
    build_option_table();
}

// An 8-bit map of w x h filled with value.
inline BITMAP *fixture_map(int w, int h, int value) {
    BITMAP *map = create_bitmap_ex(8, w, h);
    clear_to_color(map, value);
    return map;
}

struct FixtureKey {
    int colour;
    int material;
    int colour2 = -1; // a second column: a horizontal gradient from colour to colour2
};

inline CKeyList *fixture_keys(const std::vector<FixtureKey> &keys) {
    CKeyList *list = create_ckeys(int(keys.size()) + 1);
    for (const FixtureKey &k : keys) {
        add_ckey(list, 0, 0, k.colour);
        CKey &key = list->key[list->count];
        key.material = uint8_t(k.material);
        if (k.colour2 >= 0) {
            key.grid_w = 2;
            key.colours[3] = uint8_t(k.colour2 >> 16);
            key.colours[4] = uint8_t(k.colour2 >> 8);
            key.colours[5] = uint8_t(k.colour2);
        }
    }
    return list;
}

// Writes a SAF picture; with bricks, the brick grid as it stands goes into the file too.
inline void fixture_write_safi(const std::string &path, BITMAP *map, CKeyList *keys, bool bricks) {
    const int was = editor_mode;
    editor_mode = bricks ? 1 : 0;
    give_safi_bricks(board_grid);
    save_safi(path.c_str(), map, keys, bricks ? 7 : 3);
    editor_mode = was;
}

// A folder with the game's data layout, made the working folder.
inline std::string fixture_data_dir(const char *tag) {
    const std::string dir = test_make_temp_dir(tag);
    for (const char *sub : {"/gfx", "/background", "/boardpacks"}) {
        mkdir((dir + sub).c_str(), 0755);
    }
    if (chdir(dir.c_str()) != 0) {
        return std::string();
    }
    return dir;
}

inline void fixture_write_pack_config(int n, const std::string &text) {
    const std::string dir = "boardpacks/pack" + std::to_string(n);
    mkdir(dir.c_str(), 0755);
    test_write_file(dir + "/config.esf", esf_encode(text, uint8_t(17 + n)));
}

inline uint32_t fixture_pixel(BITMAP *b, int x, int y) {
    return reinterpret_cast<uint32_t *>(b->line[y])[x] & 0xFFFFFF;
}
