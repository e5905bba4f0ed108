// Dirty tiles: the 16 x 16 tiles of screen_image that differ from the screen, and their copy.
#pragma once

#include <cstdint>

struct BITMAP;

constexpr int DIRTY_TILE = 16;
constexpr int DIRTY_COLS = 80; // 1280 / 16
constexpr int DIRTY_ROWS = 60; // 960 / 16

// One byte per tile, column by column (the 60 rows of column 0 first); 1 = must be copied.
extern uint8_t dirty_tiles[DIRTY_COLS * DIRTY_ROWS];

// Marks every tile the rectangle (x1, y1)-(x2, y2) touches, corners included, clamped to the grid.
void mark_dirty(int x1, int y1, int x2, int y2);
// Puts back what lay under a sprite: the top-left w x h of save_under onto screen_image at
// (x, y), and marks the tiles that covers dirty. Nothing without a screen image or a picture.
void restore_under(BITMAP *save_under, int x, int y, int w, int h);
// Marks every tile clean.
void clear_dirty();
// Copies the marked tiles from source to destination at the same place, merged into rectangles
// across a row and down the rows below, clipped to the rows between the status bars, and
// leaves them clean.
void flush_dirty(BITMAP *source, BITMAP *destination);

// Number of rectangles flush_dirty has copied since the program started (tests, benchmarks).
extern int64_t dirty_copy_count;
// Called with every rectangle flush_dirty copies, in pixels; none in the game (tests only).
extern void (*dirty_copy_hook)(int x, int y, int w, int h);
