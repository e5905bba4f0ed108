// A realistic board picture made in code: wavy background bands with gradients, about 450
// bricks of several shapes, and round ornaments. Shared by the pipeline tests and the benchmark.
#pragma once

#include <allegro.h>
#include <cmath>
#include <cstdint>

#include "frame/resources.h"
#include "saf/saf.h"

namespace saf_sample {
inline uint32_t mix(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

inline void set_rgb(CKey &key, int row, int column, int r, int g, int b) {
    uint8_t *p = key.colours + ckey_colour_offset(row, column);
    p[0] = uint8_t(r < 1 ? 1 : (r > 255 ? 255 : r));
    p[1] = uint8_t(g < 0 ? 0 : (g > 255 ? 255 : g));
    p[2] = uint8_t(b < 0 ? 0 : (b > 255 ? 255 : b));
}

// Binds a fresh list to the map's areas and keeps only the keys that got an area.
inline CKeyList *bind_keys(BITMAP *map) {
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    for (int i = 0; i < SAF_MAX_KEYS; i++) {
        add_ckey(keys, 0, 0, 0x808080);
    }
    find_saf_areas(map, keys);
    int used = 1;
    while (used < keys->count && (keys->key[used + 1].seed_x != 0 || keys->key[used + 1].seed_y != 0)) {
        used++;
    }
    keys->count = used;
    return keys;
}

// Colours every key by the value and place (in 640 x 480 units) of its area.
inline void colour_keys(BITMAP *map, CKeyList *keys) {
    const int scale = map->w / 640;
    for (int k = 1; k <= keys->count; k++) {
        CKey &key = keys->key[k];
        int v = map->line[key.seed_y][key.seed_x];
        const int seed_y = key.seed_y / scale;
        uint32_t h = mix(uint32_t(k) * 2654435761u);
        bool band = v <= 1 && (seed_y < 21 || seed_y > 316);
        if (band || v == 2) {
            // Background bands and the panel: a 4 x 3 gradient from a warm to a cool side.
            key.material = MATERIAL_BACKGROUND;
            key.grid_w = 4;
            key.grid_h = 3;
            int base = 40 + seed_y / 3;
            for (int r = 0; r < 3; r++) {
                for (int c = 0; c < 4; c++) {
                    set_rgb(key, r, c, base + 50 * c + int(h % 40), 30 + 40 * r + int((h >> 8) % 60),
                            200 - 45 * c + 10 * r);
                }
            }
        } else if (v == 4 && k % 3 == 0) {
            key.material = MATERIAL_INDESTRUCTABLE;
            key.grid_w = 1;
            key.grid_h = 1;
            set_rgb(key, 0, 0, 180, 180, 190);
        } else {
            // Bricks: lit from the top left.
            key.material = uint8_t(1 + h % 3);
            key.grid_w = 2;
            key.grid_h = 2;
            int r0 = 60 + int(h % 180), g0 = 60 + int((h >> 8) % 180), b0 = 60 + int((h >> 16) % 180);
            set_rgb(key, 0, 0, r0 + 60, g0 + 60, b0 + 60);
            set_rgb(key, 0, 1, r0 + 20, g0 + 20, b0 + 20);
            set_rgb(key, 1, 0, r0 - 20, g0 - 20, b0 - 20);
            set_rgb(key, 1, 1, r0 - 50, g0 - 50, b0 - 50);
        }
    }
}

// The 640 x 480 board map; *keys gets one key per area of the map as the game binds them
// after doubling it to 1280 x 960 (doubling can move an area's first pixel to a later row).
inline BITMAP *make_board(CKeyList **keys) {
    BITMAP *map = create_bitmap_ex(8, 640, 480);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            double f = y + 40 + 18 * std::sin(x / 53.0) + 10 * std::sin(x / 17.0 + y / 40.0);
            map->line[y][x] = uint8_t((int(f) / 70) & 1);
        }
    }
    // The bricks sit on a panel of their own, so that the wavy bands never squeeze a thin
    // strip between a brick and a band (such strips break apart when the map is doubled).
    rectfill(map, 14, 21, 625, 316, 2);
    rectfill(map, 12, 23, 627, 314, 2);
    const int brick_values[4] = {0, 3, 1, 4};
    for (int r = 0; r < 24; r++) {
        for (int c = 0; c < 19; c++) {
            if ((c * 7 + r * 3) % 23 == 0) {
                continue;
            }
            int x0 = 17 + c * 32, y0 = 25 + r * 12;
            int v = brick_values[(c + 2 * r) % 4];
            int shape = (c * 5 + r) % 6;
            if (shape == 0) {
                ellipsefill(map, x0 + 14, y0 + 4, 14, 4, v);
            } else if (shape == 1) {
                // A diamond-ended brick: steps on every side.
                int tri[6] = {x0, y0 + 4, x0 + 5, y0, x0 + 5, y0 + 9};
                polygon(map, 3, tri, v);
                rectfill(map, x0 + 5, y0, x0 + 24, y0 + 9, v);
                int tri2[6] = {x0 + 29, y0 + 4, x0 + 24, y0, x0 + 24, y0 + 9};
                polygon(map, 3, tri2, v);
            } else {
                // Chamfered corners.
                rectfill(map, x0 + 2, y0, x0 + 27, y0 + 9, v);
                rectfill(map, x0, y0 + 2, x0 + 29, y0 + 7, v);
                rectfill(map, x0 + 1, y0 + 1, x0 + 28, y0 + 8, v);
            }
        }
    }
    // Ornaments below the bricks: discs with a core.
    for (int i = 0; i < 6; i++) {
        int cx = 60 + i * 104, cy = 390 + (i % 2) * 40, rad = 30 + (i * 7) % 20;
        circlefill(map, cx, cy, rad, 2 + i % 2);
        circlefill(map, cx - rad / 4, cy - rad / 4, rad / 2, 4);
    }
    BITMAP *doubled = rm_create_bitmap_ex(8, 640, 480);
    blit(map, doubled, 0, 0, 0, 0, 640, 480);
    doubled = double_area_map(doubled, 1280, 960);
    *keys = bind_keys(doubled);
    colour_keys(doubled, *keys);
    rm_destroy(doubled);
    return map;
}

// A 640 x 480 title-like picture: big gradient areas with curved edges, drawn without doubling.
inline BITMAP *make_title(CKeyList **keys) {
    BITMAP *map = create_bitmap_ex(8, 640, 480);
    clear_bitmap(map);
    circlefill(map, 320, 520, 300, 1);
    circlefill(map, 320, 520, 200, 2);
    ellipsefill(map, 150, 120, 110, 60, 3);
    ellipsefill(map, 500, 100, 90, 50, 1);
    triangle(map, 0, 479, 200, 300, 330, 479, 4);
    *keys = bind_keys(map);
    for (int k = 1; k <= (*keys)->count; k++) {
        CKey &key = (*keys)->key[k];
        key.grid_w = 3;
        key.grid_h = 3;
        key.material = MATERIAL_NORMAL;
        for (int r = 0; r < 3; r++) {
            for (int c = 0; c < 3; c++) {
                set_rgb(key, r, c, 30 + 100 * c + 20 * k, 200 - 70 * r, 40 + 30 * k + 20 * c);
            }
        }
    }
    return map;
}
} // namespace saf_sample
