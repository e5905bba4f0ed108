// Rendering: flat and gradient areas, the rectangle gradient, doubling, anti-aliasing, resizing.
#include <gtest/gtest.h>

#include <cstdlib>

#include "frame/display.h"
#include "frame/resources.h"
#include "tests/saf/saf_test_util.h"

namespace {
constexpr uint32_t CANVAS = 0x123456;

BITMAP *canvas(int w, int h) {
    BITMAP *b = create_bitmap_ex(32, w, h);
    clear_to_color(b, CANVAS);
    return b;
}

void set_control(CKey &key, int row, int column, int r, int g, int b) {
    uint8_t *p = key.colours + ckey_colour_offset(row, column);
    p[0] = uint8_t(r);
    p[1] = uint8_t(g);
    p[2] = uint8_t(b);
}

int red(BITMAP *b, int x, int y) {
    return int((pixel32(b, x, y) >> 16) & 0xFF);
}

// One key bound to each area of the map, in scan order.
CKeyList *keys_for(BITMAP *map, int n) {
    CKeyList *keys = create_ckeys(n);
    for (int i = 0; i < n; i++) {
        add_ckey(keys, 0, 0, 0x101010 * (i + 1));
    }
    find_saf_areas(map, keys);
    return keys;
}
} // namespace

TEST(DrawSaf, FlatKeyFillsExactlyItsArea) {
    saf_test_init();
    BITMAP *map = map_from_rows({"00000", "01110", "01000", "00000"});
    CKeyList *keys = keys_for(map, 2);
    BITMAP *out = canvas(5, 4);
    draw_saf_area(map, out, keys, 2, 0, 0);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 5; x++) {
            uint32_t want = map->line[y][x] == 1 ? 0x202020u : CANVAS;
            EXPECT_EQ(pixel32(out, x, y), want) << x << "," << y;
        }
    }
    EXPECT_EQ(saf_rect.x1, 1);
    EXPECT_EQ(saf_rect.x2, 3);
    EXPECT_EQ(saf_rect.y1, 1);
    EXPECT_EQ(saf_rect.y2, 2);
    // At an offset, and half outside the picture: clipped, nothing else changes.
    BITMAP *shifted = canvas(5, 4);
    draw_saf_area(map, shifted, keys, 2, -2, 2);
    EXPECT_EQ(pixel32(shifted, 0, 3), 0x202020u);
    EXPECT_EQ(pixel32(shifted, 1, 3), 0x202020u);
    EXPECT_EQ(pixel32(shifted, 2, 3), CANVAS);
    EXPECT_EQ(pixel32(shifted, 0, 2), CANVAS);
    draw_saf(map, shifted, keys, 1000, -1000, 0);
    draw_saf(map, shifted, keys, 3, 3, 0);
    destroy_bitmap(shifted);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(DrawSaf, KeyWithoutAreaRepaintsTheTopLeftArea) {
    saf_test_init();
    BITMAP *map = map_from_rows({"0011", "0011", "0000"});
    // Two areas but three keys: the third keeps its seed (0, 0).
    CKeyList *keys = keys_for(map, 3);
    EXPECT_EQ(keys->key[3].seed_x, 0);
    BITMAP *out = canvas(4, 3);
    draw_saf(map, out, keys, 0, 0, 0);
    EXPECT_EQ(pixel32(out, 0, 0), 0x303030u);
    EXPECT_EQ(pixel32(out, 2, 2), 0x303030u);
    EXPECT_EQ(pixel32(out, 2, 0), 0x202020u);
    // Background keys are left out when asked.
    keys->key[3].material = MATERIAL_BACKGROUND;
    keys->key[1].material = MATERIAL_BACKGROUND;
    BITMAP *board = canvas(4, 3);
    draw_saf(map, board, keys, 0, 0, 1);
    EXPECT_EQ(pixel32(board, 0, 0), CANVAS);
    EXPECT_EQ(pixel32(board, 3, 1), 0x202020u);
    // A key without colours selects but draws nothing.
    keys->key[2].grid_w = 0;
    keys->key[2].grid_h = 0;
    BITMAP *none = canvas(4, 3);
    draw_saf_area(map, none, keys, 2, 0, 0);
    EXPECT_EQ(pixel32(none, 2, 0), CANVAS);
    destroy_bitmap(none);
    destroy_bitmap(board);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(DrawSaf, TwoColumnGridIsAHorizontalGradient) {
    saf_test_init();
    BITMAP *map = map_from_rows({"0000000000", "0000000000", "0000000000"});
    CKeyList *keys = keys_for(map, 1);
    CKey &key = keys->key[1];
    key.grid_w = 2;
    key.grid_h = 1;
    set_control(key, 0, 0, 0, 200, 7);
    set_control(key, 0, 1, 100, 100, 7);
    BITMAP *out = canvas(10, 3);
    draw_saf(map, out, keys, 0, 0, 0);
    // dx = 9, cw = 10: red rises by 100 / 10 and green falls by 10 per pixel.
    for (int y = 0; y < 3; y++) {
        for (int x = 0; x < 10; x++) {
            EXPECT_EQ(pixel32(out, x, y), uint32_t((10 * x) << 16 | (200 - 10 * x) << 8 | 7)) << x;
        }
    }
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(DrawSaf, ThreeByThreeGridOnAHundredPixels) {
    saf_test_init();
    // Area: columns 10 to 109 of rows 0 to 4, inside a frame of 1s.
    BITMAP *map = create_bitmap_ex(8, 120, 6);
    clear_to_color(map, 1);
    rectfill(map, 10, 0, 109, 4, 0);
    CKeyList *keys = keys_for(map, 2);
    ASSERT_EQ(keys->key[1].seed_x, 0);
    // Key 1 is the frame (first pixel (0, 0)); key 2 the inner area, first met at (10, 0).
    ASSERT_EQ(keys->key[2].seed_x, 10);
    CKey &key = keys->key[2];
    key.grid_w = 3;
    key.grid_h = 3;
    for (int r = 0; r < 3; r++) {
        set_control(key, r, 0, 0, 0, 0);
        set_control(key, r, 1, 100, 0, 0);
        set_control(key, r, 2, 200, 0, 0);
    }
    BITMAP *out = canvas(120, 6);
    draw_saf_area(map, out, keys, 2, 0, 0);
    // dx = 49.5, cw = 50: cells start at 10 and trunc(10 + 49.5) = 59; the second ends at 109.
    EXPECT_EQ(red(out, 10, 0), 0);
    EXPECT_EQ(red(out, 58, 0), 96);
    EXPECT_EQ(red(out, 59, 0), 100);
    EXPECT_EQ(red(out, 109, 0), 200);
    EXPECT_EQ(pixel32(out, 110, 0), CANVAS);
    EXPECT_EQ(pixel32(out, 9, 0), CANVAS);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(DrawSaf, VerticalGradientAndCellsOfTwoRows) {
    saf_test_init();
    BITMAP *map = create_bitmap_ex(8, 4, 21);
    clear_bitmap(map);
    CKeyList *keys = keys_for(map, 1);
    CKey &key = keys->key[1];
    key.grid_w = 1;
    key.grid_h = 3;
    set_control(key, 0, 0, 0, 0, 0);
    set_control(key, 1, 0, 0, 100, 0);
    set_control(key, 2, 0, 0, 100, 200);
    BITMAP *out = canvas(4, 21);
    draw_saf(map, out, keys, 0, 0, 0);
    // dy = 10, ch = 11: rows 0 to 10 go from 0 to 100 green in steps of 100 / 11.
    EXPECT_EQ(pixel32(out, 0, 0), 0u);
    EXPECT_EQ(pixel32(out, 3, 5), uint32_t(((100 * 65536 / 11 * 5) >> 16) << 8));
    // The second cell starts at row 10 with its own top colour.
    EXPECT_EQ(pixel32(out, 0, 10), uint32_t(100 << 8));
    EXPECT_EQ(pixel32(out, 0, 20), uint32_t(100 << 8 | ((200 * 65536 / 11 * 10) >> 16)));
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(GradientRect, FillsTheCurrentRectangleWithoutMask) {
    saf_test_init();
    CKeyList *keys = create_ckeys(2);
    add_ckey(keys, 0, 0, 0x405060);
    add_ckey(keys, 0, 0, 0);
    keys->key[2].grid_w = 0;
    keys->key[2].grid_h = 0;
    BITMAP *out = canvas(20, 10);
    saf_rect = SafRect{2, 11, 3, 7};
    gradient_rect(out, keys, 1, 1, 1);
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 20; x++) {
            bool inside = x >= 3 && x <= 12 && y >= 4 && y <= 8;
            EXPECT_EQ(pixel32(out, x, y), inside ? 0x405060u : CANVAS) << x << "," << y;
        }
    }
    // A 0 x 0 grid draws nothing; a rectangle over the edge is clipped.
    BITMAP *none = canvas(20, 10);
    gradient_rect(none, keys, 2, 0, 0);
    EXPECT_EQ(pixel32(none, 5, 5), CANVAS);
    saf_rect = SafRect{-5, 30, -5, 30};
    gradient_rect(none, keys, 1, 0, 0);
    EXPECT_EQ(pixel32(none, 19, 9), 0x405060u);
    destroy_bitmap(none);
    destroy_bitmap(out);
    free_ckeys(keys);
}

TEST(GradientRect, EmptyRectangleDrawsNothing) {
    saf_test_init();
    CKeyList *keys = create_ckeys(1);
    add_ckey(keys, 0, 0, 0x405060);
    BITMAP *out = canvas(20, 10);
    // A right edge one left of the left edge makes cells of width 0, and a bottom just above the
    // top cells of height 0; as a grid of three rows they would still reach row 4. Nothing is drawn.
    const SafRect rects[] = {{5, 4, 2, 8}, {5, 9, 5, 4}, {5, 4, 5, 4}};
    for (const SafRect &rect : rects) {
        for (int grid_h : {1, 3}) {
            keys->key[1].grid_h = uint8_t(grid_h);
            saf_rect = rect;
            gradient_rect(out, keys, 1, 0, 0);
            for (int y = 0; y < 10; y++) {
                for (int x = 0; x < 20; x++) {
                    ASSERT_EQ(pixel32(out, x, y), CANVAS) << x << "," << y;
                }
            }
        }
    }
    destroy_bitmap(out);
    free_ckeys(keys);
}

TEST(DoubleAreaMap, KeepsAreasAndSmoothsSteps) {
    saf_test_init();
    BITMAP *map = rm_create_bitmap_ex(8, 5, 5);
    clear_bitmap(map);
    map->line[2][2] = 3;
    BITMAP *same = double_area_map(map, 5, 5);
    EXPECT_EQ(same, map);
    BITMAP *big = double_area_map(map, 10, 10);
    ASSERT_EQ(big->w, 10);
    ASSERT_EQ(big->h, 10);
    for (int y = 0; y < 10; y++) {
        for (int x = 0; x < 10; x++) {
            int want = (x / 2 == 2 && y / 2 == 2) ? 3 : 0;
            EXPECT_EQ(big->line[y][x], want) << x << "," << y;
        }
    }
    rm_destroy(big);

    // A staircase: the higher value reaches over half of each step at double size.
    BITMAP *stairs = rm_create_bitmap_ex(8, 12, 4);
    clear_bitmap(stairs);
    const char *rows[] = {"111111111111", "111111110000", "111100000000", "000000000000"};
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 12; x++) {
            stairs->line[y][x] = uint8_t(rows[y][x] - '0');
        }
    }
    BITMAP *d = double_area_map(stairs, 24, 8);
    int ones = 0, block_ones = 0;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 24; x++) {
            ones += d->line[y][x] == 1;
            block_ones += rows[y / 2][x / 2] == '1';
        }
    }
    EXPECT_GT(ones, block_ones);
    // Away from the edges the blocks are untouched.
    EXPECT_EQ(d->line[0][0], 1);
    EXPECT_EQ(d->line[7][23], 0);
    rm_destroy(d);
}

TEST(Antialias, StraightEdgesStayAndStepsAreBlended) {
    saf_test_init();
    BITMAP *map = map_from_rows({"00001111", "00001111", "00001111", "00001111"});
    CKeyList *keys = keys_for(map, 2);
    BITMAP *out = canvas(8, 4);
    draw_saf(map, out, keys, 0, 0, 0);
    BITMAP *before = create_bitmap_ex(32, 8, 4);
    blit(out, before, 0, 0, 0, 0, 8, 4);
    antialias_saf(map, out, 0, 0);
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(pixel32(out, x, y), pixel32(before, x, y));
        }
    }
    destroy_bitmap(before);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);

    BITMAP *stairs = map_from_rows(
        {"0000000000000000", "0000000000000000", "0000000011111111", "1111111111111111", "1111111111111111"});
    keys = keys_for(stairs, 2);
    out = canvas(16, 5);
    draw_saf(stairs, out, keys, 0, 0, 0);
    uint32_t c0 = pixel32(out, 0, 0), c1 = pixel32(out, 15, 4);
    antialias_saf(stairs, out, 0, 0);
    int between = 0;
    for (int y = 0; y < 5; y++) {
        for (int x = 0; x < 16; x++) {
            uint32_t p = pixel32(out, x, y);
            between += (p != c0 && p != c1);
        }
    }
    EXPECT_GT(between, 0);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(stairs);
}

// A step one row high and four pixels long, worked out by hand. The row scan meets the edge up
// from 0 to 1 at (4, 1) with the 1s continuing below it for four pixels and 0 above it: the step
// is 4 long. Every other edge of this map either has no step behind it or continues over the
// map's top, so nothing else changes.
TEST(Antialias, WorkedStep) {
    saf_test_init();
    BITMAP *map = map_from_rows({"00000000", "00001111", "11111111"});
    CKeyList *keys = keys_for(map, 2);
    set_control(keys->key[1], 0, 0, 40, 80, 120);
    set_control(keys->key[2], 0, 0, 240, 200, 160);
    BITMAP *out = canvas(8, 3);
    draw_saf(map, out, keys, 0, 0, 0);
    antialias_saf(map, out, 0, 0);
    // n = 5 pixels, fade = 255 / 5 = 51: alphas 204, 153, 102, 51 walking back from x = 3, each
    // channel (alpha * (240, 200, 160) + (255 - alpha) * (40, 80, 120)) >> 8.
    const uint32_t row1[] = {0x4F677F, 0x777F87, 0x9F978F, 0xC7AF97, 0xF0C8A0, 0xF0C8A0, 0xF0C8A0, 0xF0C8A0};
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(pixel32(out, x, 0), 0x285078u) << x;
        EXPECT_EQ(pixel32(out, x, 1), row1[x]) << x;
        EXPECT_EQ(pixel32(out, x, 2), 0xF0C8A0u) << x;
    }
    destroy_bitmap(out);
    free_ckeys(keys);

    // Doubled, the same step extends the 1s over the lower half of the step's row: row 3 of the
    // doubled map, x = 2 * 4 - 4 to 2 * 4 - 1.
    BITMAP *work = rm_create_bitmap_ex(8, 8, 3);
    blit(map, work, 0, 0, 0, 0, 8, 3);
    BITMAP *d = double_area_map(work, 16, 6);
    const std::vector<std::string> want = {"0000000000000000", "0000000000000000", "0000000011111111",
                                           "0000111111111111", "1111111111111111", "1111111111111111"};
    EXPECT_EQ(rows_of_map(d), want);
    rm_destroy(d);
    destroy_bitmap(map);
}

TEST(Resize, ThreePaths) {
    saf_test_init();
    BITMAP *src = create_bitmap_ex(32, 1280, 960);
    for (int y = 0; y < 960; y++) {
        for (int x = 0; x < 1280; x++) {
            set_pixel32(src, x, y, uint32_t((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((x + y) & 0xFF)));
        }
    }
    BITMAP *dst = create_bitmap_ex(32, 1280, 960);
    clear_bitmap(dst);
    resize_bitmap(src, dst, 640, 480);
    // The 2 x 2 average, per channel, rounded down.
    for (int y : {0, 7, 479}) {
        for (int x : {0, 13, 639}) {
            int r = 0, g = 0, b = 0;
            for (int i = 0; i < 4; i++) {
                uint32_t p = pixel32(src, 2 * x + (i & 1), 2 * y + (i >> 1));
                r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF;
            }
            EXPECT_EQ(pixel32(dst, x, y), uint32_t((r >> 2) << 16 | (g >> 2) << 8 | (b >> 2)));
        }
    }
    resize_bitmap(src, dst, 1280, 960);
    EXPECT_EQ(pixel32(dst, 1000, 900), pixel32(src, 1000, 900));
    clear_bitmap(dst);
    resize_bitmap(src, dst, 800, 600);
    EXPECT_EQ(pixel32(dst, 0, 0), pixel32(src, 0, 0));
    // The far corner is reached by adding the step 799 times: within one of the source.
    for (int shift : {16, 8, 0}) {
        int got = int(pixel32(dst, 799, 599) >> shift) & 0xFF;
        int want = int(pixel32(src, 1279, 959) >> shift) & 0xFF;
        EXPECT_LE(std::abs(got - want), 1);
    }
    EXPECT_EQ(pixel32(dst, 800, 0), 0u);
    destroy_bitmap(dst);
    destroy_bitmap(src);

    // Bilinear figures: 3 x 1 to 5 x 1 steps half a pixel.
    BITMAP *line = create_bitmap_ex(32, 3, 2);
    const uint32_t row[] = {0x000000, 0x640000, 0xC80000};
    for (int x = 0; x < 3; x++) {
        set_pixel32(line, x, 0, row[x]);
        set_pixel32(line, x, 1, row[x]);
    }
    BITMAP *wide = create_bitmap_ex(32, 5, 2);
    resize_bitmap(line, wide, 5, 2);
    const int want[] = {0, 50, 100, 150, 200};
    for (int x = 0; x < 5; x++) {
        EXPECT_EQ(red(wide, x, 0), want[x]);
        EXPECT_EQ(red(wide, x, 1), want[x]);
    }
    // Vertical only: rows equal along x take the shorter rule.
    set_pixel32(line, 0, 1, 0x0000FF);
    set_pixel32(line, 1, 1, 0x0000FF);
    set_pixel32(line, 0, 0, 0x000001);
    set_pixel32(line, 1, 0, 0x000001);
    BITMAP *tall = create_bitmap_ex(32, 2, 3);
    resize_bitmap(line, tall, 2, 3);
    EXPECT_EQ(pixel32(tall, 0, 1), 0x000080u);
    destroy_bitmap(tall);
    destroy_bitmap(wide);
    destroy_bitmap(line);
}

TEST(Scale, DesignCoordinates) {
    int32_t w = screen_w, h = playing_h;
    screen_w = 800;
    playing_h = 600;
    EXPECT_EQ(scale_x_640(320), 400);
    EXPECT_EQ(scale_y_480(240), 300);
    screen_w = 1280;
    playing_h = 960; // a 1280 x 1024 screen plays at 960
    EXPECT_EQ(scale_y_480(480), 960);
    screen_w = 1024;
    EXPECT_EQ(scale_x_640(639), 1022);
    screen_w = w;
    playing_h = h;
}

TEST(DrawSaf, SeedOutsideRedrawsThePreviousSelectionOnly) {
    saf_test_init();
    BITMAP *map = map_from_rows({"0011", "0011"});
    CKeyList *keys = keys_for(map, 2);
    BITMAP *out = canvas(4, 2);
    draw_saf_area(map, out, keys, 2, 0, 0);
    // A key whose seed lies outside the map draws the last selection again in its colour, even
    // when a caller has set the current rectangle far beyond the mask since.
    keys->key[1].seed_x = 50;
    saf_rect = SafRect{-100, 5000, -100, 5000};
    draw_saf_area(map, out, keys, 1, 0, 0);
    EXPECT_EQ(pixel32(out, 3, 1), 0x101010u);
    EXPECT_EQ(pixel32(out, 0, 0), CANVAS);
    keys->key[1].grid_w = 2;
    saf_rect = SafRect{-100, 5000, -100, 5000};
    draw_saf_area(map, out, keys, 1, 0, 0);
    EXPECT_EQ(pixel32(out, 0, 0), CANVAS);
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(map);
}
