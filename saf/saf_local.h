// Records and helpers shared only inside saf/.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "saf/saf.h"

// area_fill.cpp
// The bounding box of the preceding flood_select; all 0 before the first one (whole clear).
extern SafRect saf_prev_rect;

// Row pointers of the library's memory bitmaps.
inline uint8_t *map_row(BITMAP *map, int y) {
    return map->line[y];
}
inline uint32_t *pixel_row(BITMAP *bmp, int y) {
    return reinterpret_cast<uint32_t *>(bmp->line[y]);
}
