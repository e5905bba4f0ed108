// The bullets on the screen image: erase from the save-unders, save, draw.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "play/play.h"
#include "saf/saf.h"

void erase_bullet(Bullet &b) {
    if (b.drawn_x != -1) {
        restore_under(save_under_of(b), fix_to_int(b.drawn_x), fix_to_int(b.drawn_y), bullet_pic_w[b.kind],
                      bullet_pic_h[b.kind]);
    }
    b.drawn_x = -1;
}

void erase_bullets() {
    if (!screen_image) {
        return;
    }
    for (Bullet &b : play.bullets) {
        if (b.active && save_under_of(b)) {
            erase_bullet(b);
        }
    }
}

void save_under_bullets() {
    if (!screen_image) {
        return;
    }
    for (Bullet &b : play.bullets) {
        if (b.active && save_under_of(b)) {
            blit(screen_image, save_under_of(b), fix_to_int(b.x), fix_to_int(b.y), 0, 0, bullet_pic_w[b.kind],
                 bullet_pic_h[b.kind]);
        }
    }
}

void draw_bullets() {
    if (!screen_image) {
        return;
    }
    for (Bullet &b : play.bullets) {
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
                trans_masked_blit(pic, screen_image, 0, 0, x, y, w, h, 255 - play.fade_step);
            } else {
                masked_blit(pic, screen_image, 0, 0, x, y, w, h);
            }
            mark_dirty(x, y, x + w - 1, y + h - 1);
        }
        b.drawn_x = b.x;
        b.drawn_y = b.y;
    }
}
