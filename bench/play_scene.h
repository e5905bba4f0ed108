// A scene of play at 1280 x 960 without a display, for the gameplay benchmarks: the game's own
// sprites from build/game/, a board of bricks, and pools filled to a typical or a busy level.
#pragma once

#include <allegro.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

#include "boards/bat_gfx.h"
#include "boards/offscreen.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "game/board_loop.h"
#include "frontend/status_bar.h"
#include "platform/platform.h"
#include "play/play.h"

namespace play_scene {

inline ScriptedInput &input() {
    static ScriptedInput s;
    return s;
}

inline bool file_there(const char *path) {
    char resolved[1024];
    return platform_resolve_path(path, resolved, sizeof(resolved)) && access(resolved, R_OK) == 0;
}

// A plain bat when the bat pictures are not in the game folder.
inline void make_plain_bat() {
    BatShape &s = bat_shapes[0];
    play.bat.width = s.normal_width = s.source_width = 120;
    s.height = 24;
    s.edge = 9;
    s.cap_width = 28;
    s.light_width = 25;
    s.picture = create_bitmap_ex(32, BAT_PICTURE_W, 2 * s.height);
    s.source = create_bitmap_ex(32, play.bat.width, 2 * s.height);
    clear_to_color(s.picture, 0xFF00FF);
    rectfill(s.picture, 0, 0, play.bat.width - 1, s.height - 1, 0x30A0E0);
    blit(s.picture, s.source, 0, 0, 0, 0, play.bat.width, 2 * s.height);
    bat_save_under = create_bitmap_ex(32, BAT_PICTURE_W, 2 * s.height);
}

// Opens the 1280 x 960 images, loads the sprites and lays out a board. Once per program.
inline void init() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    char dir[4096];
    if (platform_executable_dir(dir, sizeof(dir))) {
        const std::string game = std::string(dir) + "/../game";
        if (chdir(game.c_str()) != 0) {
            // Stay put: the loaders then report what is missing.
        }
    }
    build_option_table();
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
    board_offscreen_open(4);
    board_set_geometry(screen_w, playing_h);
    fill_brick_must_clear();
    load_ball_graphics();
    setup_bullets();
    setup_particles();
    load_colour_ramps();
    if (file_there("gfx/bat2.safi")) {
        load_bat_graphics();
    } else {
        make_plain_bat();
    }
    std::memset(&input(), 0, sizeof(ScriptedInput));
    input_use_scripted(&input());

    // A board: a gradient behind, bricks of several kinds in the top half.
    for (int y = 0; y < IMAGE_H; y++) {
        hline(background_bitmap, 0, y, IMAGE_W - 1, (y / 4) << 8 | 0x200040);
    }
    blit(background_bitmap, clean_copy, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    blit(background_bitmap, screen_image, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    clear_brick_grid(play.grid);
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 2; r < 10; r++) {
            brick_cell(c, r).type = (c + r) % 5 == 0 ? BRICK_HARD : BRICK_NORMAL;
        }
    }
    play.grid.bricks_left = count_bricks(play.grid);
    play.max_ball_speed = max_speed_for_difficulty();
    reset_bat();
    forget_drawn_sprites();
    clear_dirty();
}

// One ball and a few sparks, as most frames of a board look.
inline void typical() {
    clear_balls();
    clear_bullets();
    clear_particles();
    forget_drawn_sprites();
    play.sticky_mode = 0;
    play.bat.stuck_ball = -1;
    spawn_ball(640 << 16, 600 << 16, 0x18000, -0x20000);
    for (int i = 0; i < 6; i++) {
        spawn_particle((400 + i * 20) << 16, 300 << 16, 2000 * i - 6000, 1500, 0, 1, 0);
    }
}

// Every pool full: 16 balls, 128 bullets and 256 particles in play, in the open part of the
// playfield so that they stay in play while the benchmark runs.
inline void busy() {
    clear_balls();
    clear_bullets();
    clear_particles();
    forget_drawn_sprites();
    play.sticky_mode = 0;
    play.bat.stuck_ball = -1;
    for (int i = 0; i < MAX_BALLS; i++) {
        const int32_t dx = (i % 2 ? 1 : -1) * (0x10000 + i * 0x1000);
        spawn_ball((100 + i * 70) << 16, (450 + (i % 4) * 60) << 16, dx, -0x8000 - i * 0x800);
    }
    for (int i = 0; i < MAX_BULLETS; i++) {
        spawn_bullet((60 + (i * 9) % 1160) << 16, (470 + (i * 37) % 380) << 16, 0, -0x100, i % BULLET_KINDS);
    }
    for (int i = 0; i < MAX_PARTICLES; i++) {
        spawn_particle((80 + (i * 13) % 1100) << 16, (420 + (i * 29) % 420) << 16, (i % 7) * 600 - 1800,
                       (i % 5) * 600 - 1200, i % PARTICLE_KINDS, 1, i % 2);
    }
}

} // namespace play_scene
