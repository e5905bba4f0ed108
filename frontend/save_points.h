// Save points: how far a player has come in a pack (a save point every five boards), its
// scrambled file, and the title page on which a game can start at one of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Save points recorded for the chosen pack, as read when it was chosen; point k is board 5 k.
extern int32_t saved_points;
// 1 from reading a pack's save file until the first board of the game has started, so that a
// game started at a save point does not announce it.
extern int32_t skip_save_screen;

// The page lists board 1 and at most nine save points.
constexpr int SAVE_ROWS_MAX = 10;

// The count held by a whole save file of `pack` read for `difficulty`, into *count. Returns 1
// when the file was sound; 0 after logging "Invalid Save file." (then *count is 0), except for
// a wrong difficulty byte, which is logged and the count used.
int save_points_decode(const uint8_t *data, size_t size, int pack, int difficulty, int *count);
// A save file holding `count`, with a new seed and new filler lengths from the generator.
void save_points_encode(int pack, int difficulty, int count, std::vector<uint8_t> *out);

// Called when a pack is chosen to play: saved_points from its file for the DIFFICULTY option,
// skip_save_screen 1. Returns saved_points.
int read_save_points(int pack);
// The save-point step's write: board_number / 5 for the pack being played, whole or not at all.
void write_save_point();

// Title page 5 and its rows (row 0 starts at board 1, row r at board 5 r).
void show_save_page();
void draw_save_row(int row, int highlighted, int to_screen);
