// The pack-completed screen: the completed picture, the pack's name and the applause.
#include "frontend/pack_completed.h"

#include <allegro.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "boards/packs.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/resources.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

// Composes the end-of-pack picture off screen, then holds it for a fixed wait. The picture is
// drawn at its own size into screen_image and scaled into background_bitmap; the text is added
// after the scaling, so it is laid out in screen units and not stretched. The loader hands over
// its map and colour keys through last_area_map and last_ckeys: both are cleared before the load,
// so nothing stale is taken for its result, and again after it, because the map and keys are freed
// here.
static void draw_completed_picture() {
    saf_rect = SafRect{0, IMAGE_W - 1, 0, IMAGE_H - 1};
    clear_to_color(screen_image, 0);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    load_safi("gfx/completed.safi", 3, 1);
    BITMAP *map = last_area_map;
    CKeyList *keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    if (map && keys) {
        gradient_rect(screen_image, keys, 1, 0, 0);
        draw_saf(map, screen_image, keys, 0, 0, 1);
        antialias_saf(map, screen_image, 0, 0);
    }
    resize_bitmap(screen_image, background_bitmap, screen_w, playing_h);
    if (map) {
        rm_destroy(map);
    }
    free_ckeys(keys);
}

void show_pack_completed() {
    pause_music();
    // A quit already under way must survive, or the loop below would run its full wait.
    if (progress.game_state != GAME_QUIT) {
        progress.game_state = GAME_TITLE;
    }
    hide_cursor();
    if (screen_image && background_bitmap) {
        draw_completed_picture();
        draw_text(background_bitmap, "You have completed pack", layout_k(10), layout_l(28), 2, 255, 0xFFFFFF);
        const char *name = progress.pack_number >= 0 && progress.pack_number < NUM_BOARD_PACKS ? board_packs[progress.pack_number].name : "";
        draw_text_centred(background_bitmap, name, 0, layout_l(36), 0, 255, 0xFFFF00);
        menu_unclip_screen();
        BITMAP *dest = menu_screen();
        if (dest) {
            display_blit(background_bitmap, dest, 0, 0, 0, 0, screen_w, playing_h);
        }
    }
    play_sound(sound_applause, 255, 127, 1000, 0);
    timer_reset();
    while (timer_ticks(LOGIC_RATE) < PACK_COMPLETED_TICKS && progress.game_state != GAME_QUIT) {
        feed_music();
        timer_sleep(LOGIC_RATE, 1);
    }
    timer_reset();
}
