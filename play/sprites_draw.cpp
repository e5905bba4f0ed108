// The drawing side of the pools of play: where each sprite was last drawn and what lay under it.
#include "frame/dirty.h"
#include "frame/fixed.h"
#include "play/play.h"

PlayDrawing play_drawing;

void erase_drawn(DrawnSprite &d) {
    if (d.x == -1) {
        return;
    }
    restore_under(d.save_under, fix_to_int(d.x), fix_to_int(d.y), d.w, d.h);
    d.x = d.y = -1;
}

void forget_drawn_sprites() {
    for (DrawnSprite &d : play_drawing.balls) {
        d.x = d.y = -1;
    }
    for (DrawnSprite &d : play_drawing.items) {
        d.x = d.y = -1;
    }
    for (DrawnSprite &d : play_drawing.bullets) {
        d.x = d.y = -1;
    }
    for (DrawnSprite &d : play_drawing.particles) {
        d.x = d.y = -1;
    }
    bat_drawing.x = -1;
}
