// convert_bmp_to_safi: palette pictures become area maps with one flat key per area.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <cstring>

#include "editor/convert.h"
#include "tests/saf/saf_test_util.h"

namespace {
void test_palette(PALETTE pal) {
    memset(pal, 0, sizeof(PALETTE));
    for (int i = 0; i < 16; i++) {
        pal[i].r = uint8_t(i * 4);
        pal[i].g = uint8_t(63 - i);
        pal[i].b = uint8_t(i);
    }
}
} // namespace

TEST(Convert, TwoColourStripesNeedTwoValues) {
    saf_test_init();
    BITMAP *pic = map_from_rows({"33773377", "33773377", "33773377"});
    PALETTE pal;
    test_palette(pal);
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    ASSERT_EQ(convert_bmp_to_safi(pic, keys, pal), 1);
    EXPECT_EQ(rows_of_map(pic), (std::vector<std::string>{"00110011", "00110011", "00110011"}));
    // "Num. Colours Req" shows the values needed plus 1.
    EXPECT_EQ(convert_values_needed + 1, 2);
    ASSERT_EQ(keys->count, 4);
    const int seeds_x[] = {0, 2, 4, 6};
    for (int k = 1; k <= 4; k++) {
        const CKey &key = keys->key[k];
        EXPECT_EQ(key.seed_x, seeds_x[k - 1]);
        EXPECT_EQ(key.seed_y, 0);
        EXPECT_EQ(key.material, MATERIAL_NORMAL);
        int index = (k % 2) ? 3 : 7;
        // Palette components of 0 to 63, times 4; a red of 0 would be stored as 1.
        EXPECT_EQ(key.colours[0], pal[index].r * 4);
        EXPECT_EQ(key.colours[1], pal[index].g * 4);
        EXPECT_EQ(key.colours[2], pal[index].b * 4);
    }
    free_ckeys(keys);
    destroy_bitmap(pic);
}

TEST(Convert, ConvertedPictureSavesAndDrawsBack) {
    saf_test_init();
    BITMAP *pic = map_from_rows({"1111111", "1222221", "1234321", "1222221", "1111111"});
    PALETTE pal;
    test_palette(pal);
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    ASSERT_EQ(convert_bmp_to_safi(pic, keys, pal), 1);
    // Rings: the two 3s are separate areas beside the 4.
    EXPECT_EQ(rows_of_map(pic),
              (std::vector<std::string>{"0000000", "0111110", "0102010", "0111110", "0000000"}));
    EXPECT_EQ(keys->count, 5);
    BITMAP *out = create_bitmap_ex(32, 7, 5);
    clear_to_color(out, 0x123456);
    draw_saf(pic, out, keys, 0, 0, 0);
    EXPECT_EQ(pixel32(out, 3, 2), uint32_t((pal[4].r * 4) << 16 | (pal[4].g * 4) << 8 | pal[4].b * 4));
    EXPECT_EQ(pixel32(out, 0, 0), uint32_t((pal[1].r * 4) << 16 | (pal[1].g * 4) << 8 | pal[1].b * 4));
    destroy_bitmap(out);
    free_ckeys(keys);
    destroy_bitmap(pic);
}

TEST(Convert, LayoutNeedingSixValuesIsReported) {
    saf_test_init();
    // Found by search: greedy colouring in scan order gives one region the value 5.
    std::vector<std::string> layout = {"716433", "776773", "022717", "223237", "211111", "244111"};
    BITMAP *pic = map_from_rows(layout);
    PALETTE pal;
    test_palette(pal);
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    EXPECT_EQ(convert_bmp_to_safi(pic, keys, pal), 1);
    EXPECT_EQ(convert_values_needed, 5);
    // Neighbouring pixels of different colours always get different values.
    for (int y = 0; y < pic->h; y++) {
        for (int x = 0; x < pic->w; x++) {
            if (x + 1 < pic->w && layout[y][x] != layout[y][x + 1]) {
                EXPECT_NE(pic->line[y][x], pic->line[y][x + 1]) << x << "," << y;
            }
            if (y + 1 < pic->h && layout[y][x] != layout[y + 1][x]) {
                EXPECT_NE(pic->line[y][x], pic->line[y + 1][x]) << x << "," << y;
            }
        }
    }
    // The file holds values up to 4 only: the writer refuses the map.
    std::string dir = test_make_temp_dir("convert");
    std::string path = dir + "/six.safi";
    EXPECT_EQ(save_safi(path.c_str(), pic, keys, 3), 0);
    free_ckeys(keys);
    destroy_bitmap(pic);
}

TEST(Convert, MissingPictureIsFatal) {
    saf_test_init();
    CKeyList *keys = create_ckeys(10);
    std::string dir = test_make_temp_dir("convert_fatal");
    EXPECT_EXIT(
        {
            saf_fatal_in(dir);
            convert_bmp_to_safi(nullptr, keys);
        },
        ::testing::ExitedWithCode(TEST_FATAL_EXIT), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("Invalid BMP in convert_bmp_to_safi\n"),
              std::string::npos);
    free_ckeys(keys);
}
