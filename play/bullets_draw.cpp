// The bullets on the screen image: erase from the save-unders, save, draw.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "play/play.h"
#include "saf/saf.h"

// Redraws the bullets in three passes per frame: erase_bullets puts back what was under each,
// save_under_bullets copies the screen at the new positions, and draw_bullets paints and records
// where. Bullets must not move between the save and the draw, or the saved patch would not match
// the painted spot. Without a screen image all three do nothing.
void erase_bullets() {
    if (!screen_image) {
        return;
    }
    for (DrawnSprite &d : play_drawing.bullets) {
        if (d.save_under) {
            erase_drawn(d);
        }
    }
}

void save_under_bullets() {
    if (!screen_image) {
        return;
    }
    for (const Bullet &b : play.bullets) {
        DrawnSprite &d = drawn_of(b);
        if (b.active && d.save_under) {
            d.w = bullet_pic_w[b.kind];
            d.h = bullet_pic_h[b.kind];
            blit(screen_image, d.save_under, fix_to_int(b.x), fix_to_int(b.y), 0, 0, d.w, d.h);
        }
    }
}

void draw_bullets() {
    if (!screen_image) {
        return;
    }
    for (const Bullet &b : play.bullets) {
        if (!b.active) {
            continue;
        }
        BITMAP *pic = bullet_gfx[b.kind];
        const int x = fix_to_int(b.x);
        const int y = fix_to_int(b.y);
        const int w = bullet_pic_w[b.kind];
        const int h = bullet_pic_h[b.kind];
        if (pic) {
            if (play.fade_active) {
                // The fade counts down the opacity: a fade_step of 55 draws the bullet at alpha
                // 200.
                trans_masked_blit(pic, screen_image, 0, 0, x, y, w, h, 255 - play.fade_step);
            } else {
                masked_blit(pic, screen_image, 0, 0, x, y, w, h);
            }
            mark_dirty(x, y, x + w - 1, y + h - 1);
        }
        drawn_of(b).x = b.x;
        drawn_of(b).y = b.y;
    }
}
