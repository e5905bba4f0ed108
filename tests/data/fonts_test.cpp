// The three font pictures have the layout the font loader scans: rows of square cells for the
// fixed-cell fonts, and for the proportional font one box per code 32 to 126 found by the
// separator scan, every box closed by magenta.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/data/game_data.h"

namespace {

struct Loaded {
    BITMAP *b = nullptr;
    explicit Loaded(const std::string &name) { b = rm_load_bitmap(name.c_str(), nullptr); }
    ~Loaded() {
        if (b) {
            rm_destroy(b);
        }
    }
};

struct Box {
    int code, x, y, w, h;
};

// The loader's scan, on the unscaled picture (box width and height as the loader stores them at
// 1280, that is one more than measured).
std::vector<Box> scan_boxes(BITMAP *b) {
    std::vector<Box> boxes;
    int code = 32, start_x = 0, top = 0;
    bool open = false;
    int y = 0;
    while (y < b->h) {
        int row_max = 0;
        for (int x = 0; x < b->w; x++) {
            uint32_t p = px(b, x, y);
            if (!open && p != MAGENTA) {
                open = true;
                start_x = x;
                top = y;
            } else if (open && p == MAGENTA) {
                int height = 0;
                for (int yy = top; yy < b->h && px(b, x - 1, yy) != MAGENTA; yy++) {
                    height++;
                }
                if (code <= 254) {
                    boxes.push_back({code, start_x, top, x - start_x + 1, height + 1});
                }
                row_max = std::max(row_max, height);
                code++;
                open = false;
            }
        }
        y += row_max + 1;
    }
    return boxes;
}

int ink_in(BITMAP *b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < b->h; y++) {
        for (int x = x0; x < x0 + w && x < b->w; x++) {
            uint32_t p = px(b, x, y);
            n += p != 0 && p != MAGENTA;
        }
    }
    return n;
}

class Fonts : public ::testing::Test {
  protected:
    void SetUp() override { game_data_setup(); }
};

TEST_F(Fonts, FixedCellFontsHoldTheGlyphSetInSquareCells) {
    const std::string set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,!0123456789*=";
    for (int n : {0, 1}) {
        int cell = n == 0 ? 32 : 16;
        std::string name = "Gfx/Fonts/font_" + std::to_string(n) + ".bmp";
        Loaded font(name);
        ASSERT_NE(font.b, nullptr) << name;
        EXPECT_GE(font.b->w, 42 * cell) << name;
        EXPECT_EQ(font.b->h, cell) << name;
        EXPECT_EQ(count_colour(font.b, MAGENTA), 0) << name;
        for (int y = 0; y < font.b->h; y++) {
            for (int x = 0; x < font.b->w; x++) {
                uint32_t p = px(font.b, x, y);
                ASSERT_TRUE((p >> 16) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF))
                    << name << " is not grey";
            }
        }
        for (char ch : set) {
            int k = ch >= 'A' && ch <= 'Z'   ? ch - 'A'
                    : ch >= '0' && ch <= '9' ? 30 + ch - '0'
                    : ch == ','              ? 26
                    : ch == '!'              ? 27
                    : ch == '*'              ? 40
                                             : 41;
            EXPECT_GT(ink_in(font.b, k * cell, 0, cell, cell), cell / 2)
                << name << " has no glyph for " << ch;
        }
        // Cells 28 and 29 are never addressed and stay black; so does the cell's bottom-right,
        // where the next character's shadow would meet it.
        EXPECT_EQ(ink_in(font.b, 28 * cell, 0, 2 * cell, cell), 0) << name;
        // Capitals stand on one baseline: E and L end on the same row.
        auto bottom = [&](int k) {
            for (int y = cell - 1; y >= 0; y--) {
                if (ink_in(font.b, k * cell, y, cell, 1) > 0) {
                    return y;
                }
            }
            return -1;
        };
        EXPECT_EQ(bottom('E' - 'A'), bottom('L' - 'A')) << name;
    }
}

TEST_F(Fonts, ProportionalFontGivesOneBoxPerPrintableCode) {
    Loaded font("Gfx/Fonts/font_2.bmp");
    ASSERT_NE(font.b, nullptr);
    std::vector<Box> boxes = scan_boxes(font.b);
    ASSERT_GE(boxes.size(), 95u) << "boxes for codes 32 to 126";
    int h = boxes[0].h;
    std::vector<uint8_t> claimed(static_cast<size_t>(font.b->w) * font.b->h, 0);
    for (const Box &bx : boxes) {
        if (bx.code > 126) {
            break;
        }
        EXPECT_EQ(bx.h, h) << "code " << bx.code << " has its own height";
        EXPECT_GT(bx.w, 2) << "code " << bx.code;
        // Inside the picture, and with ink for every visible character (none for the space).
        EXPECT_LE(bx.x + bx.w - 1, font.b->w) << "code " << bx.code;
        int ink = ink_in(font.b, bx.x, bx.y, bx.w - 1, bx.h - 1);
        if (bx.code == 32) {
            EXPECT_EQ(ink, 0);
        } else {
            EXPECT_GT(ink, 10) << "code " << bx.code << " ('" << static_cast<char>(bx.code) << "') is blank";
        }
        for (int y = bx.y; y < bx.y + bx.h - 1; y++) {
            for (int x = bx.x; x < bx.x + bx.w - 1; x++) {
                claimed[static_cast<size_t>(y) * font.b->w + x] = 1;
            }
        }
    }
    // Every pixel that is not magenta lies in a box: no stray ink the scan would misread.
    for (int y = 0; y < font.b->h; y++) {
        for (int x = 0; x < font.b->w; x++) {
            if (px(font.b, x, y) != MAGENTA) {
                ASSERT_TRUE(claimed[static_cast<size_t>(y) * font.b->w + x]) << "pixel " << x << "," << y;
            }
        }
    }
    // Big enough for the page titles, small enough for "Options" in its 288-pixel button.
    int options = 0;
    for (char ch : std::string("Options")) {
        options += boxes[ch - 32].w + 2;
    }
    EXPECT_LT(options, 288 - 16);
    EXPECT_GT(h, 48);
}

} // namespace
