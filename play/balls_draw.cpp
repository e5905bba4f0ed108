// The balls on the screen image: erase from the save-unders, save, reflections, draw.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/options.h"
#include "play/play.h"
#include "saf/saf.h"

static int reflections_on() {
    return option_value(OPT_REFLECTIONS) == CHOICE_ON;
}

// Where a ball at pixel x shows its reflection in the left or the right wall; false where it
// shows none. A place left of the screen (-1 included) is still a place: the picture is clipped.
static bool left_reflection_x(int px, int bw, int *x) {
    *x = 2 * playfield_left - px - bw + 2;
    return px < 2 * playfield_left;
}

static bool right_reflection_x(int px, int bw, int *x) {
    *x = 2 * playfield_right - px - bw - 2;
    return px > playfield_right - playfield_left - bw;
}

// Puts the wall strips back from the background where a ball drawn at (px, py) showed in them.
static void restore_wall_strips(int px, int py, int bw, int bh) {
    if (!background_bitmap || !screen_image) {
        return;
    }
    const int strip = playfield_left + 1;
    int rx = 0;
    if (left_reflection_x(px, bw, &rx)) {
        blit(background_bitmap, screen_image, 0, py, 0, py, strip, bh);
        mark_dirty(0, py, strip - 1, py + bh - 1);
    }
    if (right_reflection_x(px, bw, &rx)) {
        blit(background_bitmap, screen_image, playfield_right, py, playfield_right, py, strip, bh);
        mark_dirty(playfield_right, py, playfield_right + strip - 1, py + bh - 1);
    }
}

// The ball's picture, then the wall strips where it showed its reflections.
static void erase_drawn_ball(DrawnSprite &d, bool reflections) {
    if (d.x == -1 || !d.save_under) {
        d.x = d.y = -1;
        return;
    }
    const int x = fix_to_int(d.x);
    const int y = fix_to_int(d.y);
    erase_drawn(d);
    if (reflections) {
        restore_wall_strips(x, y, d.w, d.h);
    }
}

void erase_balls() {
    if (!screen_image) {
        return;
    }
    const bool reflections = reflections_on();
    for (DrawnSprite &d : play_drawing.balls) {
        erase_drawn_ball(d, reflections);
    }
}

void save_under_balls() {
    if (!screen_image) {
        return;
    }
    for (Ball &b : play.balls) {
        if (b.active == 0 || !save_under_of(b)) {
            continue;
        }
        DrawnSprite &d = drawn_of(b);
        d.w = ball_pic_w[b.ball_look];
        d.h = ball_pic_h[b.ball_look];
        blit(screen_image, d.save_under, fix_to_int(b.x), fix_to_int(b.y), 0, 0, d.w, d.h);
    }
}

void draw_ball_reflections() {
    if (!screen_image) {
        return;
    }
    for (const Ball &b : play.balls) {
        BITMAP *pic = ball_gfx[b.ball_look];
        if (b.active == 0 || !pic) {
            continue;
        }
        const int bw = ball_pic_w[b.ball_look];
        const int bh = ball_pic_h[b.ball_look];
        const int px = fix_to_int(b.x);
        const int py = fix_to_int(b.y);
        int lx = 0;
        if (left_reflection_x(px, bw, &lx)) {
            trans_masked_blit(pic, screen_image, 0, 0, lx, py, bw, bh, 126);
            mark_dirty(lx, py, lx + bw - 1, py + bh - 1);
        }
        int rx = 0;
        if (right_reflection_x(px, bw, &rx)) {
            trans_masked_blit(pic, screen_image, 0, 0, rx, py, bw, bh, 126);
            mark_dirty(rx, py, rx + bw - 1, py + bh - 1);
        }
    }
}

void draw_balls() {
    if (!screen_image) {
        return;
    }
    for (const Ball &b : play.balls) {
        if (b.active == 0) {
            continue;
        }
        BITMAP *pic = ball_gfx[b.ball_look];
        const int bw = ball_pic_w[b.ball_look];
        const int bh = ball_pic_h[b.ball_look];
        const int px = fix_to_int(b.x);
        const int py = fix_to_int(b.y);
        if (pic) {
            if (play.fade_active) {
                trans_masked_blit(pic, screen_image, 0, 0, px, py, bw, bh, 255 - play.fade_step);
            } else {
                masked_blit(pic, screen_image, 0, 0, px, py, bw, bh);
            }
            mark_dirty(px, py, px + bw - 1, py + bh - 1);
        }
        drawn_of(b).x = b.x;
        drawn_of(b).y = b.y;
    }
}
