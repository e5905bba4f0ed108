// Editing colour keys: control colours set and cleared on the key's grid, and the key picked by
// clicking its area.
#include <allegro.h>
#include <cstdint>

#include "editor/editor_local.h"
#include "saf/saf.h"

CKey *current_ckey() {
    if (!editor.keys || editor.current_key < 1 || editor.current_key > editor.keys->count) {
        return nullptr;
    }
    return &editor.keys->key[editor.current_key];
}

int edit_control_colour(CKey *key, int c, int r, int button, int colour) {
    if (!key || !key->colours || c < 0 || c >= SAF_GRID_MAX || r < 0 || r >= SAF_GRID_MAX) {
        return 0;
    }
    uint8_t *rgb = key->colours + ckey_colour_offset(r, c);
    if (button == 1) {
        const uint8_t red = uint8_t(colour >> 16), green = uint8_t(colour >> 8), blue = uint8_t(colour);
        // A red byte of 0 marks an empty control colour.
        const uint8_t stored = red ? red : 1;
        const int wider = key->grid_w < c + 1 || key->grid_h < r + 1;
        if (!wider && rgb[0] == stored && rgb[1] == green && rgb[2] == blue) {
            return 0;
        }
        rgb[0] = stored;
        rgb[1] = green;
        rgb[2] = blue;
        key->grid_w = uint8_t(key->grid_w > c + 1 ? key->grid_w : c + 1);
        key->grid_h = uint8_t(key->grid_h > r + 1 ? key->grid_h : r + 1);
        return 1;
    }
    if (button != 2) {
        return 0;
    }
    const int was_coloured = rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0;
    rgb[0] = rgb[1] = rgb[2] = 0;
    int last_c = -1, last_r = -1;
    for (int row = 0; row < SAF_GRID_MAX; row++) {
        for (int column = 0; column < SAF_GRID_MAX; column++) {
            if (key->colours[ckey_colour_offset(row, column)] != 0) {
                last_c = column > last_c ? column : last_c;
                last_r = row > last_r ? row : last_r;
            }
        }
    }
    const int w = last_c + 1, h = last_r + 1;
    if (!was_coloured && w == key->grid_w && h == key->grid_h) {
        return 0;
    }
    key->grid_w = uint8_t(w);
    key->grid_h = uint8_t(h);
    return 1;
}

int key_at(BITMAP *map, CKeyList *keys, int x, int y) {
    if (!map || !keys || !saf_buffer || map->w > saf_buffer->w || map->h > saf_buffer->h || x < 0 || y < 0 ||
        x >= map->w || y >= map->h) {
        return 0;
    }
    constexpr int PICK_MASK = 254;
    flood_select(map, nullptr, x, y, PICK_MASK);
    // The first pixel of the area in row order that is a key's seed, found from the keys' side:
    // the key with the smallest seed inside the area, the last of equal seeds.
    int found = 0;
    int64_t found_at = 0;
    for (int k = 1; k <= keys->count; k++) {
        const int sx = keys->key[k].seed_x, sy = keys->key[k].seed_y;
        if (sx < 0 || sy < 0 || sx >= map->w || sy >= map->h || saf_buffer->line[sy][sx] != PICK_MASK) {
            continue;
        }
        const int64_t at = int64_t(sy) * map->w + sx;
        if (!found || at <= found_at) {
            found = k;
            found_at = at;
        }
    }
    return found;
}
