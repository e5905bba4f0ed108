// Brick drawing: bevels, icons, shadows and the animation of hit and destroyed cells.
#include <gtest/gtest.h>

#include <allegro.h>

#include "boards/brick_draw.h"
#include "boards/brick_grid.h"
#include "frame/display.h"
#include "frame/options.h"
#include "tests/boards/boards_fixture.h"

namespace {

// The three colours differ, so a pixel read back tells which bitmap it came from. SetUp paints
// both the screen and the clean copy BOARD, so a test that must tell those two apart paints CLEAN
// itself.
constexpr uint32_t BOARD = 0x406080;      // the board picture under every brick
constexpr uint32_t BACKGROUND = 0x808080; // the bare background
constexpr uint32_t CLEAN = 0x205070;      // the clean copy where a test sets it apart

int channel(uint32_t p, int shift) {
    return int((p >> shift) & 0xFF);
}
int clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
// Adds the same amount to red, green and blue, clamping each so that none spills into its
// neighbour. shifted(BOARD, 64) is 0x80A0C0; shifted(BOARD, -96) is 0x000020, because red and
// green stop at 0.
uint32_t shifted(uint32_t p, int by) {
    return uint32_t(clamp(channel(p, 16) + by) << 16 | clamp(channel(p, 8) + by) << 8 |
                    clamp(channel(p, 0) + by));
}

// The drawing code works on global bitmaps and the global board_grid, so SetUp puts them into a
// known state before each test. A test then sets cell types, timers or options, calls draw_brick
// or animate_bricks, and compares pixels of screen_image with colours worked out by shifted().
class BrickDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_open_display(640, 480);
        build_option_table();
        clear_brick_grid(board_grid);
        forget_painted_cells();
        clear_to_color(screen_image, BOARD);
        clear_to_color(clean_copy, BOARD);
        clear_to_color(background_bitmap, BACKGROUND);
        // At 640 wide this makes an icon 32 x 20 pixels. The tests below use 32 and 20 directly as
        // column and row offsets into the sheet, so they depend on these two values.
        brick_icon_w = 640 / 20;
        brick_icon_h = 640 / 32;
        // The sheet holds 12 columns and 2 rows of icons, 384 x 40 pixels. The static pointer
        // keeps it from one test to the next, so it is created once and must be cleared each time,
        // since tests paint their own marks into it.
        if (!icons) {
            icons = create_bitmap_ex(32, 12 * brick_icon_w, 2 * brick_icon_h);
        }
        clear_to_color(icons, 0);
        brick_icons = icons;
        explosive_brick_strip = nullptr;
    }
    // Just the global pointer is dropped; the bitmap stays in the static member for the next test.
    void TearDown() override { brick_icons = nullptr; }
    uint32_t px(int x, int y) { return fixture_pixel(screen_image, x, y); }
    static BITMAP *icons;
};
BITMAP *BrickDrawTest::icons = nullptr;

// With the edges option at 1, each ring of a Hard brick adds 64 on the top and left sides and
// takes 64 on the bottom and right. The third pixel in from each side must be BOARD again, which
// fixes the width at two.
TEST_F(BrickDrawTest, HardBrickAt640HasTwoRingsOf64) {
    set_option_value(OPT_BRICK_EDGES, 1);
    EXPECT_EQ(brick_bevel_rings(BRICK_HARD, 640), 2);
    board_grid.cell(3, 2).type = BRICK_HARD;
    draw_brick(board_grid, 3, 2, 0);
    const CellRect c = brick_cell_rect(3, 2);
    const int L = c.left, T = c.top, R = c.right, B = c.bottom;
    EXPECT_EQ(px(L + 5, T), shifted(BOARD, 64));
    EXPECT_EQ(px(L + 5, T + 1), shifted(BOARD, 64));
    EXPECT_EQ(px(L + 5, T + 2), BOARD);
    EXPECT_EQ(px(L, T + 5), shifted(BOARD, 64));
    EXPECT_EQ(px(L + 1, T + 5), shifted(BOARD, 64));
    EXPECT_EQ(px(L + 2, T + 5), BOARD);
    EXPECT_EQ(px(R - 1, T + 5), shifted(BOARD, -64));
    EXPECT_EQ(px(R - 2, T + 5), shifted(BOARD, -64));
    EXPECT_EQ(px(R - 3, T + 5), BOARD);
    EXPECT_EQ(px(L + 5, B - 1), shifted(BOARD, -64));
    EXPECT_EQ(px(L + 5, B - 2), shifted(BOARD, -64));
    EXPECT_EQ(px(L + 5, B - 3), BOARD);
    // Top-left only brightened; top-right and bottom-left brightened and darkened; bottom-right darkened.
    EXPECT_EQ(px(L, T), shifted(BOARD, 64));
    // Adding 64 and taking it away gives BOARD back exactly because no channel clamps on the way:
    // the highest, 0x80, reaches 0xC0, and the lowest, 0x40, can fall no further than 0.
    EXPECT_EQ(px(R - 1, T), BOARD);
    EXPECT_EQ(px(L, B - 1), BOARD);
    EXPECT_EQ(px(R - 1, B - 1), shifted(BOARD, -64));
    // Nothing outside the cell.
    EXPECT_EQ(px(L - 1, T + 5), BOARD);
    EXPECT_EQ(px(R, T + 5), BOARD);
    EXPECT_EQ(px(L + 5, T - 1), BOARD);
    EXPECT_EQ(px(L + 5, B), BOARD);
}

TEST_F(BrickDrawTest, IndestHasSevenGreyRingsFadingBy18) {
    set_option_value(OPT_BRICK_EDGES, 1);
    EXPECT_EQ(brick_bevel_rings(BRICK_INDEST, 640), 7);
    board_grid.cell(0, 0).type = BRICK_INDEST;
    draw_brick(board_grid, 0, 0, 0);
    const CellRect c = brick_cell_rect(0, 0);
    for (int i = 0; i < 7; i++) {
        // The amounts run 128, 110, 92, 74, 56, 38, 20 from the outside in. Column 15 lies further
        // from both sides than seven rings reach, so the top and bottom rings are measured alone.
        // The outermost dark ring clamps: 0x6F is 111, and 111 - 128 gives 0.
        const int a = 128 - 18 * i;
        EXPECT_EQ(px(c.left + 15, c.top + i), shifted(0x6F6F6F, a)) << i;
        EXPECT_EQ(px(c.left + 15, c.bottom - 1 - i), shifted(0x6F6F6F, -a)) << i;
    }
    EXPECT_EQ(px(c.left + 15, c.top + 7), 0x6F6F6Fu);
    EXPECT_EQ(px(c.left + 15, c.bottom - 8), 0x6F6F6Fu);
}

TEST_F(BrickDrawTest, BrickEdgesOptionScalesTheRing) {
    // A Normal brick has one ring of 96 at 640 wide.
    struct Case {
        int option, amount;
    };
    // Option 0 doubles the normal 96, 2 halves it and 3 removes the bevel. At 192 every channel of
    // BOARD clamps, so the top row is expected white and the bottom row black.
    const Case cases[] = {{0, 192}, {1, 96}, {2, 48}, {3, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.option);
        // Each pass starts from plain BOARD again, so its ring is not measured on top of the one
        // before.
        clear_to_color(screen_image, BOARD);
        set_option_value(OPT_BRICK_EDGES, k.option);
        board_grid.cell(4, 4).type = BRICK_NORMAL;
        draw_brick(board_grid, 4, 4, 0);
        const CellRect c = brick_cell_rect(4, 4);
        EXPECT_EQ(px(c.left + 5, c.top), shifted(BOARD, k.amount));
        EXPECT_EQ(px(c.left + 5, c.bottom - 1), shifted(BOARD, -k.amount));
        EXPECT_EQ(px(c.left + 5, c.top + 1), BOARD);
    }
}

TEST_F(BrickDrawTest, EmptyCellShowsBackgroundWithEachNeighboursShadow) {
    // Quadrants of cell (5, 5) split at half a cell height from its top-left corner.
    const int c = 5, r = 5;
    const CellRect rect = brick_cell_rect(c, r);
    // Cell corners and brick_h are 16.16 fixed point, hence the shift. Half the height is used
    // across as well as down: for a cell of 32 x 20 the split is 10 pixels in both directions,
    // leaving a top-right part of 22 x 10.
    const int sx = (rect.x0 + brick_h / 2) >> 16;
    const int sy = (rect.y0 + brick_h / 2) >> 16;
    struct Case {
        bool up, left, up_left;
        int shadows, strength;
    };
    // The first three cases let one neighbour at a time cast a shadow, which ties each quadrant to
    // its neighbour. The next three step the option through weaker shadows, and the last has no
    // caster. A strength of 128 turns BACKGROUND black, as 0x80 is 128.
    const Case cases[] = {
        {true, false, false, 0, 128}, {false, true, false, 0, 128}, {false, false, true, 0, 128},
        {true, true, true, 1, 64},    {true, true, true, 2, 32},    {true, true, true, 3, 0},
        {false, false, false, 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.up << k.left << k.up_left << " shadows " << k.shadows);
        clear_brick_grid(board_grid);
        clear_to_color(screen_image, BOARD);
        set_option_value(OPT_SHADOWS, k.shadows);
        // A neighbour that should cast nothing still gets a type: BRICK_INV, BRICK_SILVER_OFF and
        // BRICK_BACK must all leave the empty cell bright.
        board_grid.cell(c, r - 1).type = k.up ? BRICK_NORMAL : BRICK_INV;
        board_grid.cell(c - 1, r).type = k.left ? BRICK_HARD : BRICK_SILVER_OFF;
        board_grid.cell(c - 1, r - 1).type = k.up_left ? BRICK_INDEST : BRICK_BACK;
        draw_brick(board_grid, c, r, 0);
        for (int y = rect.top; y < rect.bottom; y++) {
            for (int x = rect.left; x < rect.right; x++) {
                // The bottom-right quadrant matches none of the branches and stays false, since no
                // neighbour shades it.
                bool dark = false;
                if (x >= sx && y < sy) {
                    dark = k.up;
                } else if (x < sx && y >= sy) {
                    dark = k.left;
                } else if (x < sx && y < sy) {
                    dark = k.up_left;
                }
                // An assertion that ends the test at the first wrong pixel, instead of one failure
                // for each pixel of the cell.
                ASSERT_EQ(px(x, y), dark ? shifted(BACKGROUND, -k.strength) : BACKGROUND) << x << "," << y;
            }
        }
    }
}

TEST_F(BrickDrawTest, RevealedBrickIsDrawnOverTheBareBackground) {
    // A white shape in the middle of icon (8, row 1).
    BITMAP *icons_sheet = brick_icons;
    // The shape is blue in the sheet and expected white on the screen, while the black around it
    // must let the background through. Icon (8, row 1) starts at sheet (256, 20), so the middle of
    // the shape, (267, 26), lands on cell pixel (11, 6).
    rectfill(icons_sheet, 8 * 32 + 10, 20 + 5, 8 * 32 + 12, 20 + 7, 0x0000FF);
    board_grid.cell(2, 3).type = BRICK_REVEALED;
    draw_brick(board_grid, 2, 3, 1);
    const CellRect c = brick_cell_rect(2, 3);
    // The icon is as large as the cell at 640 wide and centred on it.
    EXPECT_EQ(px(c.left + 11, c.top + 6), 0xFFFFFFu);
    EXPECT_EQ(px(c.left, c.top), BACKGROUND);
    EXPECT_EQ(px(c.left + 20, c.top + 15), BACKGROUND);
    EXPECT_EQ(px(c.right - 1, c.bottom - 1), BACKGROUND);
}

TEST_F(BrickDrawTest, EachSpecialBrickShowsItsIconBeforeOrAfterTheBevelMaskedOrCopied) {
    // At 640 wide an icon is as large as the cell, so its top row lies under the bevel's top
    // ring: an icon drawn before the bevel comes out brightened by 96 there. Every icon is
    // magenta but for two marks, one in the top row and one in the middle.
    set_option_value(OPT_BRICK_EDGES, 1);
    struct Case {
        int type, k, row;
        bool before, masked;
    };
    const Case cases[] = {
        {BRICK_UP, 0, 0, true, true},          {BRICK_RIGHT, 1, 0, true, true},
        {BRICK_DOWN, 2, 0, true, true},        {BRICK_LEFT, 3, 0, true, true},
        {BRICK_MYSTERY, 4, 0, true, true},     {BRICK_DIAMOND, 5, 0, false, true},
        {BRICK_RAIN, 6, 0, false, true},       {BRICK_4BALL, 7, 0, false, true},
        {BRICK_XFIRE, 8, 0, false, true},      {BRICK_YFIRE, 9, 0, false, true},
        {BRICK_KEY, 10, 0, false, true},       {BRICK_LOCK, 11, 0, false, false},
        {BRICK_SLOW, 6, 1, false, false},      {BRICK_FAST, 7, 1, false, false},
        {BRICK_SILVER_OFF, 1, 1, false, true}, {BRICK_GOLD_WHITE, 5, 1, false, true},
    };
    // Column sets red and row sets green, so a mark names its icon. The values leave room for the
    // bevel: the largest red, 100 + 44, plus 96 is 240, so a brightened mark never clamps.
    // BRICK_LEFT, column 3, goes from (112, 100, 120) to (208, 196, 216).
    const auto mark = [](int k, int row) {
        return uint32_t((100 + 4 * k) << 16 | (100 + 40 * row) << 8 | 120);
    };
    clear_to_color(brick_icons, 0xFF00FF);
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 12; k++) {
            putpixel(brick_icons, k * 32 + 5, row * 20, int(mark(k, row)));
            putpixel(brick_icons, k * 32 + 16, row * 20 + 10, int(mark(k, row)));
        }
    }
    for (const Case &k : cases) {
        SCOPED_TRACE(k.type);
        clear_brick_grid(board_grid);
        clear_to_color(screen_image, BOARD);
        board_grid.cell(7, 7).type = int8_t(k.type);
        draw_brick(board_grid, 7, 7, 0);
        const CellRect c = brick_cell_rect(7, 7);
        const bool star = brick_is_star(k.type);
        // The middle mark lies inside the ring and keeps its colour whatever the drawing order, so
        // it checks the choice of icon alone. The top-row mark below then shows the order.
        EXPECT_EQ(px(c.left + 16, c.top + 10), mark(k.k, k.row));
        EXPECT_EQ(px(c.left + 5, c.top), k.before ? shifted(mark(k.k, k.row), 96) : mark(k.k, k.row));
        // An icon pixel that is magenta: left out, or copied as it is.
        const uint32_t under = star ? BACKGROUND : BOARD;
        EXPECT_EQ(px(c.left + 20, c.top + 14), k.masked ? under : 0xFF00FFu);
    }
    // A smaller icon shows that LOCK fills the whole cell with grey after the bevel.
    brick_icon_w = 16;
    brick_icon_h = 10;
    clear_brick_grid(board_grid);
    board_grid.cell(7, 7).type = BRICK_LOCK;
    draw_brick(board_grid, 7, 7, 0);
    const CellRect c = brick_cell_rect(7, 7);
    EXPECT_EQ(px(c.left + 2, c.top), 0x6F6F6Fu);
    EXPECT_EQ(px(c.right - 1, c.bottom - 1), 0x6F6F6Fu);
}

TEST_F(BrickDrawTest, ExplosiveBrickShowsTheStripsFirstFrame) {
    // The strip is larger than a cell, so the BOARD pixel just right of the cell shows that
    // drawing stops at the cell's edge.
    BITMAP *strip = create_bitmap_ex(32, 200, 40);
    clear_to_color(strip, 0x00FF00);
    explosive_brick_strip = strip;
    board_grid.cell(6, 6).type = BRICK_EXPL;
    draw_brick(board_grid, 6, 6, 0);
    const CellRect c = brick_cell_rect(6, 6);
    EXPECT_EQ(px(c.left, c.top), 0x00FF00u);
    EXPECT_EQ(px(c.right - 1, c.bottom - 1), 0x00FF00u);
    EXPECT_EQ(px(c.right, c.top), BOARD);
    // The global is cleared before the bitmap is destroyed, so it never points at freed memory.
    explosive_brick_strip = nullptr;
    destroy_bitmap(strip);
}

TEST_F(BrickDrawTest, BlastCellFlashesWarmThenOpensFromTheCentre) {
    const int c = 8, r = 4;
    const CellRect rect = brick_cell_rect(c, r);
    // The hit operation has already put the empty cell into the clean copy.
    rectfill(clean_copy, rect.left, rect.top, rect.right, rect.bottom - 1, CLEAN);
    BrickCell &cell = board_grid.cell(c, r);
    cell.type = BRICK_BACK;
    cell.hit_type = BRICK_DYING;
    cell.timer = 8;
    drawn_timer_of(c, r) = 0;
    animate_bricks(board_grid);
    // The flash adds 64 to red and green and takes 64 from blue, turning 0x406080 into 0x80A040.
    const uint32_t warm = uint32_t((0x40 + 64) << 16 | (0x60 + 64) << 8 | (0x80 - 64));
    EXPECT_EQ(px(rect.left + 3, rect.top + 3), warm);
    EXPECT_EQ(drawn_timer_of(c, r), 8);

    // Pixels outside the hole must still equal warm after this second call, so the flash is
    // applied once and not again at each step.
    cell.timer = 40;
    animate_bricks(board_grid);
    // The hole is 2 * bw * 40 / 240 by 2 * bh * 40 / 240 around the centre.
    const int cx = rect.left + 16, cy = rect.top + 10;
    EXPECT_EQ(px(cx, cy), CLEAN);
    EXPECT_EQ(px(cx - 6, cy), CLEAN);
    EXPECT_EQ(px(cx - 7, cy), warm);
    EXPECT_EQ(px(cx + 4, cy), CLEAN);
    EXPECT_EQ(px(cx + 5, cy), warm);
    EXPECT_EQ(px(cx, cy - 4), CLEAN);
    EXPECT_EQ(px(cx, cy - 5), warm);
    EXPECT_EQ(px(cx, cy + 2), CLEAN);
    EXPECT_EQ(px(cx, cy + 3), warm);
    EXPECT_EQ(px(rect.left, rect.top), warm);
    EXPECT_EQ(cell.type, BRICK_BACK);
    EXPECT_EQ(cell.timer, 40);

    // Past 127 the hole fills the cell and the cell is finished.
    cell.timer = 128;
    animate_bricks(board_grid);
    for (int y = rect.top; y < rect.bottom; y++) {
        for (int x = rect.left; x < rect.right; x++) {
            ASSERT_EQ(px(x, y), CLEAN) << x << "," << y;
        }
    }
    // A timer of -2 marks a cell whose animation is over. The drawn timer takes the same value,
    // and the next call must paint nothing.
    EXPECT_EQ(cell.timer, -2);
    EXPECT_EQ(drawn_timer_of(c, r), -2);
    EXPECT_EQ(cell.hit_type, 1);
    EXPECT_EQ(cell.type, BRICK_BACK);
    // A finished cell is left alone.
    clear_to_color(screen_image, BOARD);
    animate_bricks(board_grid);
    EXPECT_EQ(px(rect.left + 3, rect.top + 3), BOARD);
}

TEST_F(BrickDrawTest, BlastFadesItsFlatNeighboursButNotOtherDyingOnes) {
    const int c = 8, r = 4;
    // Screen and clean copy now differ everywhere, so a faded neighbour can be told from an
    // untouched one.
    rectfill(clean_copy, 0, 0, 639, 479, CLEAN);
    BrickCell &cell = board_grid.cell(c, r);
    cell.type = BRICK_BACK;
    cell.hit_type = BRICK_DYING;
    cell.timer = 100;
    drawn_timer_of(c, r) = 0;
    board_grid.cell(c + 1, r).type = BRICK_BACK;
    board_grid.cell(c, r + 1).type = BRICK_NORMAL;
    // Just hit_type is set; the dying mark is what has to keep the neighbouring blast from fading
    // this cell.
    board_grid.cell(c + 1, r + 1).hit_type = BRICK_DYING;
    animate_bricks(board_grid);
    const CellRect right = brick_cell_rect(c + 1, r);
    const CellRect below = brick_cell_rect(c, r + 1);
    const CellRect diag = brick_cell_rect(c + 1, r + 1);
    EXPECT_EQ(px(right.left + 4, right.top + 4), CLEAN);
    EXPECT_EQ(px(below.left + 4, below.top + 4), BOARD);
    EXPECT_EQ(px(diag.left + 4, diag.top + 4), BOARD);
}

TEST_F(BrickDrawTest, HitFlashBrightensByEightPerTickAndFadeIsLimitedByTheTicks) {
    const int c = 1, r = 1;
    const CellRect rect = brick_cell_rect(c, r);
    rectfill(clean_copy, rect.left, rect.top, rect.right - 1, rect.bottom - 1, CLEAN);
    BrickCell &cell = board_grid.cell(c, r);
    cell.type = BRICK_BACK;
    cell.hit_type = BRICK_NORMAL;
    cell.timer = 3;
    drawn_timer_of(c, r) = 0;
    animate_bricks(board_grid);
    // Three ticks at 8 each make 24.
    EXPECT_EQ(px(rect.left, rect.top), shifted(BOARD, 24));
    // From 32 ticks on the cell moves towards the clean copy by 4 per tick and channel.
    clear_to_color(screen_image, BOARD);
    cell.timer = 40;
    // Five ticks have passed since the last drawing, so a channel may move by at most 20. Red is
    // 32 away from the clean copy and moves the full 20; green and blue are 16 away and stop on
    // reaching it.
    drawn_timer_of(c, r) = 35;
    animate_bricks(board_grid);
    const uint32_t p = px(rect.left + 2, rect.top + 2);
    EXPECT_EQ(channel(p, 16), 0x40 - 20);
    EXPECT_EQ(channel(p, 8), 0x60 - 16); // reaches 0x50
    EXPECT_EQ(channel(p, 0), 0x80 - 16); // reaches 0x70
    EXPECT_EQ(drawn_timer_of(c, r), 40);
}

TEST_F(BrickDrawTest, LitStarIsPaintedOnceAndItsTimerEnded) {
    // Icon (2, row 1) becomes magenta with a yellow spot at (8, 8). The spot must appear in the
    // cell, and the magenta must be left out so that the background shows.
    rectfill(brick_icons, 2 * 32, 20, 3 * 32 - 1, 39, 0xFF00FF);
    rectfill(brick_icons, 2 * 32 + 8, 28, 2 * 32 + 9, 29, 0xFFFF00);
    BrickCell &cell = board_grid.cell(2, 2);
    cell.type = BRICK_SILVER_ON;
    cell.timer = 0;
    // A drawn timer different from the cell's timer makes the cell due for painting. The star
    // needs no further steps, so its timer goes straight to -2.
    drawn_timer_of(2, 2) = -1;
    animate_bricks(board_grid);
    const CellRect rect = brick_cell_rect(2, 2);
    EXPECT_EQ(cell.timer, -2);
    EXPECT_EQ(px(rect.left + 8, rect.top + 8), 0xFFFF00u);
    EXPECT_EQ(px(rect.left, rect.top), BACKGROUND);
}

// The indices are the first ones outside the grid: -1 on the left, NUM_BRICKS_Y below and
// NUM_BRICKS_X on the right. The calls must return without drawing.
TEST_F(BrickDrawTest, CellsOutsideTheGridAreIgnored) {
    draw_brick(board_grid, -1, 0, 1);
    draw_brick(board_grid, 0, NUM_BRICKS_Y, 1);
    draw_cell_background(board_grid, NUM_BRICKS_X, 0, screen_image, 128);
    EXPECT_EQ(px(20, 20), BOARD);
}

} // namespace
