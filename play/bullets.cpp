// Bullets: the bat's lasers, the XFIRE and YFIRE shots and the rain drops, in one pool that
// flies straight and strikes the first brick it meets with an indirect hit.
#include <allegro.h>
#include <cstdio>

#include "audio/sound.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "play/play.h"
#include "play/play_local.h"

// Runs one fixed pool of bullets that lasers, brick shots and rain share. setup_bullets must come
// first, since it loads the pictures whose sizes the movement and hit tests use. spawn_bullet
// fills a free slot, and update_bullets moves each active one until it leaves the playfield or
// strikes a brick, which frees the slot. Positions and speeds are 16.16.
BITMAP *bullet_gfx[BULLET_KINDS] = {};
int32_t bullet_pic_w[BULLET_KINDS] = {};
int32_t bullet_pic_h[BULLET_KINDS] = {};

// Ticks between laser shots; every spawn of any bullet restarts it.
static constexpr int FIRE_COOLDOWN_TICKS = 50;

void setup_bullets() {
    log_verbose("Setting up bullets.");
    for (Bullet &b : play.bullets) {
        b.active = 0;
        // Made once per slot, so a repeated setup reuses the bitmap.
        if (!save_under_of(b)) {
            save_under_of(b) = rm_create_bitmap_ex(32, BULLET_SAVE_SIZE, BULLET_SAVE_SIZE);
        }
    }
    log_verbose("Loading bullet gfx.");
    for (int kind = 0; kind < BULLET_KINDS; kind++) {
        char path[64];
        // The file number is the kind plus one, followed by the size class: kind 0 in class 2 is
        // gfx/bullet_12.bmp.
        snprintf(path, sizeof(path), "gfx/bullet_%d%d.bmp", kind + 1, size_class());
        BITMAP *pic = play_load_picture(path);
        if (!pic) {
            log_fatal("Can't load bullet gfx!");
        }
        bullet_gfx[kind] = pic;
        // A larger picture counts only up to the size of the save-under, which could not hold
        // more.
        bullet_pic_w[kind] = pic->w < BULLET_SAVE_SIZE ? pic->w : BULLET_SAVE_SIZE;
        bullet_pic_h[kind] = pic->h < BULLET_SAVE_SIZE ? pic->h : BULLET_SAVE_SIZE;
    }
    log_verbose("bullet gfx loaded.");
}

// Takes the first free slot. With the pool full the bullet is silently dropped and the cooldown is
// left alone.
void spawn_bullet(int32_t x, int32_t y, int32_t dx, int32_t dy, int kind) {
    if (kind < 0 || kind >= BULLET_KINDS) {
        return;
    }
    for (Bullet &b : play.bullets) {
        if (b.active) {
            continue;
        }
        b.x = x;
        b.y = y;
        b.dx = dx;
        b.dy = dy;
        b.kind = kind;
        b.active = 1;
        play.fire_cooldown = FIRE_COOLDOWN_TICKS;
        return;
    }
}

static void remove_bullet(Bullet &b) {
    b.active = 0;
}

static int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

static bool passes_through(int type) {
    return type == BRICK_BACK || brick_is_star(type);
}

// Each bullet moves one step, then tests the row at its leading edge, first at its left side and
// then at its right. One brick at most is struck, and the bullet ends there.
void update_bullets() {
    if (play.fire_cooldown > 0) {
        play.fire_cooldown -= 1;
    }
    for (Bullet &b : play.bullets) {
        if (!b.active) {
            continue;
        }
        b.y += b.dy;
        b.x += b.dx;
        const int px = fix_to_int(b.x);
        const int py = fix_to_int(b.y);
        const int bw = bullet_pic_w[b.kind];
        const int bh = bullet_pic_h[b.kind];
        if (py < 0 || py > playing_h) {
            remove_bullet(b);
            continue;
        }
        if (px < playfield_left || px + bw - 2 > playfield_right) {
            remove_bullet(b);
            continue;
        }
        // brick_column ends the program for a column outside the grid, so x is held inside the
        // playfield first.
        const int probe_x = clamp(px, playfield_left, playfield_right - 1);
        // The leading edge is the bottom of a falling bullet and the top of any other.
        int probe_y = py + (b.dy > 0 ? bh : 0);
        if (probe_y > screen_h) {
            probe_y = screen_h;
        }
        if (probe_y > IMAGE_H) {
            probe_y = IMAGE_H;
        }
        if (probe_y < playfield_top) {
            probe_y = playfield_top;
        }
        int c = brick_column(probe_x);
        const int r = brick_row(probe_y);
        if (passes_through(brick_cell(c, r).type)) {
            // The left side met nothing solid, so the right side gets its turn; a bullet
            // straddling two columns can still hit the right one.
            const int c2 = brick_column(clamp(px + bw, playfield_left, playfield_right - 1));
            if (passes_through(brick_cell(c2, r).type)) {
                continue;
            }
            c = c2;
        }
        hit_brick(c, r, 0, -1);
        const int kind = b.kind;
        remove_bullet(b);
        // Multiplying a pixel size by 32768 gives half of it in 16.16 (10 pixels become 5), which
        // centres the particle on the brick.
        particle_burst(brick_centre_x(c) - particle_pic_w[0] * 32768,
                       brick_centre_y(r) - particle_pic_h[0] * 32768);
        if (kind != BULLET_RAIN) {
            play_effect(sound_explode, 255, 127, 1000, 0);
        }
    }
}

// Every slot free; the pictures still on the screen image come off at the next erase.
void clear_bullets() {
    for (Bullet &b : play.bullets) {
        b.active = 0;
    }
}

int bullets_in_flight() {
    int n = 0;
    for (const Bullet &b : play.bullets) {
        n += b.active ? 1 : 0;
    }
    return n;
}

// Sends one drop down each grid column from the top of the screen. Columns that find the pool full
// get none, and every spawned drop restarts the laser cooldown.
void start_last_brick_rain() {
    const int w = bullet_pic_w[BULLET_RAIN];
    for (int i = 0; i < NUM_BRICKS_X; i++) {
        // A random fall of roughly 1.6 to 4.6 pixels per tick on a 1024-pixel screen.
        const int32_t dy = int32_t(int64_t(game_rand() % 0x2FFFF + 0x19FFF) * screen_w / 1024);
        // Adds half a cell and takes off half the drop's width, so the drop is centred in its
        // column.
        const int32_t x = i * brick_wc + int_to_fix(playfield_left) + brick_wc / 2 - w * 32768;
        spawn_bullet(x, 0, 0, dy, BULLET_RAIN);
    }
    play_effect(sound_rain, 255, 127, 1000, 0);
}
