// Building the bat pictures and putting the bat on and off the screen image.
#include "boards/bat_gfx.h"

#include <allegro.h>
#include <cstdio>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf.h"

// Draws the bat shapes from two SAF files and moves the bat about on screen_image without
// redrawing the board behind it. Loading fills a picture, a source copy and an icon for each
// shape, plus one buffer for the pixels beneath the bat. In a frame, the old pixels are put back
// at the place noted in bat_drawing, those at the new place are saved, and the bat is drawn and
// its place noted. Saving before restoring would store the bat's own pixels as background.
BatShape bat_shapes[NUM_BAT_SHAPES];
BITMAP *bat_save_under = nullptr;
BatDrawing bat_drawing;

static constexpr int MAGENTA = 0xFF00FF;

// Class 4 and unknown classes share the default. In each row the cap is 3 pixels wider than the
// light, as 28 and 25.
BatSizeConstants bat_size_constants(int size_class) {
    switch (size_class) {
        case 1:
            return {4, 15, 12};
        case 2:
            return {5, 19, 16};
        case 3:
            return {6, 23, 20};
        default:
            return {9, 28, 25};
    }
}

static void release_bat_pictures() {
    for (BatShape &s : bat_shapes) {
        rm_destroy(s.picture);
        rm_destroy(s.source);
        rm_destroy(s.icon);
        s.picture = s.source = s.icon = nullptr;
    }
    // The shapes share a single key list, so it is freed once through shape 0 and then cleared in
    // all of them.
    if (bat_shapes[0].keys) {
        free_ckeys(bat_shapes[0].keys);
    }
    for (BatShape &s : bat_shapes) {
        s.keys = nullptr;
    }
    rm_destroy(bat_save_under);
    bat_save_under = nullptr;
}

static BITMAP *magenta_bitmap(int w, int h) {
    // Sizes below 1 become 1, so halving a picture one pixel high still gives a valid icon.
    BITMAP *b = rm_create_bitmap_ex(32, w < 1 ? 1 : w, h < 1 ? 1 : h);
    if (!b) {
        log_fatal("Can't load bat gfx!");
    }
    clear_to_color(b, MAGENTA);
    return b;
}

void load_bat_graphics() {
    release_bat_pictures();
    last_area_map = nullptr;
    last_ckeys = nullptr;
    load_safi("gfx/bat2.safi", 0, 0);
    // Only the colour keys of this file are kept; its map is destroyed. The shape comes from the
    // second file, whose own keys are freed at the end.
    CKeyList *keys = last_ckeys;
    if (last_area_map) {
        rm_destroy(last_area_map);
    }
    last_area_map = nullptr;
    last_ckeys = nullptr;

    char path[32];
    snprintf(path, sizeof(path), "gfx/bat_%d.safi", size_class());
    load_safi(path, 0, 0);
    BITMAP *map = last_area_map;
    CKeyList *own_keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    if (!map || !keys) {
        log_fatal("cannot read file: %s", map ? "gfx/bat2.safi" : path);
    }
    find_saf_areas(map, keys);

    const BatSizeConstants k = bat_size_constants(size_class());
    const int w = map->w;
    const int h = map->h;
    for (BatShape &s : bat_shapes) {
        s.normal_width = s.source_width = w;
        s.height = h;
        s.picture = magenta_bitmap(BAT_PICTURE_W, 2 * h);
        s.source = magenta_bitmap(w, 2 * h);
        draw_saf(map, s.picture, keys, 0, 0, 1);
        blit(s.picture, s.source, 0, 0, 0, 0, w, 2 * h);
        s.edge = k.edge;
        s.cap_width = k.cap_width;
        s.light_width = k.light_width;
        s.keys = keys;
        s.icon = magenta_bitmap(w / 2, h / 2);
        for (int y = 0; y < h / 2; y++) {
            for (int x = 0; x < w / 2; x++) {
                // Takes every second pixel without blending, so magenta stays exact and
                // transparent: a 120 x 24 bat gives a 60 x 12 icon, whose pixel (10, 3) comes from
                // (20, 6).
                putpixel(s.icon, x, y, getpixel(s.picture, 2 * x, 2 * y));
            }
        }
    }
    bat_save_under = magenta_bitmap(BAT_PICTURE_W, 2 * h);
    rm_destroy(map);
    if (own_keys) {
        free_ckeys(own_keys);
    }
}

void restore_under_bat(const Bat &bat) {
    if (bat_drawing.x < 0 || !bat_save_under) {
        return;
    }
    const BatShape &s = bat_shapes[bat.shape];
    // The place is that of the last drawing but the width is the bat's present one, so a new width
    // may only be set once the bat is off the image.
    restore_under(bat_save_under, bat_drawing.x, bat_drawing.y >> 16, bat.width, s.height);
}

void save_under_bat(const Bat &bat) {
    if (bat.x < 0 || !bat_save_under) {
        return;
    }
    const BatShape &s = bat_shapes[bat.shape];
    blit(screen_image, bat_save_under, bat.x, bat.y >> 16, 0, 0, bat.width, s.height);
}

void draw_bat(const Bat &bat) {
    const BatShape &s = bat_shapes[bat.shape];
    if (!s.picture) {
        return;
    }
    const int y = bat.y >> 16;
    masked_blit(s.picture, screen_image, 0, 0, bat.x, y, bat.width, s.height);
    // The corners are inclusive: a bat 120 wide at x 100 marks 100 to 219.
    mark_dirty(bat.x, y, bat.x + bat.width - 1, y + s.height - 1);
    bat_drawing.x = bat.x;
    bat_drawing.y = bat.y;
}
