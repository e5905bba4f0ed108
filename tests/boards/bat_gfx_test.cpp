// The bat pictures: built from the two SAF files, and taken off and put on the screen image.
#include <gtest/gtest.h>

#include <allegro.h>
#include <filesystem>
#include <string>

#include "boards/bat_gfx.h"
#include "tests/boards/boards_fixture.h"

namespace {

// Checks the bat pictures with a small bat whose three areas have clearly different colours.
// write_bat_files puts both picture files into the temporary folder that the fixture makes the
// working folder, load_bat_graphics then fills bat_shapes[0] and bat_save_under from them, and the
// tests read single pixels back. The files have to be written before the load. The last test moves
// a bat over a patterned screen_image and demands the whole pattern back.
constexpr uint32_t RED = 0xFF2010;
constexpr uint32_t GREEN = 0x20F040;
constexpr uint32_t BLUE = 0x1030E0;
constexpr uint32_t MAGENTA = 0xFF00FF;

// A 120 x 24 bat: ends of 3 columns around a middle. bat2 gives the colours; the bat file's own
// keys (all white) must not be used.
void write_bat_files(int keys_in_bat2, int first_material) {
    BITMAP *map = fixture_map(120, 24, 1);
    // The tests expect the first key on the left end, the second in the middle and the third on
    // the right end, although the map values there are 2, 1 and 3. The ends are columns 0 to 2 and
    // 117 to 119, which leaves 3 to 116 for the middle.
    rectfill(map, 0, 0, 2, 23, 2);
    rectfill(map, 117, 0, 119, 23, 3);
    CKeyList *own = fixture_keys({{0xFFFFFF, 1}, {0xFFFFFF, 1}, {0xFFFFFF, 1}});
    fixture_write_safi("gfx/bat_1.safi", map, own, false);
    free_ckeys(own);
    destroy_bitmap(map);
    std::vector<FixtureKey> keys = {{int(RED), first_material}, {int(GREEN), 1}, {int(BLUE), 1}};
    // Cuts from the end of the list: with 2, the right end loses its key while its area stays in
    // the map.
    keys.resize(size_t(keys_in_bat2));
    CKeyList *colours = fixture_keys(keys);
    BITMAP *any = fixture_map(4, 4, 0);
    fixture_write_safi("gfx/bat2.safi", any, colours, false);
    free_ckeys(colours);
    destroy_bitmap(any);
}

class BatGfxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_open_display(640, 480);
        dir = fixture_data_dir("bat");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        if (chdir("/") != 0) {
            ADD_FAILURE();
        }
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(BatGfxTest, PicturesSizesConstantsAndHalfSizeIcon) {
    write_bat_files(3, 1);
    load_bat_graphics();
    const BatShape &s = bat_shapes[0];
    EXPECT_EQ(s.normal_width, 120);
    EXPECT_EQ(s.source_width, 120);
    EXPECT_EQ(s.height, 24);
    EXPECT_EQ(s.edge, 4);
    EXPECT_EQ(s.cap_width, 15);
    EXPECT_EQ(s.light_width, 12);
    ASSERT_NE(s.picture, nullptr);
    EXPECT_EQ(s.picture->w, 400);
    EXPECT_EQ(s.picture->h, 48);
    EXPECT_EQ(s.source->w, 120);
    EXPECT_EQ(s.source->h, 48);
    EXPECT_EQ(bat_save_under->w, 400);
    EXPECT_EQ(bat_save_under->h, 48);
    EXPECT_EQ(fixture_pixel(s.picture, 0, 0), RED);
    EXPECT_EQ(fixture_pixel(s.picture, 3, 10), GREEN);
    EXPECT_EQ(fixture_pixel(s.picture, 119, 23), BLUE);
    // The 120 x 24 bat sits at the top left of the 400 x 48 picture, so column 120 and row 24 are
    // the first ones outside it.
    EXPECT_EQ(fixture_pixel(s.picture, 120, 0), MAGENTA);
    EXPECT_EQ(fixture_pixel(s.picture, 5, 24), MAGENTA);
    EXPECT_EQ(fixture_pixel(s.source, 119, 0), BLUE);
    // The icon takes every second pixel of every second row.
    ASSERT_NE(s.icon, nullptr);
    EXPECT_EQ(s.icon->w, 60);
    EXPECT_EQ(s.icon->h, 12);
    EXPECT_EQ(fixture_pixel(s.icon, 1, 1), RED);     // picture (2, 2)
    EXPECT_EQ(fixture_pixel(s.icon, 58, 11), GREEN); // picture (116, 22)
    EXPECT_EQ(fixture_pixel(s.icon, 59, 0), BLUE);   // picture (118, 0)
    EXPECT_NE(s.keys, nullptr);
    EXPECT_EQ(s.keys->count, 3);
}

TEST_F(BatGfxTest, SizeClassConstants) {
    const int expect[4][3] = {{4, 15, 12}, {5, 19, 16}, {6, 23, 20}, {9, 28, 25}};
    for (int k = 1; k <= 4; k++) {
        const BatSizeConstants c = bat_size_constants(k);
        EXPECT_EQ(c.edge, expect[k - 1][0]);
        EXPECT_EQ(c.cap_width, expect[k - 1][1]);
        EXPECT_EQ(c.light_width, expect[k - 1][2]);
    }
}

TEST_F(BatGfxTest, AreasWithoutAKeyAndBackgroundAreasStayTransparent) {
    write_bat_files(2, 0);
    load_bat_graphics();
    const BatShape &s = bat_shapes[0];
    EXPECT_EQ(fixture_pixel(s.picture, 1, 5), MAGENTA); // key 1 is of material Background
    EXPECT_EQ(fixture_pixel(s.picture, 60, 5), GREEN);
    EXPECT_EQ(fixture_pixel(s.picture, 118, 5), MAGENTA); // no third key
}

TEST_F(BatGfxTest, SaveDrawRestore) {
    write_bat_files(3, 0);
    load_bat_graphics();
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            // Neighbours in a row differ by 7 and in a column by 13, so a patch put back one pixel
            // off shows up.
            putpixel(screen_image, x, y, (x * 7 + y * 13) & 0xFFFFFF);
        }
    }
    BITMAP *before = create_bitmap_ex(32, 640, 480);
    blit(screen_image, before, 0, 0, 0, 0, 640, 480);

    Bat bat;
    bat.width = bat_shapes[0].normal_width;
    // Nothing has been saved yet at this point. Anything the restore painted would still be there
    // in the final comparison.
    bat_drawing.x = -1;
    restore_under_bat(bat);
    bat.x = 200;
    // y carries 16 fraction bits, while x is in whole pixels.
    bat.y = 430 << 16;
    save_under_bat(bat);
    draw_bat(bat);
    EXPECT_EQ(bat_drawing.x, 200);
    EXPECT_EQ(bat_drawing.y, 430 << 16);
    EXPECT_EQ(fixture_pixel(screen_image, 260, 440), GREEN);
    // The Background end is left out.
    EXPECT_EQ(fixture_pixel(screen_image, 201, 440), fixture_pixel(before, 201, 440));

    restore_under_bat(bat);
    // The new place, columns 240 to 359, overlaps the old one, 200 to 319. Without the restore
    // just before, the save would pick up green from the old bat and the last restore would paint
    // it back.
    bat.x = 240;
    save_under_bat(bat);
    draw_bat(bat);
    restore_under_bat(bat);
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            ASSERT_EQ(fixture_pixel(screen_image, x, y), fixture_pixel(before, x, y)) << x << "," << y;
        }
    }
    destroy_bitmap(before);
}

} // namespace
