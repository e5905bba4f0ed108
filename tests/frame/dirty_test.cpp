// Dirty tiles: marking, and the merged copy of only the marked tiles.
#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "frame/dirty.h"
#include "frame/display.h"
#include "tests/support/test_support.h"

namespace {

struct Rect {
    int x, y, w, h;
    bool operator==(const Rect &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream &operator<<(std::ostream &os, const Rect &r) {
    return os << "(" << r.x << ", " << r.y << " " << r.w << " x " << r.h << ")";
}
std::vector<Rect> copies;
void record(int x, int y, int w, int h) {
    copies.push_back({x, y, w, h});
}

bool marked(int col, int row) {
    return dirty_tiles[col * DIRTY_ROWS + row] != 0;
}
int marked_count() {
    int n = 0;
    for (uint8_t t : dirty_tiles) {
        n += t;
    }
    return n;
}

class DirtyTest : public ::testing::Test {
  protected:
    BITMAP *source = nullptr;
    BITMAP *dest = nullptr;
    void SetUp() override {
        test_init_allegro_memory();
        // As in the 1280 x 960 mode: bars of 32 rows, so rows 33 to 927 may be copied.
        screen_w = 1280;
        playing_h = 960;
        source = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        dest = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        for (int y = 0; y < IMAGE_H; y++) {
            for (int x = 0; x < IMAGE_W; x++) {
                _putpixel32(source, x, y, 0x010000 * (x & 0xFF) + 0x100 * (y & 0xFF) + 7);
            }
        }
        clear_to_color(dest, 0);
        clear_dirty();
        copies.clear();
        dirty_copy_hook = record;
    }
    void TearDown() override {
        dirty_copy_hook = nullptr;
        destroy_bitmap(source);
        destroy_bitmap(dest);
        screen_w = 0;
        playing_h = 0;
    }
    // Pixels of dest that were copied from source.
    int copied_pixels() const {
        int n = 0;
        for (int y = 0; y < IMAGE_H; y++) {
            for (int x = 0; x < IMAGE_W; x++) {
                n += _getpixel32(dest, x, y) != 0;
            }
        }
        return n;
    }
};

TEST_F(DirtyTest, MarkingClampsToTheGrid) {
    struct Case {
        int x1, y1, x2, y2;
        int col1, row1, col2, row2;
    };
    const Case cases[] = {
        {-5, -5, 3, 3, 0, 0, 0, 0},              // truncation toward zero keeps -5 in tile 0
        {1270, 950, 1300, 1000, 79, 59, 79, 59}, // beyond the right and bottom edge
        {-100, -100, -50, -40, 0, 0, 0, 0},      // wholly outside: the nearest edge tile
        {2000, 10, 3000, 20, 79, 0, 79, 1},      // 10 / 16 = 0, 20 / 16 = 1
        {16, 16, 31, 31, 1, 1, 1, 1},            // one whole tile
        {15, 15, 16, 16, 0, 0, 1, 1},            // corners included
        {100, 200, 300, 250, 6, 12, 18, 15},
    };
    for (const Case &c : cases) {
        clear_dirty();
        mark_dirty(c.x1, c.y1, c.x2, c.y2);
        int expected = (c.col2 - c.col1 + 1) * (c.row2 - c.row1 + 1);
        EXPECT_EQ(marked_count(), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        EXPECT_TRUE(marked(c.col1, c.row1));
        EXPECT_TRUE(marked(c.col2, c.row2));
    }
    // The grid is stored column by column.
    clear_dirty();
    mark_dirty(3 * 16, 5 * 16, 3 * 16, 5 * 16);
    EXPECT_EQ(dirty_tiles[3 * 60 + 5], 1);
}

TEST_F(DirtyTest, OneSmallChangeCopiesOnlyItsTiles) {
    mark_dirty(500, 300, 510, 310); // a ball of 11 pixels: tiles 31, 18 only
    flush_dirty(source, dest);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], (Rect{496, 288, 16, 32}));
    EXPECT_EQ(copied_pixels(), 16 * 32);
    EXPECT_EQ(_getpixel32(dest, 496, 288), _getpixel32(source, 496, 288));
    EXPECT_EQ(_getpixel32(dest, 511, 319), _getpixel32(source, 511, 319));
    EXPECT_EQ(marked_count(), 0);
    // Nothing marked: nothing copied.
    flush_dirty(source, dest);
    EXPECT_EQ(copies.size(), 1u);
}

TEST_F(DirtyTest, RunsMergeAcrossARowAndDownTheRowsBelow) {
    struct Case {
        std::vector<Rect> marks; // pixel rectangles given to mark_dirty as x1, y1, x2, y2
        std::vector<Rect> expected;
    };
    const Case cases[] = {
        // Tiles 78 and 79 of a row: one 32-pixel-wide copy reaching the right edge.
        {{{1248, 400, 1279, 400}}, {{1248, 400 / 16 * 16, 32, 16}}},
        // A block over several rows is one rectangle.
        {{{100, 100, 200, 200}}, {{96, 96, 112, 112}}},
        // The row below holds only part of the run: it becomes a copy of its own.
        {{{32, 160, 95, 160}, {32, 176, 63, 176}}, {{32, 160, 64, 16}, {32, 176, 32, 16}}},
        // Two separate runs in one row.
        {{{0, 320, 15, 320}, {64, 320, 79, 336}}, {{0, 320, 16, 16}, {64, 320, 16, 32}}},
    };
    for (const Case &c : cases) {
        copies.clear();
        for (const Rect &m : c.marks) {
            mark_dirty(m.x, m.y, m.w, m.h);
        }
        int tiles = marked_count();
        flush_dirty(source, dest);
        EXPECT_EQ(copies, c.expected);
        int area = 0;
        for (const Rect &r : copies) {
            area += r.w * r.h;
        }
        EXPECT_EQ(area, tiles * 256) << "every marked tile is copied once";
        EXPECT_EQ(marked_count(), 0);
    }
}

TEST_F(DirtyTest, AFullScreenIsOneCopyAndTheBarsAreLeftAlone) {
    mark_dirty(0, 0, 1279, 959);
    flush_dirty(source, dest);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], (Rect{0, 0, 1280, 960}));
    // The copy is clipped to the rows between the two bars, 33 to 927 here.
    EXPECT_EQ(_getpixel32(dest, 10, 32), 0);
    EXPECT_EQ(_getpixel32(dest, 10, 33), _getpixel32(source, 10, 33));
    EXPECT_EQ(_getpixel32(dest, 10, 927), _getpixel32(source, 10, 927));
    EXPECT_EQ(_getpixel32(dest, 10, 928), 0);
    EXPECT_EQ(copied_pixels(), 1280 * (927 - 33 + 1));
    // And the destination's clipping is whole again afterwards.
    EXPECT_EQ(dest->ct, 0);
    EXPECT_EQ(dest->cb, IMAGE_H);
}

TEST_F(DirtyTest, ClipFollowsTheModeSize) {
    screen_w = 640; // bars of 16 rows, playing height 480: rows 17 to 463
    playing_h = 480;
    mark_dirty(0, 0, 639, 479);
    flush_dirty(source, dest);
    EXPECT_EQ(copied_pixels(), 640 * (463 - 17 + 1));
    EXPECT_EQ(_getpixel32(dest, 0, 16), 0);
    EXPECT_NE(_getpixel32(dest, 0, 17), 0);
    EXPECT_NE(_getpixel32(dest, 639, 463), 0);
    EXPECT_EQ(_getpixel32(dest, 640, 100), 0);
}

} // namespace
