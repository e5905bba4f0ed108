// Grid lookups, cell centres, the brick-type table and the brick hit state.
#include "play/bricks.h"

#include "frame/log.h"


// Converts between screen pixels and grid cells, counts cells in play.grid, and describes brick
// codes. Cell sizes are 16.16, so brick_column and brick_row scale the pixel offset by 65536
// before dividing, in 64 bits to leave room for the product. The two treat bad input differently:
// a column outside the grid is fatal, while a row is clamped to the nearest edge. The centre
// functions go the other way and return 16.16 positions.
int brick_column(int x) {
    const int64_t column = int64_t(x - playfield_left) * 65536 / brick_w;
    if (column < 0) {
        log_fatal("x < 0");
    }
    if (column >= NUM_BRICKS_X) {
        log_fatal("x >= NUM_BRICKS_X : %d", int(column));
    }
    return int(column);
}

// Row 0 starts one pixel below playfield_top. With bricks 20 pixels high, top + 20 is still row 0
// and top + 21 is row 1.
int brick_row(int y) {
    const int64_t row = int64_t(y - playfield_top - 1) * 65536 / brick_h;
    if (row < 0) {
        return 0;
    }
    if (row >= NUM_BRICKS_Y) {
        return NUM_BRICKS_Y - 1;
    }
    return int(row);
}

int count_cells_of_type(int t) {
    int n = 0;
    for (const BrickCell &cell : play.grid.cells) {
        if (cell.type == t) {
            n++;
        }
    }
    return n;
}

// The shift is done unsigned because shifting a negative signed value is not portable. With cells
// 40 pixels wide, column 2 has its centre 100 pixels right of playfield_left.
int32_t brick_centre_x(int c) {
    return int32_t(uint32_t(playfield_left) << 16) + c * brick_wc + brick_wc / 2;
}

int32_t brick_centre_y(int r) {
    return int32_t(uint32_t(playfield_top) << 16) + r * brick_h + brick_h / 2;
}

// Found by the code in each row, not by position, so the order of rows does not matter to
// brick_type_info.
const BrickTypeInfo brick_types[] = {
    {BRICK_BACK, "BRICK_BACK", "Back", ""},
    {BRICK_NORMAL, "BRICK_NORMAL", "Normal", ""},
    {BRICK_HARD, "BRICK_HARD", "Hard", ""},
    {BRICK_DHARD, "BRICK_DHARD", "D-Hard", ""},
    {BRICK_INDEST, "BRICK_INDEST", "Indest", ""},
    {BRICK_INV, "BRICK_INV", "Inv", ""},
    {BRICK_EXPL, "BRICK_EXPL", "Expl", ""},
    {BRICK_UP, "BRICK_UP", "Up", ""},
    {BRICK_RIGHT, "BRICK_RIGHT", "Right", ""},
    {BRICK_DOWN, "BRICK_DOWN", "Down", ""},
    {BRICK_LEFT, "BRICK_LEFT", "Left", ""},
    {BRICK_DIAMOND, "BRICK_DIAMOND", "Diamond", ""},
    {BRICK_RAIN, "BRICK_RAIN", "RAIN", ""},
    {BRICK_4BALL, "BRICK_4BALL", "4BALL", ""},
    {BRICK_XFIRE, "BRICK_XFIRE", "XFIRE", ""},
    {BRICK_YFIRE, "BRICK_YFIRE", "YFIRE", ""},
    {BRICK_MYSTERY, "BRICK_MYSTERY", "?", ""},
    {BRICK_KEY, "BRICK_KEY", "KEY", ""},
    {BRICK_LOCK, "BRICK_LOCK", "LOCK", ""},
    {BRICK_SILVER_WHITE, "BRICK_SILVER_WHITE", "WHITE", "STAR"},
    {BRICK_SILVER_OFF, "BRICK_SILVER_OFF", "STAR1", "OFF"},
    {BRICK_SILVER_ON, "BRICK_SILVER_ON", "STAR1", "ON"},
    {BRICK_GOLD_OFF, "BRICK_GOLD_OFF", "STAR2", "OFF"},
    {BRICK_GOLD_ON, "BRICK_GOLD_ON", "STAR2", "ON"},
    {BRICK_GOLD_WHITE, "BRICK_GOLD_WHITE", "", ""},
    {BRICK_SLOW, "BRICK_SLOW", "SLOW", ""},
    {BRICK_FAST, "BRICK_FAST", "FAST", ""},
    {BRICK_REVEALED, "BRICK_REVEALED", "", ""},
    {BRICK_GROW_MARK, "BRICK_GROW_MARK", "", ""},
    {BRICK_DYING, "BRICK_DYING", "", ""},
    {BRICK_EXPLODING, "BRICK_EXPLODING", "", ""},
};
// Taken from the array itself, so it follows when rows are added.
const int brick_type_count = int(sizeof(brick_types) / sizeof(brick_types[0]));

// Returns null for a code without a row, so callers must test the result.
const BrickTypeInfo *brick_type_info(int code) {
    for (const BrickTypeInfo &info : brick_types) {
        if (info.code == code) {
            return &info;
        }
    }
    return nullptr;
}
