// Brick drawing: bevels, icons and shadows of the brick cells in the screen image, and the
// per-frame animation of hit and destroyed cells towards the clean copy.
#pragma once

#include <cstdint>

#include "boards/brick_grid.h"

struct BITMAP;

// What the brick drawing remembers of each cell: its timer when it was last painted (-1 not
// since the board was drawn, -2 its animation finished). Column-major, as the grid.
struct BrickDrawing {
    int32_t drawn_timer[NUM_BRICKS_X * NUM_BRICKS_Y];
};
extern BrickDrawing brick_drawing;

inline int32_t &drawn_timer_of(int column, int row) {
    return brick_drawing.drawn_timer[column * NUM_BRICKS_Y + row];
}
// The board was drawn anew: no cell painted since.
void forget_painted_cells();

// The icon sheet gfx/brick_icons_%d.bmp and the size of one icon (W / 20 by W / 32).
extern BITMAP *brick_icons;
extern int32_t brick_icon_w;
extern int32_t brick_icon_h;
// The explosive-brick animation strip; its top-left cell-sized rectangle is the first frame that
// a resting explosive brick shows. Set by the explosion animation's loader; none draws nothing.
extern BITMAP *explosive_brick_strip;

// Bevel of a solid type: outer amount, the amount the rings fade to, and the width factor.
struct BevelParams {
    int a0, a1, f;
};
BevelParams brick_bevel(int type);
// Number of bevel rings of a type at screen width w: (f * w) / 1024, at least 1.
int brick_bevel_rings(int type, int w);

// Loads the icon sheet of the open screen's size class; once at start-up.
void load_brick_icons();
// Paints cell (c, r) of the grid into the screen image; restore 1 first copies the cell from the
// clean copy (from the background picture for a revealed invisible brick).
void draw_brick(const BrickGrid &grid, int c, int r, int restore);
// For a flat cell: copies it from the background picture into target and darkens it where the
// neighbouring bricks' shadows fall, at strength amount (scaled by SHADOWS).
void draw_cell_background(const BrickGrid &grid, int c, int r, BITMAP *target, int amount);
// Moves every cell whose timer ran on since it was last painted; once per frame. A cell whose
// animation is over ends its hit: its timer -2, a dying or exploded cell empty.
void animate_bricks(BrickGrid &grid);
// Moves the cell's pixels in the screen image towards the clean copy by at most 4 * delta per channel.
void fade_cell_to_clean(const BrickGrid &grid, int c, int r, int delta);
// Developer builds: every cell's type and timer printed over the board.
void draw_brick_overlay(const BrickGrid &grid, BITMAP *target);
