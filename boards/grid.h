// The playfield geometry and the must-clear table that the board loader and the brick drawing
// need; gameplay reaches them through play/bricks.h.
#pragma once

#include <cstdint>

#include "boards/brick_grid.h"

// Highest brick type code; brick_must_clear is indexed 0 to this.
constexpr int BRICK_TYPE_MAX = 103;

// Inner edges of the side walls and the height of the status bar, in pixels.
extern int32_t playfield_left;
extern int32_t playfield_right;
extern int32_t playfield_top;
// Column width and row height of the grid, and the column width used for cell centres (16.16).
extern int32_t brick_w;
extern int32_t brick_h;
extern int32_t brick_wc;

// 1 for the types that must be destroyed to finish a board.
extern int32_t brick_must_clear[BRICK_TYPE_MAX + 1];

// Sets the geometry above for a screen `w` wide with playing height `hc`.
void board_set_geometry(int w, int hc);
// Fills brick_must_clear: 1 for Normal, Hard, D-Hard and Expl, 0 for every other code.
void fill_brick_must_clear();

// Returns the number of cells that must be cleared, and sets the grid's four other counters.
int32_t count_bricks(BrickGrid &grid);

// Stars (19 to 24) are never solid.
inline bool brick_is_star(int type) {
    return type >= BRICK_SILVER_WHITE && type <= BRICK_GOLD_WHITE;
}
// Flat cells show the background: empty, invisible and stars. Every other type is solid.
inline bool brick_is_flat(int type) {
    return type == BRICK_BACK || type == BRICK_INV || brick_is_star(type);
}
inline bool brick_must_be_cleared(int type) {
    return type >= 0 && type <= BRICK_TYPE_MAX && brick_must_clear[type] != 0;
}

// A cell's rectangle: x0, y0 in 16.16; left, top, right, bottom in pixels, right and bottom exclusive.
struct CellRect {
    int32_t x0, y0;
    int left, top, right, bottom;
};
CellRect brick_cell_rect(int c, int r);
