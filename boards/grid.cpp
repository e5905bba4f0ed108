// The playfield geometry, the must-clear table and the counting of a grid's bricks.
#include "boards/grid.h"

// Derives the playfield's measures from the screen size and turns grid positions into pixel
// rectangles, and tallies a grid's bricks. The measures and the must-clear table are shared
// globals starting at 0, so board_set_geometry must run before brick_cell_rect, and
// fill_brick_must_clear before count_bricks.
int32_t playfield_left = 0;
int32_t playfield_right = 0;
int32_t playfield_top = 0;
int32_t brick_w = 0;
int32_t brick_h = 0;
int32_t brick_wc = 0;

int32_t brick_must_clear[BRICK_TYPE_MAX + 1];

void board_set_geometry(int w, int hc) {
    playfield_left = w / 40 + (w == 1024 ? 1 : 0);
    playfield_right = w - playfield_left - 1;
    // The status bar sets the same value when a game starts; the board needs it before that.
    playfield_top = w / 40;
    brick_w = int32_t((int64_t(w) << 16) / 20);
    brick_h = int32_t((int64_t(hc) << 16) / 24);
    brick_wc = int32_t((int64_t(w - 2 * playfield_left) << 16) / 19);
}

void fill_brick_must_clear() {
    for (int t = 0; t <= BRICK_TYPE_MAX; t++) {
        brick_must_clear[t] =
            (t == BRICK_NORMAL || t == BRICK_HARD || t == BRICK_DHARD || t == BRICK_EXPL) ? 1 : 0;
    }
}

// An explosive brick counts twice, as one to clear and in explosive_count. Storing the returned
// total is left to the caller.
int32_t count_bricks(BrickGrid &grid) {
    int32_t must = 0;
    int32_t indest = 0;
    int32_t expl = 0;
    int32_t silver = 0;
    int32_t gold = 0;
    for (const BrickCell &cell : grid.cells) {
        const int t = cell.type;
        if (brick_must_be_cleared(t)) {
            must++;
        }
        if (t == BRICK_INDEST) {
            indest++;
        } else if (t == BRICK_EXPL) {
            expl++;
        } else if (t == BRICK_SILVER_OFF) {
            silver++;
        } else if (t == BRICK_GOLD_OFF) {
            gold++;
        }
    }
    grid.indestructible_count = indest;
    grid.explosive_count = expl;
    grid.silver_stars_unlit = silver;
    grid.gold_stars_unlit = gold;
    return must;
}

CellRect brick_cell_rect(int c, int r) {
    CellRect rect;
    // Edges are summed in 16.16 and cut to pixels last, so each cell ends where the next begins.
    // At width 1024 a column is 51.2 pixels: column 0 is 51 wide, column 5 is 52.
    rect.x0 = int32_t(uint32_t(playfield_left) << 16) + c * brick_w;
    rect.y0 = int32_t(uint32_t(playfield_top + 1) << 16) + r * brick_h;
    rect.left = rect.x0 >> 16;
    rect.top = rect.y0 >> 16;
    rect.right = (rect.x0 + brick_w) >> 16;
    rect.bottom = (rect.y0 + brick_h) >> 16;
    return rect;
}
