// The balls' rules: the pool, serving and spawning, the per-tick move with its combination,
// trails, walls and loss, the brick probes, the fire blast and the speed changes.
#include <cmath>
#include <cstdio>

#include <allegro.h>

#include "audio/sound.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "boards/hooks.h"
#include "play/play.h"
#include "play/play_local.h"


BITMAP *ball_gfx[3] = {nullptr, nullptr, nullptr};
int32_t ball_pic_w[3] = {0, 0, 0};
int32_t ball_pic_h[3] = {0, 0, 0};

// A combination closes after this many ticks without a counted brick hit.
static constexpr int COMBO_GAP_TICKS = 75;
static constexpr int COMBO_MAX_HITS = 25;
static constexpr int COMBO_MIN_HITS = 5;
static constexpr int COMBO_POPUP_TICKS = 500;

void load_ball_graphics() {
    for (int look = 0; look < 3; look++) {
        char path[64];
        snprintf(path, sizeof(path), "gfx/ball_%d%d.bmp", look + 1, size_class());
        BITMAP *b = play_load_picture(path);
        if (!b) {
            log_fatal("Can't load ball gfx!");
        }
        ball_gfx[look] = b;
        // The save-under pictures are 64 x 64; a larger ball is cut to fit.
        ball_pic_w[look] = b->w < BALL_SAVE_SIZE ? b->w : BALL_SAVE_SIZE;
        ball_pic_h[look] = b->h < BALL_SAVE_SIZE ? b->h : BALL_SAVE_SIZE;
    }
}

static int difficulty() {
    return option_value(OPT_DIFFICULTY);
}

static int particle_amounts() {
    return option_value(OPT_PARTICLE_AMOUNTS);
}

void reset_balls() {
    for (Ball &b : play.balls) {
        b.active = 0;
        b.ball_look = BALL_LOOK_NORMAL;
        // Made once and kept for the whole run, so the resource list stays the same size
        // from board to board.
        if (!save_under_of(b) && screen_image) {
            save_under_of(b) = rm_create_bitmap_ex(32, BALL_SAVE_SIZE, BALL_SAVE_SIZE);
        }
    }
    play.balls_in_play = 0;
    serve_ball();
}

int spawn_ball(int32_t x, int32_t y, int32_t dx, int32_t dy) {
    for (int i = 0; i < MAX_BALLS; i++) {
        Ball &b = play.balls[i];
        if (b.active != 0) {
            continue;
        }
        b.x = x;
        b.y = y;
        b.dx = dx;
        b.dy = dy;
        b.active = 1;
        b.ticks_since_brick = 0;
        b.combo_hits = 0;
        b.ball_look = play.iceball_on ? BALL_LOOK_ICE : (play.fireball_on ? BALL_LOOK_FIRE : BALL_LOOK_NORMAL);
        play.balls_in_play += 1;
        return i;
    }
    return -1;
}

int serve_ball() {
    static const int32_t k_by_difficulty[3] = {0x30, 0x50, 0x70};
    const int d = difficulty();
    const int32_t k = k_by_difficulty[d >= 0 && d <= 2 ? d : 1];
    const int bh = ball_pic_h[play.balls[0].ball_look];
    const int32_t x = int_to_fix(play.bat.width / 2 + play.bat.x);
    const int32_t y = int_to_fix(fix_to_int(play.bat.y) - bh + 1);
    return spawn_ball(x, y, k * screen_w, -k * screen_w);
}

void clear_balls() {
    for (Ball &b : play.balls) {
        b.active = 0;
    }
    play.balls_in_play = 0;
}

void recount_balls() {
    int n = 0;
    for (const Ball &b : play.balls) {
        if (b.active != 0) {
            n++;
        }
    }
    play.balls_in_play = n;
}

void set_all_ball_looks(int look) {
    for (Ball &b : play.balls) {
        if (b.active != 0) {
            b.ball_look = look;
        }
    }
}

// First of a ball's update: the combination closes after a gap and may pay its bonus.
static void step_combination(Ball &b) {
    const int t = b.ticks_since_brick + 1;
    if (t <= COMBO_GAP_TICKS) {
        b.ticks_since_brick = t;
        return;
    }
    b.ticks_since_brick = 0;
    if (b.combo_hits > COMBO_MAX_HITS) {
        b.combo_hits = COMBO_MAX_HITS;
    }
    const int h = b.combo_hits;
    if (option_value(OPT_COMBINATION_HITS) == CHOICE_ON && h >= COMBO_MIN_HITS) {
        status_call(board_status_hooks.combo_bonus, h);
        play.combo_timer = COMBO_POPUP_TICKS;
        play_effect(sound_applause, 255, 127, 1000, 0);
    }
    b.combo_hits = 0;
}

static int loudness_at(int32_t y) {
    return playing_h > 0 ? fix_to_int(y) * 255 / playing_h : 0;
}

// A burning ball leaves a trail of sparks, and the nearest one sets the fire loop's loudness.
static void fireball_trail(const Ball &b, int pa) {
    const int bw = ball_pic_w[b.ball_look];
    const int bh = ball_pic_h[b.ball_look];
    if (game_rand() % (play.balls_in_play + 2 * pa + 1) == 0) {
        const int32_t px = b.x + int_to_fix(bw / 2 - particle_pic_w[PARTICLE_SPARK] / 2);
        const int32_t py = b.y + int_to_fix(bh / 2 - particle_pic_h[PARTICLE_SPARK] / 2);
        const int32_t pdx = (game_rand() % 600 - 300) * 100;
        const int32_t pdy = game_rand() % 60000 - 30000;
        spawn_particle(px, py, pdx, pdy, PARTICLE_SPARK, 4, PARTICLE_TINT_FIREBALL);
    }
    const int loud = loudness_at(b.y);
    if (loud > play.fire_loudness) {
        play.fire_loudness = loud;
    }
}

// An ice ball sets the ice loop's loudness and now and then leaves a glint on itself.
static void iceball_trail(const Ball &b, int pa) {
    const int bw = ball_pic_w[b.ball_look];
    const int bh = ball_pic_h[b.ball_look];
    const int loud = loudness_at(b.y);
    if (loud > play.ice_loudness) {
        play.ice_loudness = loud;
    }
    if (game_rand() % (play.balls_in_play + 4 * pa + 6) == 0) {
        const int ox = bw > 0 ? game_rand() % bw : 0;
        const int32_t px = b.x + int_to_fix(ox - particle_pic_w[PARTICLE_ICE] / 2);
        const int oy = bh > 0 ? game_rand() % bh : 0;
        const int32_t py = b.y + int_to_fix(oy - particle_pic_h[PARTICLE_ICE] / 2);
        spawn_particle(px, py, 0, 0, PARTICLE_ICE, 1, PARTICLE_TINT_COLLECT);
    }
}

// The side and top walls turn the step (dx, dy) a ball is about to take, in this order; the
// right wall sees the left bounce already applied.
static void bounce_off_walls(int32_t x, int32_t y, int bw, int32_t *dx, int32_t *dy) {
    if (fix_to_int(x + *dx) < playfield_left) {
        *dx = -*dx;
        play_effect(sound_bar_hit, 255, 127, 1000, 0);
    }
    if (fix_to_int(y + *dy) <= playfield_top) {
        *dy = -*dy;
        play_effect(sound_tophit, 255, 127, 1000, 0);
    }
    if (fix_to_int(x + *dx) + bw > playfield_right) {
        *dx = -*dx;
        play_effect(sound_bar_hit, 255, 127, 1000, 0);
    }
}

// A ball whose step takes it below the playfield is lost; the last one lost starts the bat's fall.
static bool ball_falls_out(int i, int32_t y, int32_t dy) {
    if (fix_to_int(y + dy) <= playing_h) {
        return false;
    }
    Ball &b = play.balls[i];
    play.balls_in_play -= 1;
    b.active = 0;
    if (play.bat.stuck_ball == i) {
        play.bat.stuck_ball = -1;
    }
    if (play.balls_in_play == 0 && progress.board_complete == 0) {
        start_lost_ball();
    }
    return true;
}

// A ball that would cross a wall is put back against it before it moves.
static void keep_inside_walls(int bw, int32_t dx, int32_t dy, int32_t *x, int32_t *y) {
    if (fix_to_int(*x + dx) < playfield_left) {
        *x = int_to_fix(playfield_left);
    }
    if (fix_to_int(*y + dy) <= playfield_top) {
        *y = int_to_fix(playfield_top + 1);
    }
    if (fix_to_int(*x + dx) + bw > playfield_right) {
        *x = int_to_fix(playfield_right - bw);
    }
}

// A ball that has moved onto another pixel meets the bricks, then the bat when it comes down.
static void ball_meets_bricks_and_bat(int i) {
    ball_hits_bricks(i);
    int contact = 0;
    if (play.balls[i].dy > 0 && (contact = bat_contact(0, i)) != 0) {
        catch_or_bounce(i, contact);
    } else {
        play.bat.last_contact = 0;
    }
}

static void update_ball(int i, int pa) {
    Ball &b = play.balls[i];
    int32_t dx = b.dx;
    int32_t dy = b.dy;
    int32_t x = b.x;
    int32_t y = b.y;
    const int32_t entry_x = x;
    const int32_t entry_y = y;
    const int bw = ball_pic_w[b.ball_look];

    step_combination(b);
    if (play.fireball_on) {
        fireball_trail(b, pa);
    }
    if (play.iceball_on) {
        iceball_trail(b, pa);
    }
    bounce_off_walls(x, y, bw, &dx, &dy);
    if (ball_falls_out(i, y, dy)) {
        return;
    }
    keep_inside_walls(bw, dx, dy, &x, &y);
    // A ball the bat holds stays where it is.
    if (play.bat.stuck_ball == i) {
        play.ticks_since_hit = 0;
    } else {
        b.dx = dx;
        b.dy = dy;
        b.x = x + dx;
        b.y = y + dy;
    }
    if (fix_to_int(b.x) != fix_to_int(entry_x) || fix_to_int(b.y) != fix_to_int(entry_y)) {
        ball_meets_bricks_and_bat(i);
    }
}

// The fire and ice loops follow the loudest burning or frozen ball, and stop when none is heard.
static void adjust_ball_loops() {
    if (play.fireball_on) {
        adjust_sound(sound_fire, play.fire_loudness / 2 + 32, 127, 1000, 1);
        if (play.fire_loudness == 0) {
            stop_sound(sound_fire);
        }
    }
    if (play.iceball_on) {
        adjust_sound(sound_ice, play.ice_loudness / 2 + 32, 127, 1000, 1);
        if (play.ice_loudness == 0) {
            stop_sound(sound_ice);
        }
    }
}

void update_balls() {
    play.fire_loudness = 0;
    play.ice_loudness = 0;
    const int pa = particle_amounts();
    for (int i = 0; i < MAX_BALLS; i++) {
        if (play.balls[i].active != 0) {
            update_ball(i, pa);
        }
    }
    adjust_ball_loops();
}

static bool cell_empty(int type) {
    return type == BRICK_BACK;
}

// A fireball's blast: sparks, the sound, and a destroying hit on the 3 x 3 block.
static void fire_blast(int c, int r, int ball) {
    particle_burst(brick_centre_x(c) - particle_pic_w[PARTICLE_SPARK] * 32768,
                   brick_centre_y(r) - particle_pic_h[PARTICLE_SPARK] * 32768);
    play_effect(sound_explode, 127, 127, 1000, 0);
    const int r0 = r - 1 < 0 ? 0 : r - 1;
    const int r1 = r + 1 > NUM_BRICKS_Y - 1 ? NUM_BRICKS_Y - 1 : r + 1;
    const int c0 = c - 1 < 0 ? 0 : c - 1;
    const int c1 = c + 1 > NUM_BRICKS_X - 1 ? NUM_BRICKS_X - 1 : c + 1;
    for (int row = r0; row <= r1; row++) {
        for (int column = c0; column <= c1; column++) {
            const int t = brick_cell(column, row).type;
            if (!cell_empty(t) && !brick_is_star(t)) {
                hit_brick(column, row, 1, ball);
            }
        }
    }
}

// What a probed cell does to the ball; axis 0 horizontal, 1 vertical.
static void cell_response(int c, int r, int axis, int ball, int32_t &dx, int32_t &dy, bool &star) {
    const int t = brick_cell(c, r).type;
    if (brick_is_star(t)) {
        light_star(c, r);
        star = true;
    } else if (!play.iceball_on) {
        switch (t) {
            case BRICK_LEFT:
                if (dx > 0) {
                    dx = -dx;
                }
                break;
            case BRICK_RIGHT:
                if (dx < 0) {
                    dx = -dx;
                }
                break;
            case BRICK_UP:
                if (dy > 0) {
                    dy = -dy;
                }
                break;
            case BRICK_DOWN:
                if (dy < 0) {
                    dy = -dy;
                }
                break;
            default:
                if (axis == 0) {
                    dx = -dx;
                } else {
                    dy = -dy;
                }
                break;
        }
    }
    if (play.fireball_on) {
        if (!star) {
            fire_blast(c, r, ball);
        }
    } else {
        hit_brick(c, r, 1, ball);
    }
}

void ball_hits_bricks(int i) {
    if (play.bat.lost_fade != -1 || progress.board_complete) {
        return;
    }
    Ball &b = play.balls[i];
    const int bw = ball_pic_w[b.ball_look];
    const int bh = ball_pic_h[b.ball_look];
    int px = fix_to_int(b.x);
    if (px > playfield_right - bw - 1) {
        px = playfield_right - bw - 1;
    }
    if (px < playfield_left) {
        px = playfield_left;
    }
    int py = fix_to_int(b.y);
    if (py > screen_h) {
        py = screen_h;
    }
    if (py > IMAGE_H) {
        py = IMAGE_H;
    }
    if (py < playfield_top + 1) {
        py = playfield_top + 1;
    }
    bool star = false;
    int32_t dx = b.dx;
    int32_t dy = b.dy;

    int c = brick_column(dx <= 0 ? px : px + bw);
    int r = brick_row(py + bh / 2);
    if (!cell_empty(brick_cell(c, r).type)) {
        cell_response(c, r, 0, i, dx, dy, star);
    }

    c = brick_column(px + bw / 2);
    r = brick_row(dy <= 0 ? py : py + bh);
    if (!cell_empty(brick_cell(c, r).type)) {
        cell_response(c, r, 1, i, dx, dy, star);
    }
    b.dx = dx;
    b.dy = dy;
}

static double ball_speed(const Ball &b) {
    return std::sqrt(double(b.dx) * b.dx + double(b.dy) * b.dy);
}

// Every ball in play to the new speed s', keeping its direction.
static void rescale_balls(bool faster) {
    const double step = double(int64_t(screen_w) * 0x1FFFF / 1280);
    const double floor_speed = double(int64_t(screen_w) * 0x25FFE / 1280);
    for (Ball &b : play.balls) {
        if (b.active == 0) {
            continue;
        }
        const double s = ball_speed(b);
        if (s == 0.0) {
            continue;
        }
        double target;
        if (faster) {
            target = s + step;
            if (target > play.max_ball_speed) {
                target = play.max_ball_speed;
            }
        } else {
            target = s - step;
            if (target < floor_speed) {
                target = floor_speed;
            }
        }
        b.dx = int32_t(b.dx * target / s);
        b.dy = int32_t(b.dy * target / s);
    }
}

void speed_up_ball(int i) {
    if (i < 0) {
        return;
    }
    rescale_balls(true);
}

void slow_down_ball(int i) {
    if (i < 0) {
        return;
    }
    rescale_balls(false);
}

void double_balls() {
    recount_balls();
    int n = play.balls_in_play;
    for (int i = 0; i < MAX_BALLS; i++) {
        Ball &b = play.balls[i];
        if (b.active == 1 && n > 0) {
            n -= 1;
            const int32_t up = b.dy < 0 ? b.dy : -b.dy;
            spawn_ball(b.x, b.y, -b.dx, up);
            b.active = 2;
        }
    }
    for (Ball &b : play.balls) {
        if (b.active == 2) {
            b.active = 1;
        }
    }
    recount_balls();
}
