// The brick grid: geometry at every width, lookups, the must-clear table and the counters.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "frame/log.h"
#include "play/bricks.h"
#include "tests/support/test_support.h"

namespace {

// Expected layout for a playing size of w by hc pixels. left, right and top are whole pixels,
// while bw, bh and bwc are 16.16 fixed point, so 32 << 16 means 32 pixels.
struct GeometryCase {
    int w, hc;
    int left, right, top;
    int32_t bw, bh, bwc;
};

// bw = W * 65536 / 20, bh = Hc * 65536 / 24, bwc = (W - 2 * left) * 65536 / 19.
const GeometryCase geometry_cases[] = {
    {640, 480, 16, 623, 16, 32 << 16, 20 << 16, 32 << 16},
    {800, 600, 20, 779, 20, 40 << 16, 25 << 16, 40 << 16},
    {1024, 768, 26, 997, 25, 3355443, 32 << 16, 3352683},
    {1280, 960, 32, 1247, 32, 64 << 16, 40 << 16, 64 << 16},
};

TEST(BrickGeometry, EveryWidth) {
    for (const GeometryCase &g : geometry_cases) {
        SCOPED_TRACE(g.w);
        // This writes globals that the lookups read, so a test has to call it before using them
        // and cannot rely on the size an earlier test left behind.
        board_set_geometry(g.w, g.hc);
        EXPECT_EQ(playfield_left, g.left);
        // The right edge is the last pixel inside the playfield, W - left - 1: at 640 that is 640
        // - 16 - 1 = 623.
        EXPECT_EQ(playfield_right, g.right);
        EXPECT_EQ(playfield_top, g.top);
        EXPECT_EQ(brick_w, g.bw);
        EXPECT_EQ(brick_h, g.bh);
        EXPECT_EQ(brick_wc, g.bwc);
    }
}

TEST(BrickGeometry, At1024ColumnsAre51Point2AndCentresUseTheNarrowerWidth) {
    board_set_geometry(1024, 768);
    EXPECT_NEAR(brick_w / 65536.0, 51.2, 1e-4);
    EXPECT_NEAR(brick_wc / 65536.0, 51.16, 0.01);
    // Cell 18's centre stays left of the right wall because it uses bwc.
    EXPECT_LT(brick_centre_x(18) >> 16, playfield_right);
    EXPECT_EQ(brick_centre_x(0), (26 << 16) + brick_wc / 2);
    EXPECT_EQ(brick_centre_y(0), (25 << 16) + brick_h / 2);
}

TEST(BrickGeometry, ColumnLookupStaysInRangeForEveryPlayfieldX) {
    for (const GeometryCase &g : geometry_cases) {
        SCOPED_TRACE(g.w);
        board_set_geometry(g.w, g.hc);
        // Starting at 0 makes the first comparison also reject a negative column; after that,
        // columns may never step back as x grows.
        int last = 0;
        for (int x = playfield_left; x <= playfield_right; x++) {
            const int c = brick_column(x);
            ASSERT_GE(c, last);
            ASSERT_LE(c, NUM_BRICKS_X - 1);
            // The column found is the one whose cell rectangle holds x.
            const CellRect rect = brick_cell_rect(c, 0);
            // The lookup and the drawn rectangle round bw differently; they agree to a pixel.
            ASSERT_GE(x, rect.left);
            // A cell's right is its neighbour's left, so x == right is strictly one pixel outside.
            // The loose comparison allows for that rounding difference.
            ASSERT_LE(x, rect.right);
            last = c;
        }
        EXPECT_EQ(brick_column(playfield_left), 0);
        EXPECT_EQ(brick_column(playfield_right), NUM_BRICKS_X - 1);
    }
}

TEST(BrickGeometry, RowsClamp) {
    board_set_geometry(640, 480);
    EXPECT_EQ(brick_row(-100), 0);
    EXPECT_EQ(brick_row(0), 0);
    EXPECT_EQ(brick_row(17), 0);
    // Row 0's rectangle starts at playfield_top + 1 = 17 and rows are 20 high, so 37 is the top of
    // row 1. Rows beyond the grid clamp, whereas columns beyond it end the program.
    EXPECT_EQ(brick_row(37), 1);
    EXPECT_EQ(brick_row(17 + 23 * 20), 23);
    EXPECT_EQ(brick_row(5000), 23);
}

TEST(BrickGeometry, CellRectanglesTileThePlayfield) {
    for (const GeometryCase &g : geometry_cases) {
        SCOPED_TRACE(g.w);
        board_set_geometry(g.w, g.hc);
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            const CellRect a = brick_cell_rect(c, 0);
            if (c + 1 < NUM_BRICKS_X) {
                EXPECT_EQ(a.right, brick_cell_rect(c + 1, 0).left);
            } else {
                // The last column ends one past the inclusive right wall: at 640, 16 + 19 * 32 =
                // 624 = 623 + 1.
                EXPECT_EQ(a.right, playfield_right + 1);
            }
        }
        EXPECT_EQ(brick_cell_rect(0, 0).left, playfield_left);
        EXPECT_EQ(brick_cell_rect(0, 0).top, playfield_top + 1);
        EXPECT_EQ(brick_cell_rect(0, 3).bottom, brick_cell_rect(0, 4).top);
    }
}

// Runs a lookup that must end the program and returns what it wrote to the log.
std::string fatal_log_of(int x) {
    // The death test body runs in a child process, so its change of directory and geometry do not
    // reach the other tests. The log file is how its message gets back here.
    const std::string dir = test_make_temp_dir("brickcol");
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0) {
                // Stops before log_open could write log.txt into the directory the tests run from.
                // The code 3 tells this failure from 2, which means the lookup returned.
                _exit(3);
            }
            log_open("log.txt");
            board_set_geometry(640, 480);
            brick_column(x);
            _exit(2);
        },
        ::testing::ExitedWithCode(TEST_FATAL_EXIT), "");
    const std::string log = test_read_file(dir + "/log.txt");
    // rmdir removes only an empty directory, so the files go first. Removing one that was not
    // written just fails, and the result is ignored.
    std::remove((dir + "/log.txt").c_str());
    std::remove((dir + "/config.ini").c_str());
    std::remove((dir + "/config.ini.tmp").c_str());
    rmdir(dir.c_str());
    return log;
}

TEST(BrickColumnDeathTest, OutsideTheGridEndsTheProgramWithItsLine) {
    // The shutdown path writes config.ini through the library.
    test_init_allegro_memory();
    // Truncation toward zero keeps a few pixels left of the wall in column 0.
    EXPECT_NE(fatal_log_of(-100).find("x < 0\n"), std::string::npos);
    // (700 - 16) / 32 = 21.4, cut to 21. The newline in the searched text makes sure the number
    // ends there.
    EXPECT_NE(fatal_log_of(700).find("x >= NUM_BRICKS_X : 21\n"), std::string::npos);
    // 624 is the first pixel past the right wall: (624 - 16) / 32 = 19, one more than the last
    // column, 18.
    EXPECT_NE(fatal_log_of(624).find("x >= NUM_BRICKS_X : 19\n"), std::string::npos);
}

TEST(BrickColumn, TruncatesTowardZeroJustLeftOfTheWall) {
    board_set_geometry(640, 480);
    // (15 - 16) / 32 truncates to 0; rounding down would give -1 and end the program.
    EXPECT_EQ(brick_column(playfield_left - 1), 0);
}

TEST(BrickTypes, MustClearTableAndTypeTable) {
    fill_brick_must_clear();
    for (int t = 0; t <= BRICK_TYPE_MAX; t++) {
        // These are raw codes, so renumbering a type that must be cleared fails here.
        const bool clear = t == 1 || t == 2 || t == 3 || t == 6;
        EXPECT_EQ(brick_must_clear[t], clear ? 1 : 0) << t;
    }
    // Every code has a unique row; names and labels are those the editor shows.
    for (int i = 0; i < brick_type_count; i++) {
        for (int j = i + 1; j < brick_type_count; j++) {
            EXPECT_NE(brick_types[i].code, brick_types[j].code);
        }
    }
    EXPECT_EQ(brick_type_count, 31);
    EXPECT_STREQ(brick_type_info(BRICK_MYSTERY)->label, "?");
    EXPECT_STREQ(brick_type_info(BRICK_DHARD)->label, "D-Hard");
    EXPECT_STREQ(brick_type_info(BRICK_GOLD_ON)->label, "STAR2");
    EXPECT_STREQ(brick_type_info(BRICK_GOLD_ON)->label2, "ON");
    EXPECT_STREQ(brick_type_info(BRICK_EXPLODING)->name, "BRICK_EXPLODING");
    // A code without a row gives a null pointer, so a caller with an unchecked code must test the
    // result before reading a label.
    EXPECT_EQ(brick_type_info(50), nullptr);
}

TEST(BrickCounters, CountBricksSetsEveryCounter) {
    fill_brick_must_clear();
    clear_brick_grid(play.grid);
    const int8_t layout[] = {BRICK_NORMAL, BRICK_HARD,       BRICK_DHARD,     BRICK_EXPL,     BRICK_EXPL,
                             BRICK_INDEST, BRICK_INDEST,     BRICK_INDEST,    BRICK_INV,      BRICK_UP,
                             BRICK_LOCK,   BRICK_SILVER_OFF, BRICK_SILVER_ON, BRICK_GOLD_OFF, BRICK_GOLD_OFF,
                             BRICK_DYING,  BRICK_EXPLODING,  BRICK_REVEALED};
    int i = 0;
    for (int8_t t : layout) {
        // The 18 entries fill columns 0 to 17 of row 3, well away from the stray byte put in the
        // last cell.
        brick_cell(i % NUM_BRICKS_X, i / NUM_BRICKS_X + 3).type = t;
        i++;
    }
    // A byte from a file that is no brick type at all counts as nothing.
    brick_cell(18, 23).type = int8_t(-56);
    // This call also fills the counters read below, so it must come first. The 5 are NORMAL, HARD,
    // DHARD and both EXPL cells; the EXPL cells count again in explosive_count.
    EXPECT_EQ(count_bricks(play.grid), 5);
    EXPECT_EQ(play.grid.indestructible_count, 3);
    EXPECT_EQ(play.grid.explosive_count, 2);
    EXPECT_EQ(play.grid.silver_stars_unlit, 1);
    EXPECT_EQ(play.grid.gold_stars_unlit, 2);
    EXPECT_EQ(count_cells_of_type(BRICK_INDEST), 3);
    // What is left is background: 19 * 24 = 456 cells, less 18 from the layout and the one stray
    // byte.
    EXPECT_EQ(count_cells_of_type(BRICK_BACK), NUM_BRICKS_X * NUM_BRICKS_Y - int(sizeof(layout)) - 1);
}

TEST(BrickCounters, BoardOfOnlySpecialBricksHasNothingToClear) {
    fill_brick_must_clear();
    clear_brick_grid(play.grid);
    const int8_t specials[] = {BRICK_INDEST,  BRICK_INV,  BRICK_UP,    BRICK_RIGHT, BRICK_DOWN, BRICK_LEFT,
                               BRICK_DIAMOND, BRICK_RAIN, BRICK_4BALL, BRICK_KEY,   BRICK_LOCK, BRICK_SLOW};
    int i = 0;
    for (int8_t t : specials) {
        brick_cell(i, 0).type = t;
        i++;
    }
    // Zero is also what an empty grid gives, so the result alone cannot tell the two apart.
    EXPECT_EQ(count_bricks(play.grid), 0);
}

TEST(BrickGrid, IsColumnMajor) {
    clear_brick_grid(play.grid);
    brick_cell(1, 0).type = BRICK_NORMAL;
    // Cell (c, r) lies at c * NUM_BRICKS_Y + r, so the top of column 1 follows the whole of column
    // 0. By rows it would be at index 1.
    EXPECT_EQ(play.grid.cells[NUM_BRICKS_Y].type, BRICK_NORMAL);
}

} // namespace
