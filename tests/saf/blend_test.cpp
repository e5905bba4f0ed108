// Shading rectangles and the translucent and tinted blits, with their worked figures.
#include <gtest/gtest.h>

#include <random>

#include "tests/saf/saf_test_util.h"

namespace {
// Checks the shading and blending routines by filling small 32-bit pictures with known colours,
// running one operation and comparing single pixels with figures worked out by hand. One test
// instead recomputes random blends channel by channel. The helpers make flat pictures and pack or
// extract channels. A test destroys the pictures it creates, and where a picture is reused, the
// later figures depend on what the earlier calls left in it.
BITMAP *filled(int w, int h, uint32_t colour) {
    BITMAP *b = create_bitmap_ex(32, w, h);
    clear_to_color(b, int(colour));
    return b;
}

// Components must be within 0 to 255: nothing is masked, so a larger one would spill into the
// channel above.
uint32_t rgb(int r, int g, int b) {
    return uint32_t(r << 16 | g << 8 | b);
}
int red(BITMAP *b, int x, int y) {
    return int((pixel32(b, x, y) >> 16) & 0xFF);
}
} // namespace

TEST(ShadeRect, WorkedFigures) {
    saf_test_init();
    struct Case {
        const char *what;
        void (*fn)(BITMAP *, int, int, int, int, int);
        uint32_t before;
        int amount;
        uint32_t after;
    };
    // Channels stop at 0 and 255 instead of wrapping. Darkening by 128 turns 100 and 50 into 0 and
    // 200 into 72. Warming adds to red and green but subtracts from blue: 250 + 40 stops at 255,
    // 10 + 40 = 50, and 30 - 40 stops at 0.
    std::vector<Case> cases = {
        {"darken by 128", darken_rect, rgb(100, 50, 200), 128, rgb(0, 0, 72)},
        {"warm by 40", warm_rect, rgb(250, 10, 30), 40, rgb(255, 50, 0)},
        {"brighten by 300", brighten_rect, rgb(1, 2, 3), 300, rgb(255, 255, 255)},
        {"brighten by 10", brighten_rect, rgb(250, 0, 100), 10, rgb(255, 10, 110)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BITMAP *b = filled(4, 4, c.before);
        // Both corners belong to the rectangle, so (1, 1) and (2, 2) change while (0, 0) and (3,
        // 2) lie just outside.
        c.fn(b, 1, 1, 2, 2, c.amount);
        EXPECT_EQ(pixel32(b, 1, 1), c.after);
        EXPECT_EQ(pixel32(b, 2, 2), c.after);
        EXPECT_EQ(pixel32(b, 0, 0), c.before);
        EXPECT_EQ(pixel32(b, 3, 2), c.before);
        destroy_bitmap(b);
    }
}

TEST(ShadeRect, CornersAreLimitedToThePicture) {
    saf_test_init();
    BITMAP *b = filled(640, 4, rgb(10, 10, 10));
    // The columns -5 to 2000 are cut to 0 to 639, and equal y values still shade one row.
    brighten_rect(b, -5, 0, 2000, 0, 5);
    EXPECT_EQ(pixel32(b, 0, 0), rgb(15, 15, 15));
    EXPECT_EQ(pixel32(b, 639, 0), rgb(15, 15, 15));
    EXPECT_EQ(pixel32(b, 0, 1), rgb(10, 10, 10));
    // Reversed corners change nothing; so does a rectangle wholly off the picture's side.
    darken_rect(b, 5, 2, 3, 2, 5);
    EXPECT_EQ(pixel32(b, 4, 2), rgb(10, 10, 10));
    destroy_bitmap(b);
}

TEST(TransMaskedBlit, WorkedFigures) {
    saf_test_init();
    struct Case {
        int alpha;
        uint32_t result;
    };
    // Over black, alpha 64 gives 255 * 64 / 256 = 63 after rounding down. Two alphas depart from
    // that formula: 127 gives the same 127 as alpha 128, not 126, and 255 copies the source
    // exactly instead of giving 254.
    std::vector<Case> cases = {{128, rgb(127, 127, 127)},
                               {127, rgb(127, 127, 127)},
                               {64, rgb(63, 63, 63)},
                               {255, rgb(255, 255, 255)},
                               {0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.alpha);
        BITMAP *src = filled(4, 4, 0xFFFFFF);
        set_pixel32(src, 1, 1, 0xFF00FF);
        BITMAP *dst = filled(4, 4, 0);
        trans_masked_blit(src, dst, 0, 0, 0, 0, 4, 4, c.alpha);
        EXPECT_EQ(pixel32(dst, 0, 0), c.result);
        EXPECT_EQ(pixel32(dst, 1, 1), 0u); // magenta is left out
        destroy_bitmap(dst);
        destroy_bitmap(src);
    }
}

TEST(TransMaskedBlit, PackedFormEqualsThePerChannelRule) {
    saf_test_init();
    std::mt19937 rng(3);
    BITMAP *src = create_bitmap_ex(32, 64, 64);
    BITMAP *dst = create_bitmap_ex(32, 64, 64);
    BITMAP *orig = create_bitmap_ex(32, 64, 64);
    // 127 and 255 are left out because their results differ from the rule below, as the worked
    // figures show.
    for (int alpha : {1, 50, 126, 129, 200, 254}) {
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                set_pixel32(src, x, y, rng() & 0xFFFFFF);
                set_pixel32(dst, x, y, rng() & 0xFFFFFF);
            }
        }
        // The blit overwrites its destination, so the old pixels are kept for the comparison.
        blit(dst, orig, 0, 0, 0, 0, 64, 64);
        trans_masked_blit(src, dst, 0, 0, 0, 0, 64, 64, alpha);
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                uint32_t s = pixel32(src, x, y), d = pixel32(orig, x, y), want = 0;
                for (int shift : {16, 8, 0}) {
                    int sc = int(s >> shift) & 0xFF, dc = int(d >> shift) & 0xFF;
                    int diff = (sc - dc) * alpha;
                    // Rounded toward minus infinity.
                    int q = diff >= 0 ? diff / 256 : -((-diff + 255) / 256);
                    want |= uint32_t(dc + q) << shift;
                }
                ASSERT_EQ(pixel32(dst, x, y), want) << "alpha " << alpha;
            }
        }
    }
    destroy_bitmap(orig);
    destroy_bitmap(dst);
    destroy_bitmap(src);
}

TEST(Blits, ClippingAtTheDestinationEdges) {
    saf_test_init();
    BITMAP *src = create_bitmap_ex(32, 20, 4);
    for (int x = 0; x < 20; x++) {
        for (int y = 0; y < 4; y++) {
            // Red holds the column number, so a drawn pixel tells which source column it came
            // from.
            set_pixel32(src, x, y, rgb(x, 0, 0));
        }
    }
    BITMAP *dst = filled(8, 8, 0);
    trans_masked_blit(src, dst, 0, 0, -10, 0, 20, 4, 255);
    // Drawn from source column sx + 10 at dest column 0.
    EXPECT_EQ(pixel32(dst, 0, 0), rgb(10, 0, 0));
    EXPECT_EQ(pixel32(dst, 7, 3), rgb(17, 0, 0));
    EXPECT_EQ(pixel32(dst, 0, 4), 0u);
    clear_bitmap(dst);
    // Only rows 6 and 7 of the destination are hit, and red 10 at alpha 100 becomes 1000 / 256 =
    // 3.
    trans_masked_blit(src, dst, 0, 0, -10, 6, 20, 4, 100);
    EXPECT_EQ(red(dst, 0, 6), (10 * 100) >> 8);
    EXPECT_EQ(pixel32(dst, 0, 5), 0u);
    clear_bitmap(dst);
    BITMAP *blue = filled(20, 4, 0x0000FF);
    // Of the 5 x 4 block, three columns and one row fall off the top left, leaving columns 0 and 1
    // and rows 0 to 2. Full blue puts down the plain tint.
    tinted_blit(blue, dst, 2, 0, -3, -1, 5, 4, 255, 0xFFFFFF);
    EXPECT_EQ(pixel32(dst, 1, 2), 0xFFFFFFu);
    EXPECT_EQ(pixel32(dst, 2, 0), 0u);
    EXPECT_EQ(pixel32(dst, 0, 3), 0u);
    destroy_bitmap(blue);
    // A source block beyond the source is kept inside it.
    trans_masked_blit(src, dst, 18, 0, 0, 0, 8, 4, 255);
    EXPECT_EQ(pixel32(dst, 1, 0), rgb(19, 0, 0));
    destroy_bitmap(dst);
    destroy_bitmap(src);
}

TEST(TintedBlit, StrengthFromTheSourceBlue) {
    saf_test_init();
    BITMAP *src = create_bitmap_ex(32, 4, 1);
    set_pixel32(src, 0, 0, 0x010100); // blue 0 but not 0: k = 255
    set_pixel32(src, 1, 0, 0x0000FF);
    set_pixel32(src, 2, 0, 0x000080);
    set_pixel32(src, 3, 0, 0);
    BITMAP *dst = filled(4, 1, rgb(100, 100, 100));
    // The result is tint + floor((dest - tint) * k / 256), where k is 255 - blue at this alpha.
    // Full blue gives k = 0 and so the pure tint, while a source pixel of 0 is skipped altogether.
    tinted_blit(src, dst, 0, 0, 0, 0, 4, 1, 255, 0xFFFFFF);
    EXPECT_EQ(pixel32(dst, 0, 0), rgb(100, 100, 100));
    EXPECT_EQ(pixel32(dst, 1, 0), rgb(255, 255, 255));
    // k = 255 - 128 = 127: 255 + floor(-155 * 127 / 256) = 178.
    EXPECT_EQ(pixel32(dst, 2, 0), rgb(178, 178, 178));
    EXPECT_EQ(pixel32(dst, 3, 0), rgb(100, 100, 100));
    BITMAP *dark = filled(4, 1, rgb(200, 0, 50));
    tinted_blit(src, dark, 0, 0, 0, 0, 4, 1, 255, 0x000000);
    EXPECT_EQ(pixel32(dark, 1, 0), 0u);
    // k = 255 keeps a white tint's dest exactly, a black tint's almost: 200 * 255 / 256.
    EXPECT_EQ(pixel32(dark, 0, 0), rgb(199, 0, 49));
    tinted_blit(src, dark, 0, 0, 0, 0, 4, 1, 0, 0xFFFFFF);
    EXPECT_EQ(pixel32(dark, 0, 0), rgb(199, 0, 49));
    destroy_bitmap(dark);
    destroy_bitmap(dst);
    destroy_bitmap(src);
}
