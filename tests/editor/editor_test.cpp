// The SAF editor's rules without a screen: the colour squares, the key grid, picking a key by
// its area, the brick build from materials, the mirrors and the picture of brick types.
#include <gtest/gtest.h>

#include "play/bricks.h"

#include <allegro.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "boards/grid.h"
#include "editor/editor.h"
#include "frame/shutdown.h"
#include "tests/saf/saf_test_util.h"

namespace {

int red_of(int c) {
    return (c >> 16) & 255;
}
int green_of(int c) {
    return (c >> 8) & 255;
}
int blue_of(int c) {
    return c & 255;
}

struct SquareCase {
    const char *what;
    int x, y;       // screen place
    float hue;      // of the current colour, for the saturation/value square
    double r, g, b; // from the square's formula, before rounding to whole channels
};

// Each square's formula at a few cells, worked out by hand: s/v gives saturation (i + 1)/80 and
// value j/80; h/s gives hue 4.5 j and saturation (i + 1)/80 at value 1; h/v gives hue 4.5 j and
// value 1 - (i + 1)/80 at saturation 1.
const SquareCase square_cases[] = {
    {"s/v top row is black", 265 + 40, 400 + 0, 0.0f, 0, 0, 0},
    {"s/v full saturation, half value, red", 265 + 79, 400 + 40, 0.0f, 127.5, 0, 0},
    {"s/v half saturation, value 79/80, red", 265 + 39, 400 + 79, 0.0f, 251.8, 125.9, 125.9},
    {"s/v full saturation, half value, green", 265 + 79, 400 + 40, 120.0f, 0, 127.5, 0},
    {"h/s hue 0, saturation 1", 345 + 79, 400 + 0, 0, 255, 0, 0},
    {"h/s hue 180, saturation 1", 345 + 79, 400 + 40, 0, 0, 255, 255},
    {"h/s hue 90, saturation 1", 345 + 79, 400 + 20, 0, 127.5, 255, 0},
    {"h/s hue 0, saturation 1/2", 345 + 39, 400 + 0, 0, 255, 127.5, 127.5},
    {"h/s hue 0, saturation 1/80", 345 + 0, 400 + 0, 0, 255, 251.8, 251.8},
    {"h/v hue 0, value 79/80", 425 + 0, 400 + 0, 0, 251.8, 0, 0},
    {"h/v value 0 is black", 425 + 79, 400 + 60, 0, 0, 0, 0},
    {"h/v hue 180, value 1/2", 425 + 39, 400 + 40, 0, 0, 127.5, 127.5},
    {"h/v hue 270, value 1/2", 425 + 39, 400 + 60, 0, 63.75, 0, 127.5},
};

TEST(EditorSquares, EachSquareFollowsItsFormula) {
    saf_test_init();
    BITMAP *view = create_bitmap_ex(32, 640, 480);
    for (const SquareCase &c : square_cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(view, 0x123456);
        draw_hue_squares(view);
        draw_sv_square(view, c.hue);
        const int p = getpixel(view, c.x, c.y);
        // A whole channel within one step of the exact value.
        EXPECT_NEAR(red_of(p), c.r, 1.0);
        EXPECT_NEAR(green_of(p), c.g, 1.0);
        EXPECT_NEAR(blue_of(p), c.b, 1.0);
    }
    // The squares fill exactly x 265 to 504, y 400 to 479.
    clear_to_color(view, 0x123456);
    draw_hue_squares(view);
    draw_sv_square(view, 0.0f);
    EXPECT_EQ(getpixel(view, 264, 450), 0x123456);
    EXPECT_EQ(getpixel(view, 505, 450), 0x123456);
    EXPECT_EQ(getpixel(view, 300, 399), 0x123456);
    EXPECT_NE(getpixel(view, 504, 400), 0x123456);
    destroy_bitmap(view);
}

// A key of one flat colour, as the conversion makes them.
struct OneKey {
    CKeyList *list = create_ckeys(4);
    CKey *key() { return &list->key[1]; }
    OneKey() { add_ckey(list, 0, 0, 0x102030); }
    ~OneKey() { free_ckeys(list); }
    const uint8_t *at(int c, int r) { return key()->colours + ckey_colour_offset(r, c); }
};

TEST(EditorKeyGrid, LeftClicksWidenAndRightClicksShrinkToTheRest) {
    saf_test_init();
    OneKey k;
    CKey *key = k.key();
    // Left: stored (a red of 0 raised to 1) and the grid widened to hold it.
    EXPECT_EQ(edit_control_colour(key, 3, 2, 1, 0x00FF40), 1);
    EXPECT_EQ(k.at(3, 2)[0], 1);
    EXPECT_EQ(k.at(3, 2)[1], 255);
    EXPECT_EQ(k.at(3, 2)[2], 0x40);
    EXPECT_EQ(key->grid_w, 4);
    EXPECT_EQ(key->grid_h, 3);
    EXPECT_EQ(edit_control_colour(key, 1, 5, 1, 0x808080), 1);
    EXPECT_EQ(key->grid_w, 4);
    EXPECT_EQ(key->grid_h, 6);
    // A colour inside the grid leaves it as it is; the same click again changes nothing.
    EXPECT_EQ(edit_control_colour(key, 0, 1, 1, 0xFFFFFF), 1);
    EXPECT_EQ(edit_control_colour(key, 0, 1, 1, 0xFFFFFF), 0);
    EXPECT_EQ(key->grid_w, 4);
    EXPECT_EQ(key->grid_h, 6);

    // Right on the lowest colour: the grid shrinks to the highest row still coloured (2).
    EXPECT_EQ(edit_control_colour(key, 1, 5, 2, 0), 1);
    EXPECT_EQ(k.at(1, 5)[0], 0);
    EXPECT_EQ(key->grid_w, 4);
    EXPECT_EQ(key->grid_h, 3);
    // Right on an empty cell changes nothing.
    EXPECT_EQ(edit_control_colour(key, 9, 9, 2, 0), 0);
    // Right on a colour that does not bound the grid clears it and keeps the size.
    EXPECT_EQ(edit_control_colour(key, 0, 1, 2, 0), 1);
    EXPECT_EQ(key->grid_w, 4);
    EXPECT_EQ(key->grid_h, 3);
    // The last colour of the far column and row: back to the first colour alone, then nothing.
    EXPECT_EQ(edit_control_colour(key, 3, 2, 2, 0), 1);
    EXPECT_EQ(key->grid_w, 1);
    EXPECT_EQ(key->grid_h, 1);
    EXPECT_EQ(edit_control_colour(key, 0, 0, 2, 0), 1);
    EXPECT_EQ(key->grid_w, 0);
    EXPECT_EQ(key->grid_h, 0);
    // Outside the 16 x 16 table nothing is touched.
    EXPECT_EQ(edit_control_colour(key, 16, 0, 1, 0xFFFFFF), 0);
    EXPECT_EQ(edit_control_colour(key, 0, -1, 1, 0xFFFFFF), 0);
    EXPECT_EQ(key->grid_w, 0);
}

TEST(EditorKeyPick, TheFirstSeedOfTheAreaWinsAndTheLastOfEqualSeeds) {
    saf_test_init();
    // Two areas of value 1 apart from each other, in a 0 background.
    BITMAP *map = map_from_rows({
        "00000000",
        "01110000",
        "01110011",
        "00000011",
    });
    CKeyList *keys = create_ckeys(8);
    add_ckey(keys, 0, 0, 0xFFFFFF); // 1: the background
    add_ckey(keys, 2, 2, 0xFFFFFF); // 2: inside the left area, after key 3's seed in row order
    add_ckey(keys, 1, 1, 0xFFFFFF); // 3: the left area's first pixel
    add_ckey(keys, 1, 1, 0xFFFFFF); // 4: the same seed: the last wins
    add_ckey(keys, 6, 2, 0xFFFFFF); // 5: the right area
    struct Pick {
        int x, y, key;
    };
    const Pick picks[] = {
        {3, 2, 4}, {1, 1, 4},             // anywhere in the left area
        {7, 3, 5},                        // the right area
        {5, 0, 1}, {0, 3, 1},             // the background around both
        {8, 0, 0}, {0, 4, 0}, {-1, 0, 0}, // outside the map
    };
    for (const Pick &p : picks) {
        EXPECT_EQ(key_at(map, keys, p.x, p.y), p.key) << p.x << ", " << p.y;
    }
    // An area whose keys all have their seeds elsewhere has no key.
    keys->key[5].seed_x = 0;
    keys->key[5].seed_y = 0;
    EXPECT_EQ(key_at(map, keys, 6, 3), 0);
    free_ckeys(keys);
    destroy_bitmap(map);
}

// Cell rectangles of the brick manager: 32 x 20 pixels.
void fill_cells(BITMAP *map, int c0, int r0, int c1, int r1, int value) {
    rectfill(map, c0 * 32, r0 * 20, c1 * 32 + 31, r1 * 20 + 19, value);
}

TEST(EditorBricks, MaterialsBecomeBricksCountedOncePerCell) {
    saf_test_init();
    editor_mode = 1;
    BITMAP *map = create_bitmap_ex(8, 640, 480);
    clear_to_color(map, 0);
    // Four areas of materials 1 to 4 on a background of material 0, and one area of material 1
    // that shares cell (10, 5) with an area of material 3.
    fill_cells(map, 1, 1, 2, 1, 1);
    fill_cells(map, 1, 3, 1, 3, 2);
    fill_cells(map, 4, 3, 4, 4, 3);
    fill_cells(map, 6, 8, 6, 8, 4);
    rectfill(map, 320, 100, 335, 119, 2); // the left half of cell (10, 5)
    rectfill(map, 336, 100, 351, 119, 4); // its right half
    // An area in column 19 beyond the grid's 19 columns.
    rectfill(map, 610, 0, 639, 19, 1);
    CKeyList *keys = create_ckeys(16);
    struct Area {
        int x, y, material;
    };
    const Area areas[] = {{0, 0, 0},     {40, 30, 1},   {40, 70, 2},   {130, 70, 3},
                          {200, 170, 4}, {320, 100, 1}, {336, 100, 3}, {610, 0, 2}};
    for (const Area &a : areas) {
        add_ckey(keys, a.x, a.y, 0xFFFFFF);
        keys->key[keys->count].material = uint8_t(a.material);
    }
    // A stale grid and count are cleared first.
    clear_brick_grid(play.grid);
    brick_cell(18, 23).type = BRICK_EXPL;
    play.grid.bricks_left = 99;
    build_bricks_from_materials(map, keys);

    std::vector<std::vector<int>> want(19, std::vector<int>(24, 0));
    want[1][1] = want[2][1] = BRICK_NORMAL;
    want[1][3] = BRICK_HARD;
    want[4][3] = want[4][4] = BRICK_DHARD;
    want[6][8] = BRICK_INDEST;
    want[10][5] = BRICK_DHARD; // the higher of the two materials in the cell
    int cells = 0;
    for (int c = 0; c < 19; c++) {
        for (int r = 0; r < 24; r++) {
            EXPECT_EQ(brick_cell(c, r).type, want[c][r]) << c << ", " << r;
            EXPECT_EQ(brick_cell(c, r).timer, -1);
            cells += want[c][r] != 0;
        }
    }
    EXPECT_EQ(play.grid.bricks_left, cells);
    EXPECT_EQ(cells, 7);
    // The materials picture holds the materials; each cell's outline, 32 x 12 at (32c, 12r),
    // is drawn over it in the cell's type + 3.
    ASSERT_NE(materials_picture, nullptr);
    EXPECT_EQ(materials_picture->w, 640);
    EXPECT_EQ(materials_picture->h, 480);
    EXPECT_EQ(getpixel(materials_picture, 50, 30), 1);
    EXPECT_EQ(getpixel(materials_picture, 140, 75), 3);
    EXPECT_EQ(getpixel(materials_picture, 200, 170), 4);
    EXPECT_EQ(getpixel(materials_picture, 500, 400), 0);
    EXPECT_EQ(getpixel(materials_picture, 32 * 1, 12 * 1 + 5), BRICK_NORMAL + 3);
    EXPECT_EQ(getpixel(materials_picture, 32 * 6 + 31, 12 * 8 + 11), BRICK_INDEST + 3);
    EXPECT_EQ(getpixel(materials_picture, 32 * 18, 12 * 23), 3);

    // Without editor_mode the grid stays empty.
    editor_mode = 0;
    build_bricks_from_materials(map, keys);
    EXPECT_EQ(play.grid.bricks_left, 0);
    EXPECT_EQ(brick_cell(1, 1).type, 0);
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(EditorBricks, XThenYFillsAllFourQuartersFromTheUpperLeft) {
    saf_test_init();
    clear_brick_grid(play.grid);
    for (int c = 0; c <= 9; c++) {
        for (int r = 0; r <= 9; r++) {
            brick_cell(c, r).type = int8_t(1 + (c * 3 + r) % 26);
        }
    }
    // Rows below the mirrored part keep what they hold.
    brick_cell(4, 21).type = BRICK_KEY;
    flip_bricks_x();
    flip_bricks_y();
    for (int c = 0; c <= 9; c++) {
        for (int r = 0; r <= 9; r++) {
            const int t = 1 + (c * 3 + r) % 26;
            EXPECT_EQ(brick_cell(c, r).type, t);
            EXPECT_EQ(brick_cell(18 - c, r).type, t) << c << ", " << r;
            EXPECT_EQ(brick_cell(c, 18 - r).type, t) << c << ", " << r;
            EXPECT_EQ(brick_cell(18 - c, 18 - r).type, t) << c << ", " << r;
        }
    }
    EXPECT_EQ(brick_cell(4, 21).type, BRICK_KEY);
    EXPECT_EQ(brick_cell(14, 21).type, BRICK_KEY);
    EXPECT_EQ(brick_cell(4, 19).type, 0);
    EXPECT_EQ(brick_cell(4, 23).type, 0);
}

TEST(EditorBricks, TypesPictureHasCellRectanglesAndCutsOffTheLowRows) {
    saf_test_init();
    clear_brick_grid(play.grid);
    brick_cell(0, 0).type = BRICK_NORMAL;
    brick_cell(1, 0).type = BRICK_SLOW;
    brick_cell(18, 18).type = BRICK_INDEST;
    brick_cell(5, 19).type = BRICK_EXPL; // four of its twenty rows fit
    brick_cell(7, 20).type = BRICK_DOWN; // does not fit at all
    std::string dir = test_make_temp_dir("brick_types");
    std::string path = dir + "/temp.bmp";
    ASSERT_EQ(save_brick_types(path.c_str()), 1);

    PALETTE pal;
    set_color_conversion(COLORCONV_NONE);
    BITMAP *b = load_bitmap(path.c_str(), pal);
    set_color_conversion(COLORCONV_TOTAL);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(bitmap_color_depth(b), 8);
    EXPECT_EQ(b->w, 608);
    EXPECT_EQ(b->h, 384);
    for (int i = 0; i < 256; i++) {
        ASSERT_EQ(pal[i].r, default_palette[i].r) << i;
        ASSERT_EQ(pal[i].g, default_palette[i].g) << i;
        ASSERT_EQ(pal[i].b, default_palette[i].b) << i;
    }
    struct Pixel {
        int x, y, type;
    };
    const Pixel pixels[] = {
        {0, 0, BRICK_NORMAL},
        {31, 19, BRICK_NORMAL},
        {32, 0, BRICK_SLOW},
        {63, 19, BRICK_SLOW},
        {64, 0, 0},
        {0, 20, 0},
        {576, 360, BRICK_INDEST},
        {607, 379, BRICK_INDEST},
        {160, 380, BRICK_EXPL},
        {191, 383, BRICK_EXPL},
        {224, 383, 0},
    };
    for (const Pixel &p : pixels) {
        EXPECT_EQ(getpixel(b, p.x, p.y), p.type) << p.x << ", " << p.y;
    }
    destroy_bitmap(b);
    unlink(path.c_str());
    rmdir(dir.c_str());
}

TEST(EditorBricks, PaletteClicksChooseTypesByRowAndColumn) {
    struct Click {
        int x, y, type;
    };
    const Click clicks[] = {
        {0, 430, 0},    {57, 401, 0},   {58, 444, 1},   {580, 444, 10}, // first row, to y 444
        {0, 445, 11},   {637, 459, 21},                                 // second row, to y 459
        {0, 460, 22},   {232, 479, 26},                                 // the short third row
        {290, 470, -1}, {638, 430, -1}, {638, 450, -1},                 // beside the palette
        {100, 400, -1}, {100, 480, -1}, {-1, 430, -1},                  // off the panel
    };
    for (const Click &c : clicks) {
        EXPECT_EQ(brick_palette_type(c.x, c.y), c.type) << c.x << ", " << c.y;
    }
}

} // namespace
