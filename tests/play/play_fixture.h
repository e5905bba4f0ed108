// A small playfield for the gameplay tests: a 640 x 480 screen without a display, sprite sizes
// without pictures, a scripted input and a record of every sound the rules ask for.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "audio/sound.h"
#include "boards/grid.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frame/scrambler.h"
#include "game/board_loop.h"
#include "frontend/status_bar.h"
#include "play/play.h"
#include "tests/support/test_support.h"

struct SoundCall {
    int number, volume, pan, frequency, loop;
};

inline std::vector<SoundCall> &sound_calls() {
    static std::vector<SoundCall> calls;
    return calls;
}

inline void record_sound(int number, int volume, int pan, int frequency, int loop) {
    sound_calls().push_back({number, volume, pan, frequency, loop});
}

inline int sounds_of(int number) {
    int n = 0;
    for (const SoundCall &c : sound_calls()) {
        n += c.number == number ? 1 : 0;
    }
    return n;
}

inline ScriptedInput &script() {
    static ScriptedInput s;
    return s;
}

class PlayTest : public ::testing::Test {
  public:
    void SetUp() override { setup_playfield(640, 480, DIFFICULTY_NORMAL); }

    void setup_playfield(int w, int hc, int difficulty) {
        test_init_allegro_memory();
        screen_w = w;
        screen_h = hc;
        playing_h = hc;
        board_set_geometry(w, hc);
        fill_brick_must_clear();
        build_option_table();
        set_option_value(OPT_DIFFICULTY, difficulty);
        // A fresh state of play (an empty grid among it) and a fresh game, as a board and a game
        // start.
        play = PlayState{};
        forget_drawn_sprites();
        progress = GameProgress{};
        progress.game_state = GAME_PLAYING;
        fire_previous = 0;
        for (int k = 0; k < 3; k++) {
            ball_pic_w[k] = 8;
            ball_pic_h[k] = 8;
        }
        for (int k = 0; k < BULLET_KINDS; k++) {
            bullet_pic_w[k] = 4;
            bullet_pic_h[k] = 10;
        }
        bullet_pic_w[2] = bullet_pic_w[3] = 10;
        bullet_pic_h[2] = bullet_pic_h[3] = 4;
        for (int k = 0; k < PARTICLE_KINDS; k++) {
            particle_pic_w[k] = 4;
            particle_pic_h[k] = 4;
        }
        BatShape &s = bat_shapes[0];
        play.bat.width = s.normal_width = s.source_width = 64;
        s.height = 12;
        s.edge = 4;
        s.cap_width = 15;
        s.light_width = 12;
        play.bat.applied_units = play.bat.units_now = play.bat.units_target = 64 * 1280 / w;
        play.bat.x = w / 2;
        play.bat.y = bat_rest_y();
        play.bat.in_play = 1;
        play.bat.lost_fade = -1;
        play.bat.stuck_ball = -1;
        play.bat_look.tick = -1;
        play.max_ball_speed = max_speed_for_difficulty();
        clear_balls();
        clear_bullets();
        clear_particles();
        std::memset(&script(), 0, sizeof(ScriptedInput));
        input_use_scripted(&script());
        for (int i = 0; i < NUM_NAMED_SOUNDS; i++) {
            *named_sounds[i].number = i;
        }
        sound_calls().clear();
        play_effect_trace = record_sound;
        // The bar's hooks without its pictures: bonuses pay their points, nothing is drawn.
        status_install_hooks();
        reset_powerups();
        play.sticky_mode = 0;
        game_srand(12345);
    }

  protected:
    void TearDown() override {
        play_effect_trace = nullptr;
        input_use_scripted(nullptr);
    }

  public:
    // Puts a brick of type t at (c, r) and keeps the counters as a board load leaves them.
    static void put(int c, int r, int t) {
        brick_cell(c, r).type = int8_t(t);
        play.grid.bricks_left = count_bricks(play.grid);
    }

    // A ball with its top-left corner at pixel (x, y) and the velocity in 16.16.
    static int ball_at(int x, int y, int32_t dx, int32_t dy) { return spawn_ball(x << 16, y << 16, dx, dy); }

    // Pixel x of the left edge and y of the top of cell (c, r).
    static int cell_left(int c) { return brick_cell_rect(c, 0).left; }
    static int cell_top(int r) { return brick_cell_rect(0, r).top; }
};
