// Board loading and the board render: the board's SAF picture and brick layout, the background,
// the side borders, and the pictures the brick drawing works from.
#pragma once

#include "boards/brick_grid.h"

#include <cstdint>

struct BITMAP;
struct CKeyList;

// The board being played: its area map and colour keys, kept until the next board is loaded.
extern BITMAP *board_map;
extern CKeyList *board_keys;
// The colour keys of gfx/left_border.safi; key 1 paints both side borders.
extern CKeyList *border_keys;
// MUSIC of the board being played, -1 none.
extern int32_t board_music;

// Where the board picture's top-left corner goes in the work picture at a screen width.
struct BoardOffset {
    int x, y;
};
BoardOffset board_offset(int w);

// The entries of section BOARD_%02d that the loader and the render read.
constexpr int BOARD_NAME_SIZE = 256;
struct BoardEntry {
    int32_t num;
    int32_t music;
    char background[BOARD_NAME_SIZE];
    char background2[BOARD_NAME_SIZE];
};
// Reads the entries of board `number` from the current configuration.
BoardEntry read_board_entry(int number);
// The background file for the entry: BACKGROUND2 with plain backgrounds when it is given, else
// BACKGROUND, as "background/%s.safi". Returns 0 when the name is not a plain file name
// (it holds '/', '\' or ".."); `out` then still holds the path, for the log line.
int board_background_path(const BoardEntry &entry, int plain, char *out, int size);

// Once at start-up, after the screen mode is open: borders, playfield geometry, must-clear table.
void setup_boards();
// Loads board `board` of pack `pack` (whose settings are the current configuration) into `grid`,
// with its counters, and the board picture.
void load_board(BrickGrid &grid, int pack, int board);
// Builds board `board`'s background picture, the screen image and the clean copy, and draws every
// brick of `grid`.
void render_board(const BrickGrid &grid, int board);
// Paints both side borders into picture.
void draw_board_borders(BITMAP *picture);
