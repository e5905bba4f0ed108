// The brick grid's storage.
#include "boards/brick_grid.h"

#include "saf/saf.h"

static_assert(SAFI_BRICKS_X == NUM_BRICKS_X && SAFI_BRICKS_Y == NUM_BRICKS_Y,
              "a board file's brick section is the brick grid");

BrickCell brick_grid[NUM_BRICKS_X * NUM_BRICKS_Y];

void clear_brick_grid() {
    for (BrickCell &c : brick_grid) {
        c.type = BRICK_BACK;
        c.hit_type = BRICK_BACK;
        c.timer = -1;
        c.changes = 0;
    }
}

void take_safi_bricks() {
    if (!safi_bricks_read) {
        return;
    }
    for (int i = 0; i < NUM_BRICKS_X * NUM_BRICKS_Y; i++) {
        brick_grid[i].type = safi_bricks[i];
        brick_grid[i].hit_type = safi_bricks[i];
    }
}

void give_safi_bricks() {
    for (int i = 0; i < NUM_BRICKS_X * NUM_BRICKS_Y; i++) {
        safi_bricks[i] = brick_grid[i].type;
    }
}
