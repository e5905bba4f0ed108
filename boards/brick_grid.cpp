// The brick grid's storage.
#include "boards/brick_grid.h"

#include "saf/saf.h"

// Clears the grid and moves brick types between it and the buffer safi_bricks, index for index,
// which works only while both have the same dimensions.
static_assert(SAFI_BRICKS_X == NUM_BRICKS_X && SAFI_BRICKS_Y == NUM_BRICKS_Y,
              "a board file's brick section is the brick grid");

void clear_brick_grid(BrickGrid &grid) {
    for (BrickCell &c : grid.cells) {
        c.type = BRICK_BACK;
        c.hit_type = BRICK_BACK;
        c.timer = -1;
        c.changes = 0;
    }
}

// Timers, change marks and counters keep their values, so clear the grid first for a fresh board.
void take_safi_bricks(BrickGrid &grid) {
    if (!safi_bricks_read) {
        return;
    }
    for (int i = 0; i < NUM_BRICKS_X * NUM_BRICKS_Y; i++) {
        grid.cells[i].type = safi_bricks[i];
        grid.cells[i].hit_type = safi_bricks[i];
    }
}

void give_safi_bricks(const BrickGrid &grid) {
    for (int i = 0; i < NUM_BRICKS_X * NUM_BRICKS_Y; i++) {
        safi_bricks[i] = grid.cells[i].type;
    }
}
