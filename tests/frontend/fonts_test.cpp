// Fonts: fixed-cell layout, right alignment, the proportional scan, centring and blending.
#include <allegro.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frontend/fonts.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;
constexpr uint32_t BG = 0x404040;
constexpr uint32_t RED = 0xFF0000;

uint32_t px(BITMAP *b, int x, int y) {
    return reinterpret_cast<uint32_t *>(b->line[y])[x];
}

// A fixed-cell picture drawn for 1280: `cells` solid white squares of `size` pixels.
BITMAP *fixed_picture(int size, int cells) {
    BITMAP *b = create_bitmap_ex(32, size * cells, size);
    clear_to_color(b, 0xFFFFFF);
    return b;
}

// Leftmost column of row y whose pixel is exactly c, or -1.
int first_column(BITMAP *b, int y, uint32_t c) {
    for (int x = 0; x < b->w; x++) {
        if (px(b, x, y) == c) {
            return x;
        }
    }
    return -1;
}

class FontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        dest = create_bitmap_ex(32, 1280, 200);
        clear_to_color(dest, BG);
    }
    void TearDown() override {
        destroy_bitmap(dest);
        rm_destroy_all();
        memset(font_table, 0, sizeof(font_table));
    }
    void use_fixed_fonts(int sw, int cells = 42) {
        screen_w = sw;
        BITMAP *f0 = fixed_picture(32, cells);
        BITMAP *f1 = fixed_picture(16, cells);
        ASSERT_EQ(prepare_font(0, f0, sw), 1);
        ASSERT_EQ(prepare_font(1, f1, sw), 1);
        destroy_bitmap(f0);
        destroy_bitmap(f1);
    }
    BITMAP *dest = nullptr;
};

TEST_F(FontsTest, RightAlignedTextEndsWhereAsked) {
    use_fixed_fonts(1280);
    draw_text(dest, "ABCDEFGHIJKL", -1248, 10, 0, 255, RED);
    // 12 cells of 32 plus 2 spacing each, back from 1248.
    EXPECT_EQ(first_column(dest, 20, RED), 1248 - 12 * 34);
    // Each cell is followed by its shadow's one column and the gap.
    EXPECT_EQ(px(dest, 840 + 31, 20), RED);
    EXPECT_EQ(px(dest, 840 + 32, 20), 0u);     // the shadow column
    EXPECT_EQ(px(dest, 840 + 33, 20), BG);     // the spacing
    EXPECT_EQ(px(dest, 840 + 34, 20), RED);    // next glyph
    EXPECT_EQ(px(dest, 840 + 5, 10 + 32), 0u); // the shadow row under the glyph
}

TEST_F(FontsTest, SmallFontAdvancesInFractionsOfAPixel) {
    struct Case {
        int sw, x_after_two;
    };
    // At 1280 cells of 16 and 1 spacing; at 640 cells of 8 and half a pixel of spacing.
    const Case cases[] = {{1280, 34}, {640, 17}};
    for (const Case &c : cases) {
        use_fixed_fonts(c.sw);
        clear_to_color(dest, BG);
        draw_text(dest, "AAA", 100, 10, 1, 255, RED);
        EXPECT_EQ(px(dest, 100 + c.x_after_two, 12), RED) << c.sw;
        EXPECT_NE(px(dest, 100 + c.x_after_two - 1, 12), RED) << c.sw;
    }
}

TEST_F(FontsTest, CentredTextAndItsReturnedLeft) {
    use_fixed_fonts(1280);
    EXPECT_EQ(draw_text_centred(dest, "", 0, 10, 0, 255, RED), 640);
    EXPECT_EQ(px(dest, 640, 12), BG);
    // 25 characters of 34 pixels: 425 pixels to the left of the centre.
    const char *first = "WHEN ALL        STARS ARE";
    const char *second = "         SILVER          ";
    ASSERT_EQ(strlen(first), strlen(second));
    int left = draw_text_centred(dest, first, 999, 10, 0, 255, RED);
    EXPECT_EQ(left, 640 - 25 * 34 / 2);
    EXPECT_EQ(draw_text_centred(dest, second, 0, 10, 0, 255, 0x00FF00), left);
    // The second word lands in the gap of the first: cells 9 to 14, no red left there,
    // and the first's words are untouched.
    for (int cell = 0; cell < 25; cell++) {
        uint32_t c = px(dest, left + cell * 34 + 10, 20);
        uint32_t expected = (cell >= 9 && cell <= 14) ? 0x00FF00u : (first[cell] == ' ' ? BG : RED);
        EXPECT_EQ(c, expected) << cell;
    }
}

TEST_F(FontsTest, NothingForOpacityZeroUnknownCharactersOrUnderscore) {
    use_fixed_fonts(1280);
    draw_text(dest, "ABC", 10, 10, 0, 0, RED);
    draw_text_centred(dest, "ABC", 0, 10, 0, 0, RED);
    draw_text(dest, "abc.-()_", 10, 60, 0, 255, RED);
    draw_text(dest, "\x01\x7f\x80\xff", 10, 100, 1, 255, RED);
    for (int y = 0; y < dest->h; y++) {
        for (int x = 0; x < dest->w; x++) {
            ASSERT_EQ(px(dest, x, y), BG) << x << "," << y;
        }
    }
}

TEST_F(FontsTest, ShortFontPictureIsNeverReadPastItsEdge) {
    // Only 30 cells: digits and the last two cells are missing. Drawing them reads nothing
    // outside the picture (the sanitizer build checks) and draws at most the part that exists.
    use_fixed_fonts(1280, 30);
    draw_text(dest, "0123456789*=", 10, 10, 0, 255, RED);
    draw_text_centred(dest, "{}", 0, 10, 1, 255, RED);
    SUCCEED();
}

// A proportional picture: two rows of boxes of the given widths, 20 pixels high, each closed by a
// magenta column, the rows parted by one magenta row. Box pixels are white.
BITMAP *prop_picture(const std::vector<int> &row0, const std::vector<int> &row1) {
    int w = 0;
    for (const auto *row : {&row0, &row1}) {
        int rw = 0;
        for (int b : *row) {
            rw += b + 1;
        }
        w = std::max(w, rw);
    }
    BITMAP *pic = create_bitmap_ex(32, w, 41);
    clear_to_color(pic, MAGENTA);
    int y0 = 0;
    for (const auto *row : {&row0, &row1}) {
        int x = 0;
        for (int b : *row) {
            rectfill(pic, x, y0, x + b - 1, y0 + 19, 0xFFFFFF);
            x += b + 1;
        }
        y0 += 21;
    }
    return pic;
}

TEST_F(FontsTest, ProportionalScanAcrossRows) {
    screen_w = 1280;
    // Codes 32 ('space') .. 'F' (70) need 39 boxes; put 20 on the first row, the rest below.
    std::vector<int> row0, row1;
    for (int i = 0; i < 20; i++) {
        row0.push_back(10 + i);
    }
    for (int i = 20; i < 40; i++) {
        row1.push_back(10 + i);
    }
    BITMAP *pic = prop_picture(row0, row1);
    setup_prop_font(2, pic, 1280);
    const FontRecord &f = font_table[2];
    EXPECT_EQ(f.glyph_x[32], 0);
    EXPECT_EQ(f.glyph_w[32], 10 + 1);
    EXPECT_EQ(f.glyph_h[32], 20 + 1);
    EXPECT_EQ(f.glyph_x[33], 11);
    // The 21st box is the first of the second row: code 52, with no gap in the codes.
    EXPECT_EQ(f.glyph_y[52], 21);
    EXPECT_EQ(f.glyph_x[52], 0);
    EXPECT_EQ(f.glyph_w[52], 30 + 1);
    // F (code 70, box 38: width 48) is narrowed to three quarters.
    EXPECT_EQ(f.glyph_w['F'], int((48 + 1) * 0.75));
    EXPECT_EQ(f.glyph_w['E'], 47 + 1);
    // Codes past the last box stay empty.
    EXPECT_EQ(f.glyph_w[72], 0);
    // Separators are black now.
    EXPECT_EQ(px(pic, 10, 0), 0u);
    EXPECT_EQ(px(pic, 0, 20), 0u);

    // At 640 every box is scaled by a half, with truncation, plus one.
    setup_prop_font(2, prop_picture(row0, row1), 640);
    EXPECT_EQ(font_table[2].glyph_x[33], 5);
    EXPECT_EQ(font_table[2].glyph_w[33], 11 / 2 + 1);
    EXPECT_EQ(font_table[2].glyph_h[33], 10 + 1);
    destroy_bitmap(pic);
}

TEST_F(FontsTest, ProportionalSpaceAdvancesByThePreviousGlyph) {
    use_fixed_fonts(1280);
    // Give every code from 32 up a box; A (code 65) is box 33.
    std::vector<int> row0, row1;
    for (int i = 0; i < 40; i++) {
        row0.push_back(i == 33 ? 25 : 8);
    }
    BITMAP *pic = prop_picture(row0, row1);
    ASSERT_EQ(prepare_font(2, pic, 1280), 1);
    destroy_bitmap(pic);
    int a_w = font_table[2].glyph_w['A'];
    int b_w = font_table[2].glyph_w['B'];
    ASSERT_EQ(a_w, 26);
    draw_text(dest, "A B", 100, 10, 2, 255, RED);
    // A at 100, the space advances by A's width plus spacing, then B.
    int b_at = 100 + 2 * (a_w + 2);
    EXPECT_EQ(px(dest, b_at, 15), RED);
    EXPECT_NE(px(dest, b_at - 1, 15), RED);
    // B's last box column is its black separator, which draws nothing.
    EXPECT_EQ(px(dest, b_at + b_w - 2, 15), RED);
}

TEST_F(FontsTest, GlyphBlendingFollowsCoverage) {
    use_fixed_fonts(1280);
    // Grey coverage half way: the colour mixes with what lies beneath.
    BITMAP *pic = create_bitmap_ex(32, 32 * 42, 32);
    clear_to_color(pic, 0x808080);
    ASSERT_EQ(prepare_font(0, pic, 1280), 1);
    destroy_bitmap(pic);
    clear_to_color(dest, 0x000000);
    draw_text(dest, "A", 0, 0, 0, 255, 0xFFFFFF);
    uint32_t mixed = px(dest, 5, 5);
    EXPECT_GT(mixed & 0xFF, 0x60u);
    EXPECT_LT(mixed & 0xFF, 0xA0u);
}

// The game's own font pictures load at every width and give a box to every printable code.
TEST_F(FontsTest, GameFontsLoadAtEveryWidth) {
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(PELLAVINE_GAME_DIR), 0);
    for (int sw : {640, 800, 1024, 1280}) {
        screen_w = sw;
        load_fonts();
        for (int c = 33; c <= 126; c++) {
            EXPECT_GT(font_table[2].glyph_w[c], 0) << sw << " " << char(c);
            EXPECT_GT(font_table[2].glyph_h[c], 0) << sw << " " << char(c);
        }
        for (int n = 0; n < 2; n++) {
            // Room for all 42 cells of the scaled font.
            EXPECT_GE(font_table[n].bitmap->w, 42 * (sw * 32 / 5 / (n + 1)) / 256) << sw;
        }
        clear_to_color(dest, 0x203050);
        draw_text(dest, "SCORE 000123450, BOARD 07!", 10, 10, 0, 255, 0xFFCF00);
        draw_text(dest, "CREDITS AND THANKS = 100*", 10, 60, 1, 255, 0xFFFFFF);
        draw_text(dest, "Powerup Help: Fireball & Lasers (1.5s)", 10, 90, 2, 255, 0xFFFFFF);
        int left = draw_text_centred(dest, "WHEN ALL STARS ARE LIT", 0, 150, 0, 200, 0x80FF80);
        EXPECT_EQ(left, sw / 2 - 22 * ((sw * 32 / 5) + (sw * 2 / 5)) / 512);
        // Something was drawn on every line.
        for (int y : {10, 60, 90, 150}) {
            int lit = 0;
            for (int yy = y; yy < y + 12 * sw / 640; yy++) {
                for (int x = 0; x < sw; x++) {
                    lit += px(dest, x, yy) != 0x203050;
                }
            }
            EXPECT_GT(lit, 50) << sw << " line " << y;
        }
        if (sw == 1280) {
            save_bitmap(PELLAVINE_BUILD_DIR "/fonts_preview.bmp", dest, nullptr);
        }
        rm_destroy_all();
        memset(font_table, 0, sizeof(font_table));
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(FontsDeathTest, ACutFontPictureIsRefusedAsADamagedOne) {
    // The game's own first font, cut to 200 bytes: once drawn as solid blocks, now refused.
    std::string dir = test_make_temp_dir("cut_font");
    std::string font = test_read_file(PELLAVINE_GAME_DIR "/Gfx/Fonts/font_0.bmp");
    ASSERT_GT(font.size(), 200u);
    ASSERT_EQ(mkdir((dir + "/Gfx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/Gfx/Fonts").c_str(), 0755), 0);
    test_write_file(dir + "/Gfx/Fonts/font_0.bmp", font.substr(0, 200));
    auto run = [&] {
        if (chdir(dir.c_str()) != 0) {
            _exit(9);
        }
        test_init_allegro_memory();
        log_open("log.txt");
        screen_w = 640;
        load_fonts();
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(TEST_FATAL_EXIT), "Can't open font 0");
    EXPECT_EQ(test_read_file(dir + "/log.txt"), "Loading fonts..\n"
                                                "Bad picture: Gfx/Fonts/font_0.bmp (the file ends before its pixels do)\n"
                                                "Can't open font 0\n"
                                                "Goodbye. :)\n");
}

} // namespace
