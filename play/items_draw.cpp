// Falling items on the screen image: erase from the save-under, save, draw with their fade.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "play/play.h"
#include "saf/saf.h"

// Moves the falling items over the screen image in three passes that depend on their order: erase
// the old pictures, save the pixels under the new positions, then draw. Saving every slot before
// drawing any keeps one item's picture out of another's save-under where they overlap.
void erase_items() {
    if (!screen_image) {
        return;
    }
    // A slot freed since its last draw is erased too, so that nothing is left behind.
    for (DrawnSprite &d : play_drawing.items) {
        if (d.save_under) {
            erase_drawn(d);
        }
    }
}

void save_under_items() {
    if (!screen_image) {
        return;
    }
    const int s = item_size();
    for (const FallingItem &it : play.falling_items) {
        // The slot number comes from the item's address inside the pool, so the loop must hold a
        // reference, not a copy.
        DrawnSprite &d = drawn_of(it);
        if (it.type == -1 || !d.save_under) {
            continue;
        }
        d.w = d.h = s;
        blit(screen_image, d.save_under, fix_to_int(it.x), fix_to_int(it.y), 0, 0, s, s);
    }
}

void draw_items() {
    if (!screen_image) {
        return;
    }
    const int s = item_size();
    for (const FallingItem &it : play.falling_items) {
        if (it.type == -1 || !save_under_of(it)) {
            continue;
        }
        const int x = fix_to_int(it.x);
        const int y = fix_to_int(it.y);
        BITMAP *picture = item_table[it.type].picture;
        if (picture) {
            if (play.fade_step == 0 && it.fade == 256) {
                blit(picture, screen_image, 0, 0, x, y, s, s);
            } else {
                // The board's fade is taken off the item's own: fade 200 at step 50 gives 150, and
                // fade 40 at step 100 gives -60, held at 0.
                int alpha = it.fade - play.fade_step;
                alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
                trans_masked_blit(picture, screen_image, 0, 0, x, y, s, s, alpha);
            }
        }
        mark_dirty(x, y, x + s - 1, y + s - 1);
        drawn_of(it).x = it.x;
        drawn_of(it).y = it.y;
    }
}
