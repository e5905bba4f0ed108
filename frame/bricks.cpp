// The brick grid's storage.
#include "frame/bricks.h"

// One flat array; clear_brick_grid sets each cell to background with both timers -1.
BrickCell brick_grid[NUM_BRICKS_X * NUM_BRICKS_Y];

void clear_brick_grid() {
    for (BrickCell &c : brick_grid) {
        c.type = BRICK_BACK;
        c.hit_type = BRICK_BACK;
        c.timer = -1;
        c.drawn_timer = -1;
    }
}
