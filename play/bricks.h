// The brick grid as gameplay sees it: grid lookups, cell centres, the type table and the hit state.
#pragma once

#include <cstdint>

#include "boards/grid.h"
#include "boards/brick_grid.h"
#include "play/play_state.h"

// A cell of the grid in play.
inline BrickCell &brick_cell(int column, int row) {
    return play.grid.cell(column, row);
}


// Column of pixel x: ((x - playfield_left) * 65536) / bw. A column outside 0..18 is an internal
// error that ends the program; callers clamp x into the playfield first.
int brick_column(int x);
// Row of pixel y, clamped to 0..23.
int brick_row(int y);

// Number of cells whose type is t.
int count_cells_of_type(int t);

// Centre of a cell in 16.16, where things launched from a brick start.
int32_t brick_centre_x(int c);
int32_t brick_centre_y(int r);

// One row of the brick-type table. `label2` is the second line some editor labels carry.
struct BrickTypeInfo {
    int code;
    const char *name;
    const char *label;
    const char *label2;
};
extern const BrickTypeInfo brick_types[];
extern const int brick_type_count;
// The table row of a code, or none for an unused code.
const BrickTypeInfo *brick_type_info(int code);
