// The brick icon sheets and the item pictures load with the game's loader and have the layout
// the brick drawing and the item code read.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

int magenta_in(BITMAP *b, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y++) {
        for (int x = x0; x < x0 + w; x++) {
            n += px(b, x, y) == MAGENTA;
        }
    }
    return n;
}

class Items : public ::testing::Test {
  protected:
    void SetUp() override { game_data_setup(); }
};

TEST_F(Items, BrickIconSheetsHoldTwoRowsOfCellSizedIcons) {
    for (int sc = 1; sc <= 4; sc++) {
        int iw = CLASS_WIDTH[sc] / 20, ih = CLASS_WIDTH[sc] / 32;
        std::string name = "gfx/brick_icons_" + std::to_string(sc) + ".bmp";
        Loaded sheet(name);
        ASSERT_NE(sheet.b, nullptr) << name;
        ASSERT_GE(sheet.b->w, 12 * iw) << name;
        ASSERT_GE(sheet.b->h, 2 * ih) << name;
        // Masked icons: transparent at their corners, drawn at their centre.
        for (int k : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) {
            EXPECT_EQ(px(sheet.b, k * iw, 0), MAGENTA) << name << " icon " << k;
            EXPECT_LT(magenta_in(sheet.b, k * iw, 0, iw, ih), iw * ih)
                << name << " icon " << k << " is empty";
        }
        for (int k = 0; k < 6; k++) {
            EXPECT_EQ(px(sheet.b, k * iw, ih), MAGENTA) << name << " star " << k;
            EXPECT_NE(px(sheet.b, k * iw + iw / 2, ih + ih / 2), MAGENTA) << name << " star " << k;
        }
        // LOCK, SLOW and FAST are copied unmasked over the whole cell.
        EXPECT_EQ(magenta_in(sheet.b, 11 * iw, 0, iw, ih), 0) << name << " LOCK";
        EXPECT_EQ(magenta_in(sheet.b, 6 * iw, ih, iw, ih), 0) << name << " SLOW";
        EXPECT_EQ(magenta_in(sheet.b, 7 * iw, ih, iw, ih), 0) << name << " FAST";
        // The revealed brick is a grey-level strength picture: no magenta, white edge, zero corner.
        EXPECT_EQ(magenta_in(sheet.b, 8 * iw, ih, iw, ih), 0) << name << " revealed";
        EXPECT_LT(px(sheet.b, 8 * iw, ih) & 0xFF, 64u) << name << " revealed corner (rounded)";
        uint32_t edge = px(sheet.b, 8 * iw + iw / 2, ih + 1);
        EXPECT_EQ(edge >> 16, edge & 0xFF) << name;
        EXPECT_GE(edge & 0xFF, 200u) << name << " revealed edge";
    }
}

TEST_F(Items, ItemPicturesAreOpaqueSquaresThatDiffer) {
    // Items are copied without transparency (when falling at full strength and on the help page)
    // and scaled to W/20 by averaging, so no pixel may be magenta.
    std::vector<std::vector<uint32_t>> pixels;
    for (int i = 0; i <= 28; i++) {
        std::string name = "powerups/powerup" + std::to_string(i) + ".bmp";
        Loaded pic(name);
        ASSERT_NE(pic.b, nullptr) << name;
        EXPECT_EQ(pic.b->w, 64) << name;
        EXPECT_EQ(pic.b->h, 64) << name;
        EXPECT_EQ(count_colour(pic.b, MAGENTA), 0) << name;
        std::vector<uint32_t> p;
        for (int y = 0; y < pic.b->h; y++) {
            for (int x = 0; x < pic.b->w; x++) {
                p.push_back(px(pic.b, x, y));
            }
        }
        pixels.push_back(p);
    }
    // Every picture is its own: no two items share a look.
    for (size_t a = 0; a < pixels.size(); a++) {
        for (size_t b = a + 1; b < pixels.size(); b++) {
            long diff = 0;
            for (size_t k = 0; k < pixels[a].size() && k < pixels[b].size(); k++) {
                for (int s = 0; s < 24; s += 8) {
                    diff += std::abs(static_cast<int>((pixels[a][k] >> s) & 0xFF) -
                                     static_cast<int>((pixels[b][k] >> s) & 0xFF));
                }
            }
            EXPECT_GT(diff / static_cast<long>(pixels[a].size()), 10)
                << "powerup" << a << " looks like powerup" << b;
        }
    }
}

} // namespace
