// The brick grid's storage and the brick type codes. The board loader fills the grid from a board
// file's brick section, the brick drawing shows it and gameplay plays on it; the rules on it live
// with the gameplay (play/bricks.h).
#pragma once

#include <cstdint>

constexpr int NUM_BRICKS_X = 19;
constexpr int NUM_BRICKS_Y = 24;

constexpr int8_t BRICK_BACK = 0;
constexpr int8_t BRICK_NORMAL = 1;
constexpr int8_t BRICK_HARD = 2;
constexpr int8_t BRICK_DHARD = 3;
constexpr int8_t BRICK_INDEST = 4;
constexpr int8_t BRICK_INV = 5;
constexpr int8_t BRICK_EXPL = 6;
constexpr int8_t BRICK_UP = 7;
constexpr int8_t BRICK_RIGHT = 8;
constexpr int8_t BRICK_DOWN = 9;
constexpr int8_t BRICK_LEFT = 10;
constexpr int8_t BRICK_DIAMOND = 11;
constexpr int8_t BRICK_RAIN = 12;
constexpr int8_t BRICK_4BALL = 13;
constexpr int8_t BRICK_XFIRE = 14;
constexpr int8_t BRICK_YFIRE = 15;
constexpr int8_t BRICK_MYSTERY = 16;
constexpr int8_t BRICK_KEY = 17;
constexpr int8_t BRICK_LOCK = 18;
constexpr int8_t BRICK_SILVER_WHITE = 19;
constexpr int8_t BRICK_SILVER_OFF = 20;
constexpr int8_t BRICK_SILVER_ON = 21;
constexpr int8_t BRICK_GOLD_OFF = 22;
constexpr int8_t BRICK_GOLD_ON = 23;
constexpr int8_t BRICK_GOLD_WHITE = 24;
constexpr int8_t BRICK_SLOW = 25;
constexpr int8_t BRICK_FAST = 26;
constexpr int8_t BRICK_REVEALED = 100;
constexpr int8_t BRICK_GROW_MARK = 101;
constexpr int8_t BRICK_DYING = 102;
constexpr int8_t BRICK_EXPLODING = 103;

// What the rules changed in a cell since the frame last drew it (BrickCell::changes); the brick
// drawing acts on each mark and clears it.
constexpr uint8_t CELL_TIMER_RESTARTED = 1; // a hit started the timer again, and its animation
constexpr uint8_t CELL_SHADOWS_CHANGED = 2; // the shadows it casts on its own place and on the three
                                            // cells right and below it are out of date in the clean copy
constexpr uint8_t CELL_NEEDS_SHADING = 4;   // a flat cell whose shadows on the screen image are out of date
constexpr uint8_t CELL_NEEDS_REDRAW = 8;    // the cell is to be painted anew on the screen image

struct BrickCell {
    int8_t type = BRICK_BACK;
    int8_t hit_type = BRICK_BACK;
    int32_t timer = -1;  // ticks since the last hit; -1 never hit, -2 animation finished
    uint8_t changes = 0; // CELL_ marks
};

// The bricks of a board and the counters kept beside them; a fresh one is empty. The one in play is the state of play's
// (play/play_state.h); the board loader and the brick drawing are handed the grid they work on.
struct BrickGrid {
    // Column-major: all 24 cells of column 0, then column 1, and so on.
    BrickCell cells[NUM_BRICKS_X * NUM_BRICKS_Y];
    int32_t bricks_left = 0; // cells that must still be cleared
    int32_t indestructible_count = 0;
    int32_t explosive_count = 0;
    int32_t silver_stars_unlit = 0;
    int32_t gold_stars_unlit = 0;

    BrickCell &cell(int column, int row) {
        return cells[column * NUM_BRICKS_Y + row];
    }
    const BrickCell &cell(int column, int row) const {
        return cells[column * NUM_BRICKS_Y + row];
    }
};

// Every cell type 0, hit_type 0, timer -1, no changes.
void clear_brick_grid(BrickGrid &grid);
// The brick section of the board file just read (safi_bricks) becomes every cell's type and
// hit_type; nothing changes when the file had none.
void take_safi_bricks(BrickGrid &grid);
// The grid's types become the brick section the next save writes.
void give_safi_bricks(const BrickGrid &grid);
