// The default sprites load with the game's loader, in the sizes each size class needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "tests/data/game_data.h"

namespace {

// Loads the default bitmaps by name and checks their pixels and sizes for size classes 1 to 4.
// Each sprite test builds a file name, holds the bitmap in a local for one loop pass and, apart
// from the explosion strips, hands it to one of two shared checkers before testing its own
// dimensions. The checkers split by drawing style: sprites need magenta as transparency, while
// strength pictures must be pure grey. The colour ramps skip the bitmap loader and are read as raw
// bytes.
struct Loaded {
    BITMAP *b = nullptr;
    explicit Loaded(const char *name) { b = rm_load_bitmap(name, nullptr); }
    ~Loaded() {
        if (b) {
            rm_destroy(b);
        }
    }
};

// The unused second number is harmless for one-number formats such as the cursor's, as snprintf
// ignores surplus arguments.
std::string name_of(const char *fmt, int a, int b = 0) {
    char s[96];
    snprintf(s, sizeof s, fmt, a, b);
    return s;
}

// A sprite: 32-bit, has transparent magenta around it and drawn pixels, and its edge pixels
// are not magenta-tinted (a pink fringe would show on every background).
void expect_sprite(BITMAP *b, const std::string &name) {
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(bitmap_color_depth(b), 32) << name;
    int magenta = count_colour(b, MAGENTA);
    EXPECT_GT(magenta, 0) << name << " has no transparent pixels";
    EXPECT_LT(magenta, b->w * b->h) << name << " is empty";
    int fringe = 0;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            uint32_t p = px(b, x, y);
            int r = p >> 16, g = (p >> 8) & 0xFF, bl = p & 0xFF;
            // Pure magenta is transparency and doesn't count, but a near miss does: 200, 40, 200
            // is fringe, while 128, 0, 128 is too dark to be counted.
            if (p != MAGENTA && r > 150 && bl > 150 && g < 60) {
                fringe++;
            }
        }
    }
    EXPECT_EQ(fringe, 0) << name << " has magenta-coloured edge pixels";
}

// A strength picture: no magenta (it would draw at full strength), black background, some white.
void expect_strength(BITMAP *b, const std::string &name) {
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(count_colour(b, MAGENTA), 0) << name;
    int faint = 0;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            // The low byte alone serves as the strength, because the second pass requires all
            // three channels to be equal.
            faint += (px(b, x, y) & 0xFF) < 24;
        }
    }
    // At least an eighth of the area must be faint: 128 pixels of a 32 x 32 picture.
    EXPECT_GE(faint, b->w * b->h / 8) << name << " should leave its surroundings (nearly) untouched";
    bool strong = false;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            uint32_t p = px(b, x, y);
            EXPECT_TRUE((p >> 16) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << name << " is not grey";
            strong |= (p & 0xFF) >= 250;
            // Leaving at the first pixel whose red and blue differ keeps a coloured picture from
            // reporting a failure for every pixel.
            if ((p >> 16) != (p & 0xFF)) {
                return;
            }
        }
    }
    EXPECT_TRUE(strong) << name << " never reaches full strength";
}

class Sprites : public ::testing::Test {
  protected:
    void SetUp() override { game_data_setup(); }
};

TEST_F(Sprites, BallsAreRoundAndAboutASixtyFourthOfTheWidth) {
    for (int sc = 1; sc <= 4; sc++) {
        // Reset for each size class, so widths are compared between looks of one class and not
        // across classes.
        int w = -1;
        for (int look = 1; look <= 3; look++) {
            std::string name = name_of("gfx/ball_%d%d.bmp", look, sc);
            Loaded pic(name.c_str());
            expect_sprite(pic.b, name);
            // A failed ASSERT in expect_sprite returns from that helper only, so the null must be
            // caught again here before the bitmap is read.
            if (!pic.b) {
                continue;
            }
            EXPECT_EQ(pic.b->w, pic.b->h) << name;
            // A class 800 wide gives 12.5, so a ball of 12 or 13 pixels passes and one of 11 or 14
            // fails.
            EXPECT_NEAR(pic.b->w, CLASS_WIDTH[sc] / 64.0, 1.0) << name;
            // Every look has the same size, so a ball changing look keeps its collision box.
            if (w >= 0) {
                EXPECT_EQ(pic.b->w, w) << name;
            }
            w = pic.b->w;
            EXPECT_EQ(px(pic.b, 0, 0), MAGENTA) << name;
            EXPECT_NE(px(pic.b, pic.b->w / 2, pic.b->h / 2), MAGENTA) << name;
        }
    }
}

TEST_F(Sprites, BulletsFitTheirSaveUnderAndPointTheirWay) {
    for (int sc = 1; sc <= 4; sc++) {
        for (int kind = 1; kind <= 6; kind++) {
            std::string name = name_of("gfx/bullet_%d%d.bmp", kind, sc);
            Loaded pic(name.c_str());
            expect_sprite(pic.b, name);
            if (!pic.b) {
                continue;
            }
            EXPECT_LE(pic.b->w, 64) << name;
            EXPECT_LE(pic.b->h, 64) << name;
            bool sideways = kind == 3 || kind == 4; // the XFIRE shots fly along the row
            // A square picture counts as not sideways: it passes for the upright kinds and fails
            // for kinds 3 and 4.
            EXPECT_EQ(pic.b->w > pic.b->h, sideways) << name;
        }
    }
}

TEST_F(Sprites, ParticlesAreStrengthPicturesOfAtMost32) {
    for (int sc = 1; sc <= 4; sc++) {
        for (int kind = 1; kind <= 4; kind++) {
            std::string name = name_of("gfx/particle_%d%d.bmp", kind, sc);
            Loaded pic(name.c_str());
            expect_strength(pic.b, name);
            if (pic.b) {
                EXPECT_LE(pic.b->w, 32) << name;
                EXPECT_LE(pic.b->h, 32) << name;
            }
        }
    }
}

TEST_F(Sprites, PointerTipIsTheTopLeftPixel) {
    for (int sc = 1; sc <= 4; sc++) {
        std::string name = name_of("gfx/cursor_%d.bmp", sc);
        Loaded pic(name.c_str());
        expect_sprite(pic.b, name);
        if (pic.b) {
            EXPECT_NE(px(pic.b, 0, 0), MAGENTA) << name;
            // The opposite corner must be transparent, so a picture filled to its edges can't pass
            // as a pointer.
            EXPECT_EQ(px(pic.b, pic.b->w - 1, 0), MAGENTA) << name;
        }
    }
}

TEST_F(Sprites, ExplosiveStripsHoldTwentyCellSizedFrames) {
    // Entry 0 is padding that lets the size class, which starts at 1, index both tables directly.
    const int frame_w[5] = {0, 32, 40, 52, 64};
    const int cell_h[5] = {0, 20, 25, 32, 40};
    for (int sc = 1; sc <= 4; sc++) {
        std::string name = name_of("Gfx/explode_brick%d.bmp", sc);
        Loaded pic(name.c_str());
        ASSERT_NE(pic.b, nullptr) << name;
        EXPECT_EQ(pic.b->w, 20 * frame_w[sc]) << name;
        EXPECT_EQ(pic.b->h, cell_h[sc]) << name;
        EXPECT_EQ(count_colour(pic.b, MAGENTA), 0) << name << " is copied opaque";
        // The frames differ (it is an animation), and frame 19 leads back to frame 0.
        EXPECT_NE(px(pic.b, frame_w[sc] / 2, cell_h[sc] / 2),
                  px(pic.b, 10 * frame_w[sc] + frame_w[sc] / 2, cell_h[sc] / 2))
            << name;
    }
}

TEST(Ramps, AreExactly256RgbTriplesFromDimToBright) {
    for (const char *name : {"gfx/fireball_ramp.pal", "gfx/collect_ramp.pal"}) {
        std::string bytes = test_read_file(std::string(PELLAVINE_GAME_DIR) + "/" + name);
        // Must stop the test on a wrong size, since lum indexes up to byte 767 without a check of
        // its own.
        ASSERT_EQ(bytes.size(), 768u) << name;
        auto lum = [&](int i) {
            // Plain char may be signed, and a byte of 200 would then add -56 to the sum; the casts
            // keep each channel in 0 to 255 and the total in 0 to 765.
            return static_cast<unsigned char>(bytes[3 * i]) + static_cast<unsigned char>(bytes[3 * i + 1]) +
                   static_cast<unsigned char>(bytes[3 * i + 2]);
        };
        // Entry 255 is a fresh particle: the brightest; entry 0 is nearly gone: dark.
        EXPECT_GT(lum(255), 600) << name;
        EXPECT_LT(lum(0), 200) << name;
        EXPECT_GT(lum(200), lum(50)) << name;
    }
}

} // namespace
