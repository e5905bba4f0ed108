// The about, credits and powerup-help pages: their layout at two heights, texts that font 0 can
// draw and that fit the screen, and the pages as drawn.
#include <allegro.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/info_pages.h"
#include "play/play.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

TEST(InfoLayout, AboutLinesAt480And960) {
    struct Case {
        int h;
        int y[ABOUT_LINES];
    } cases[] = {{480, {204, 221, 255, 272, 306, 323}}, {960, {408, 442, 510, 544, 612, 646}}};
    for (const Case &c : cases) {
        InfoLine lines[ABOUT_LINES];
        about_layout(c.h, lines);
        for (int i = 0; i < ABOUT_LINES; i++) {
            EXPECT_EQ(lines[i].y, c.y[i]) << c.h << " line " << i;
            EXPECT_EQ(lines[i].colour, 0xFFFFFF) << i;
        }
        EXPECT_STREQ(lines[0].text, "A BEAUTIFUL AND FUN BREAKOUT GAME");
        EXPECT_STREQ(lines[1].text, "FOR ALL THE FAMILY TO ENJOY!");
    }
}

// Headings in cyan, each name line one line pitch below its heading; the four lines under
// ADDITIONAL GRAPHICS follow each other. At 480: P = 4352, a = 17.
TEST(InfoLayout, CreditsHeadingsAndNamesAt480And960) {
    struct Case {
        int h;
        int y[CREDITS_LINES];
    } cases[] = {
        {960, {374, 408, 476, 510, 578, 612, 646, 680, 714, 782, 816}},
        {480, {187, 204, 238, 255, 289, 306, 323, 340, 357, 391, 408}},
    };
    const char *headings[] = {"DESIGN AND PROGRAMMING", "GRAPHICS", "ADDITIONAL GRAPHICS", "MUSIC"};
    const int heading_at[] = {0, 2, 4, 9};
    for (const Case &c : cases) {
        InfoLine lines[CREDITS_LINES];
        credits_layout(c.h, lines);
        for (int i = 0; i < CREDITS_LINES; i++) {
            EXPECT_EQ(lines[i].y, c.y[i]) << c.h << " line " << i;
        }
        int heading = 0;
        for (int i = 0; i < CREDITS_LINES; i++) {
            bool is_heading = heading < 4 && heading_at[heading] == i;
            EXPECT_EQ(lines[i].colour, is_heading ? 0x00FFFF : 0xFFFFFF) << i;
            if (is_heading) {
                EXPECT_STREQ(lines[i].text, headings[heading++]);
            }
        }
    }
}

// Rows of two from y 11 R in steps of 2 R; pictures at F and 37 F, names at 4 F and ending at 36 F.
TEST(InfoLayout, PowerupHelpAt480And960) {
    struct Case {
        int h;
        int left_picture, right_picture, left_name, right_end, picture_y, name_y, pitch;
    } cases[] = {{960, 32, 1184, 128, 1152, 374, 391, 68}, {480, 16, 592, 64, 576, 187, 195, 34}};
    const char *names[HELP_ENTRIES] = {"SPEED UP",       "SLOW DOWN",  "DOUBLE BALL",   "STICKY BAT",
                                       "EXPAND BAT",     "SHRINK BAT", "ICEBALL",       "SLOW BAT",
                                       "EXTRA BAT",      "SKIP BOARD", "WEAKEN BRICKS", "GROW EXPLODE",
                                       "IGNITE EXPLODE", "LASERS",     "RAIN SHOWER",   "FIREBALL"};
    for (const Case &c : cases) {
        HelpEntry e[HELP_ENTRIES];
        powerup_help_layout(c.h, e);
        for (int i = 0; i < HELP_ENTRIES; i++) {
            int row = i / 2;
            bool left = i % 2 == 0;
            EXPECT_EQ(e[i].type, i);
            EXPECT_STREQ(e[i].name, names[i]);
            EXPECT_EQ(e[i].picture_x, left ? c.left_picture : c.right_picture) << c.h << " " << i;
            EXPECT_EQ(e[i].picture_y, c.picture_y + row * c.pitch) << c.h << " " << i;
            EXPECT_EQ(e[i].name_x, left ? c.left_name : -c.right_end) << c.h << " " << i;
            EXPECT_EQ(e[i].name_y, c.name_y + row * c.pitch) << c.h << " " << i;
        }
    }
}

// Font 0 holds capitals, digits, the comma, the exclamation mark, * { = }, and draws spaces.
bool font0_can_draw(const char *text) {
    for (const char *c = text; *c; c++) {
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || strchr(" ,!*{=}", *c))) {
            return false;
        }
    }
    return true;
}

// Every text is drawable in font 0 and stays inside the screen at every width; on the help page
// no name runs into the other column's name or into a picture.
TEST(InfoLayout, TextsUseFont0AndFitTheScreenAtEveryWidth) {
    struct Mode {
        int w, h;
    } modes[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};
    for (const Mode &m : modes) {
        int h = m.h < 960 ? m.h : 960;
        // Font 0 advances by a cell and the spacing: SW / 40 + SW / 640 pixels.
        double advance = m.w * 32.0 / 5 / 256 + m.w * 2.0 / 5 / 256;
        InfoLine about[ABOUT_LINES], credits[CREDITS_LINES];
        about_layout(h, about);
        credits_layout(h, credits);
        std::vector<InfoLine> lines(about, about + ABOUT_LINES);
        lines.insert(lines.end(), credits, credits + CREDITS_LINES);
        for (const InfoLine &l : lines) {
            EXPECT_TRUE(font0_can_draw(l.text)) << l.text;
            EXPECT_LE(strlen(l.text) * advance, m.w - 2 * advance) << m.w << ": " << l.text;
        }
        HelpEntry e[HELP_ENTRIES];
        powerup_help_layout(h, e);
        int item = m.w / 20;
        for (int i = 0; i < HELP_ENTRIES; i += 2) {
            const HelpEntry &l = e[i], &r = e[i + 1];
            EXPECT_TRUE(font0_can_draw(l.name) && font0_can_draw(r.name)) << l.name << r.name;
            double left_end = l.name_x + strlen(l.name) * advance;
            double right_start = -r.name_x - strlen(r.name) * advance;
            EXPECT_LE(l.picture_x + item, l.name_x) << m.w << ": " << l.name;
            EXPECT_LT(left_end, right_start) << m.w << ": " << l.name << " / " << r.name;
            EXPECT_LE(-r.name_x, r.picture_x) << m.w << ": " << r.name;
            EXPECT_LE(r.picture_x + item, m.w) << m.w;
        }
    }
}

class InfoPageTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int t = 0; t < HELP_ENTRIES; t++) {
            kept[t] = item_table[t].picture;
            item_table[t].picture = make_picture(64, 64, 0x010101 * (t + 1) + 0x400000);
        }
        capture = make_picture(IMAGE_W, IMAGE_H, 0);
        polls = 0;
        menu_poll_hook = [] {
            // Escape once the page waits; its picture is kept for the test to look at.
            if (++polls == 2) {
                blit(menu_screen(), capture, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
                input_script()->keys[KEY_ESC] = 1;
            }
        };
    }
    void TearDown() override {
        for (int t = 0; t < HELP_ENTRIES; t++) {
            destroy_bitmap(item_table[t].picture);
            item_table[t].picture = kept[t];
        }
        destroy_bitmap(capture);
        MenuTest::TearDown();
    }
    // Pixels of colour c in row y of the captured page.
    int in_row(int y, int c) {
        int n = 0;
        for (int x = 0; x < screen_w; x++) {
            n += getpixel(capture, x, y) == c;
        }
        return n;
    }
    BITMAP *kept[HELP_ENTRIES] = {};
    static inline BITMAP *capture = nullptr;
    static inline int polls = 0;
};

// The pages as drawn at 1280 x 960 over the clean title picture: the text rows where the layout
// puts them and nothing between them, DONE in yellow, and the pointer hidden after Escape.
TEST_F(InfoPageTest, PagesAreDrawnAtTheirLinesAndLeftWithEscape) {
    open(1280, 960);
    const int bg = 0x203040;
    show_about();
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(menu_cursor.hidden, 1);
    EXPECT_EQ(getpixel(capture, 576 + 2, 901 + 2), 0xFFFF00);
    for (int y : {408, 442, 510, 544, 612, 646}) {
        EXPECT_GT(in_row(y + 10, 0xFFFFFF), 100) << y;
    }
    for (int y : {390, 478, 580, 700}) {
        EXPECT_EQ(in_row(y, 0xFFFFFF), 0) << y;
    }

    polls = 0;
    script.keys[KEY_ESC] = 0;
    show_credits();
    EXPECT_EQ(polls, 2);
    for (int y : {374, 476, 578, 782}) {
        EXPECT_GT(in_row(y + 10, 0x00FFFF), 50) << y;
        EXPECT_EQ(in_row(y + 10, 0xFFFFFF), 0) << y;
    }
    for (int y : {408, 510, 612, 646, 680, 714, 816}) {
        EXPECT_GT(in_row(y + 10, 0xFFFFFF), 100) << y;
    }

    polls = 0;
    script.keys[KEY_ESC] = 0;
    show_powerup_help();
    for (int r = 0; r < 8; r++) {
        int y = 374 + 68 * r;
        // Each picture copied whole at its place, backdrop and all.
        EXPECT_EQ(getpixel(capture, 32, y), 0x010101 * (2 * r + 1) + 0x400000) << r;
        EXPECT_EQ(getpixel(capture, 32 + 63, y + 63), 0x010101 * (2 * r + 1) + 0x400000) << r;
        EXPECT_EQ(getpixel(capture, 32 + 64, y + 63), bg) << r;
        EXPECT_EQ(getpixel(capture, 1184, y), 0x010101 * (2 * r + 2) + 0x400000) << r;
        // The names: the left one from 128, the right one ending at 1152.
        EXPECT_EQ(getpixel(capture, 128 + 2, y + 17 + 2), 0xFFFFFF) << r;
        EXPECT_EQ(getpixel(capture, 1152 - 34 + 2, y + 17 + 2), 0xFFFFFF) << r;
        EXPECT_EQ(getpixel(capture, 1152 + 1, y + 17 + 2), bg) << r;
    }
}

} // namespace
