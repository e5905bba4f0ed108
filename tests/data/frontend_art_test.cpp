// The front end's pictures: the title lettering is a strength picture with a blank outer ring,
// the intro logo sits on white, and the mode selector has its lists and button where the
// selector reads the pointer.
#include <gtest/gtest.h>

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

// Pixels of light text (all channels high) in a rectangle, clipped to the picture.
int light_in(BITMAP *b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, b->h - 1); y++) {
        for (int x = std::max(0, x0); x <= std::min(x1, b->w - 1); x++) {
            uint32_t p = px(b, x, y);
            n += (p >> 16) >= 200 && ((p >> 8) & 0xFF) >= 200 && (p & 0xFF) >= 200;
        }
    }
    return n;
}

int mean_in(BITMAP *b, int x0, int y0, int x1, int y1) {
    long sum = 0, n = 0;
    for (int y = std::max(0, y0); y <= std::min(y1, b->h - 1); y++) {
        for (int x = std::max(0, x0); x <= std::min(x1, b->w - 1); x++) {
            uint32_t p = px(b, x, y);
            sum += ((p >> 16) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
            n++;
        }
    }
    return n ? static_cast<int>(sum / n) : 0;
}

class FrontEndArt : public ::testing::Test {
  protected:
    void SetUp() override { game_data_setup(); }
};

TEST_F(FrontEndArt, TitleLetteringIsGreyCoverageInsideABlankRing) {
    Loaded title("gfx/title/title.bmp");
    ASSERT_NE(title.b, nullptr);
    // Drawn at x 368 on a 1280-wide screen; it must end inside the screen.
    EXPECT_LE(368 + title.b->w, 1280);
    EXPECT_LE(119 + title.b->h, 374) << "the lettering would run into the menu buttons";
    int full = 0;
    for (int y = 0; y < title.b->h; y++) {
        for (int x = 0; x < title.b->w; x++) {
            uint32_t p = px(title.b, x, y);
            ASSERT_TRUE((p >> 16) == (p & 0xFF) && ((p >> 8) & 0xFF) == (p & 0xFF)) << x << "," << y;
            bool ring = x == 0 || y == 0 || x == title.b->w - 1 || y == title.b->h - 1;
            if (ring) {
                ASSERT_EQ(p, 0u) << "outer pixel " << x << "," << y;
            }
            full += (p & 0xFF) == 255;
        }
    }
    EXPECT_GT(full, title.b->w * title.b->h / 10) << "the letters should be solid";
}

TEST_F(FrontEndArt, IntroLogoIsOnWhite) {
    Loaded logo("gfx/title/mornwick.bmp");
    ASSERT_NE(logo.b, nullptr);
    // Scaled to the screen width and centred on a white screen: its edges must be white too.
    EXPECT_GE(logo.b->w, logo.b->h);
    for (int x = 0; x < logo.b->w; x += 7) {
        EXPECT_EQ(px(logo.b, x, 0), 0xFFFFFFu);
        EXPECT_EQ(px(logo.b, x, logo.b->h - 1), 0xFFFFFFu);
    }
    for (int y = 0; y < logo.b->h; y += 7) {
        EXPECT_EQ(px(logo.b, 0, y), 0xFFFFFFu);
        EXPECT_EQ(px(logo.b, logo.b->w - 1, y), 0xFFFFFFu);
    }
    EXPECT_LT(mean_in(logo.b, 0, 0, logo.b->w - 1, logo.b->h - 1), 245) << "the logo is missing";
}

TEST_F(FrontEndArt, ModeSelectorLabelsEveryRowAndTheStartButton) {
    Loaded start("gfx/title/start.bmp");
    ASSERT_NE(start.b, nullptr);
    EXPECT_EQ(start.b->w, 376);
    EXPECT_EQ(start.b->h, 375);
    EXPECT_EQ(count_colour(start.b, MAGENTA), 0);
    // Five size rows of 38 pixels from y 56 and two window rows of 43 from y 292, from x 222;
    // each holds its label, and leaves room below full brightness for the highlight (+48).
    struct Row {
        int y0, y1;
    };
    for (int s = 0; s < 5; s++) {
        Row r{56 + 38 * s, 56 + 38 * s + 36};
        EXPECT_GT(light_in(start.b, 222, r.y0, 375, r.y1), 40) << "size row " << s;
        EXPECT_LT(mean_in(start.b, 222, r.y0, 375, r.y1), 160) << "size row " << s;
        // The label stays inside its row: the highlight covers exactly the row.
        EXPECT_EQ(light_in(start.b, 222, r.y0, 375, r.y0), 0) << "size row " << s << " top edge";
    }
    for (int w = 0; w < 2; w++) {
        Row r{292 + 43 * w, 292 + 43 * w + 36};
        EXPECT_GT(light_in(start.b, 222, r.y0, 375, r.y1), 40) << "window row " << w;
        EXPECT_LT(mean_in(start.b, 222, r.y0, 375, r.y1), 160) << "window row " << w;
    }
    // The start button, x 0..199 and y 292..377 (the picture ends at 374).
    EXPECT_GT(light_in(start.b, 0, 292, 199, 374), 200) << "START label";
    EXPECT_LT(mean_in(start.b, 0, 292, 200, 371), 170);
    // Nothing of the lists spills left of x 222 in their rows; the left column is for the title.
    EXPECT_EQ(light_in(start.b, 200, 56, 221, 245), 0);
}

} // namespace
