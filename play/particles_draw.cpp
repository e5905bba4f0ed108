// The particles on the screen image: erase, save-under and the tinted draw.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "play/play.h"
#include "saf/saf.h"

static constexpr int32_t ITEM_BURST_COLOUR = 0xFFFF00;

void erase_particle(Particle &p) {
    if (p.drawn_x != -1) {
        restore_under(save_under_of(p), fix_to_int(p.drawn_x), fix_to_int(p.drawn_y), particle_pic_w[p.kind],
                      particle_pic_h[p.kind]);
    }
    p.drawn_x = -1;
}

void erase_particles() {
    if (!screen_image) {
        return;
    }
    const int usable = usable_particles();
    for (int i = 0; i < usable; i++) {
        Particle &p = play.particles[i];
        if (p.active && save_under_of(p)) {
            erase_particle(p);
        }
    }
}

void save_under_particles() {
    if (!screen_image) {
        return;
    }
    const int usable = usable_particles();
    for (int i = 0; i < usable; i++) {
        Particle &p = play.particles[i];
        if (p.active && save_under_of(p)) {
            blit(screen_image, save_under_of(p), fix_to_int(p.x), fix_to_int(p.y), 0, 0, particle_pic_w[p.kind],
                 particle_pic_h[p.kind]);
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
        life = life < 0 ? 0 : (life > 255 ? 255 : life);
        int32_t colour;
        if (p.kind == PARTICLE_STAR) {
            colour = ITEM_BURST_COLOUR;
        } else if (p.tint == PARTICLE_TINT_FIREBALL || p.tint == PARTICLE_TINT_COLLECT) {
            colour = colour_ramps[p.tint][life];
        } else {
            colour = p.tint & 0xFFFFFF;
        }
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
        p.drawn_x = p.x;
        p.drawn_y = p.y;
    }
}
