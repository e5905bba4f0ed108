// The particles on the screen image: erase, save-under and the tinted draw.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "play/play.h"
#include "saf/saf.h"

// Draws the live particles as tinted, translucent pictures and takes them off again with the
// pixels saved beneath. All erasing has to come before any saving, and all saving before any
// drawing, or old sprites would be saved as background. Erasing covers the whole pool, so pictures
// in slots that are no longer usable come off too.
static constexpr int32_t ITEM_BURST_COLOUR = 0xFFFF00;

void erase_particles() {
    if (!screen_image) {
        return;
    }
    for (DrawnSprite &d : play_drawing.particles) {
        if (d.save_under) {
            erase_drawn(d);
        }
    }
}

void save_under_particles() {
    if (!screen_image) {
        return;
    }
    const int usable = usable_particles();
    for (int i = 0; i < usable; i++) {
        const Particle &p = play.particles[i];
        DrawnSprite &d = drawn_of(p);
        if (p.active && d.save_under) {
            // The size is kept with the saved pixels because another kind may take the slot before
            // the next erase.
            d.w = particle_pic_w[p.kind];
            d.h = particle_pic_h[p.kind];
            blit(screen_image, d.save_under, fix_to_int(p.x), fix_to_int(p.y), 0, 0, d.w, d.h);
        }
    }
}

void draw_particles() {
    if (!screen_image) {
        return;
    }
    const int usable = usable_particles();
    for (int i = 0; i < usable; i++) {
        Particle &p = play.particles[i];
        if (!p.active) {
            continue;
        }
        int life = fix_to_int(p.life);
        // Held to 0..255 because it indexes a ramp of 256 entries.
        life = life < 0 ? 0 : (life > 255 ? 255 : life);
        int32_t colour;
        if (p.kind == PARTICLE_STAR) {
            colour = ITEM_BURST_COLOUR;
        } else if (p.tint == PARTICLE_TINT_FIREBALL || p.tint == PARTICLE_TINT_COLLECT) {
            colour = colour_ramps[p.tint][life];
        } else {
            // The mask turns PARTICLE_TINT_WHITE, -1, into 0xFFFFFF.
            colour = p.tint & 0xFFFFFF;
        }
        // The board's fade lowers only the opacity: life 200 at step 50 gives alpha 150 but still
        // takes ramp entry 200.
        int alpha = life - play.fade_step;
        alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
        const int x = fix_to_int(p.x);
        const int y = fix_to_int(p.y);
        const int w = particle_pic_w[p.kind];
        const int h = particle_pic_h[p.kind];
        if (particle_gfx[p.kind]) {
            tinted_blit(particle_gfx[p.kind], screen_image, 0, 0, x, y, w, h, alpha, colour);
            mark_dirty(x, y, x + w - 1, y + h - 1);
        }
        drawn_of(p).x = p.x;
        drawn_of(p).y = p.y;
    }
}
