// The option pages: row geometry, the row hit test, the page as drawn, and the page loop's clicks,
// held button, hidden rows, DONE, Escape and the music volume applied at once.
#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "audio/music.h"
#include "frame/options.h"
#include "frontend/option_pages.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

TEST(OptionRows, GeometryFromTheScreenHeight) {
    struct Case {
        int h, row_h, y0, y1, y9, margin, right;
    } cases[] = {
        {960, 34, 425, 493, 1037, 32, 1248},
        {480, 17, 212, 246, 518, 16, 624},
        // 1024 x 768: R 27, trunc(27 * 12.5) = 337; F = 1677721 / 65536 = 25.6; 39 F = 998.4.
        {768, 27, 337, 391, 823, 25, 998},
    };
    for (const Case &c : cases) {
        OptionRowGeometry g = option_row_geometry(c.h);
        EXPECT_EQ(g.row_h, c.row_h) << c.h;
        EXPECT_EQ(g.margin, c.margin) << c.h;
        EXPECT_EQ(g.right, c.right) << c.h;
        EXPECT_EQ(option_row_y(c.h, 0), c.y0) << c.h;
        EXPECT_EQ(option_row_y(c.h, 1), c.y1) << c.h;
        EXPECT_EQ(option_row_y(c.h, 9), c.y9) << c.h;
    }
}

// A row reaches from y_r - trunc(R / 2) up to, not including, y_r + 1.5 R; at H 480 that bottom
// is 237.5, so pixel 237 still belongs to row 0. The columns are [2 K] to [78 K].
TEST(OptionRows, HitTestWithItsHalfPixelBottom) {
    struct Case {
        int sw, h, x, y, row;
    } cases[] = {
        {640, 480, 16, 204, 0},   {640, 480, 15, 204, -1},   {640, 480, 624, 237, 0},
        {640, 480, 625, 237, -1}, {640, 480, 100, 203, -1},  {640, 480, 100, 238, 1},
        {640, 480, 100, 543, 9},  {640, 480, 100, 544, -1},  {1280, 960, 32, 408, 0},
        {1280, 960, 31, 408, -1}, {1280, 960, 1248, 475, 0}, {1280, 960, 1249, 475, -1},
        {1280, 960, 100, 476, 1}, {1280, 960, 100, 407, -1}, {1280, 960, 100, 1087, 9},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(option_row_at(c.sw, c.h, c.x, c.y), c.row) << c.sw << ": " << c.x << ", " << c.y;
    }
}

class OptionPageTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        build_option_table();
        set_option_value(OPT_LOGIC_RATE, LOGIC_RATE_HIGHEST);
        step = SECOND / 960;
    }
    void TearDown() override {
        music_volume_trace = nullptr;
        MenuTest::TearDown();
    }
    void start(int page) { options_page_start(&run, page); }
    int frame() { return options_page_frame(&run); }
    // The pointer to (x, y), then the button up, down and up again, a frame each.
    void click_at(int x, int y) {
        script.mouse_x = x;
        script.mouse_y = y;
        script.mouse_b = 0;
        frame();
        script.mouse_b = 1;
        frame();
        script.mouse_b = 0;
        frame();
    }
    void click_row(int row) { click_at(600, option_row_y(960, row) + 10); }
    int value(OptionRef ref) { return option_pages[ref.page].options[ref.slot].value; }

    OptionsPageRun run{};
};

// At 1280 x 1024: the title centred at [20 L], DONE in yellow, each shown row's label in yellow
// at (M, y_r) and its choice in white ending at SW - M; a highlighted row is brightened by 32
// from (M, y_r - R / 2) to (E, y_r + 1.5 R - 1) and copied to the screen.
TEST_F(OptionPageTest, PageAndRowsAreDrawnWhereTheGeometrySays) {
    const int bg = 0x203040, lit = 0x203040 + 0x202020;
    start(0);
    // "GRAPHIC OPTIONS": 15 cells of 34 centred on 640.
    EXPECT_EQ(getpixel(shown, 640 - 15 * 34 / 2 + 2, 340 + 2), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 576 + 2, 901 + 2), 0xFFFF00);
    for (int row = 0; row < 6; row++) {
        int y = 425 + 68 * row;
        EXPECT_EQ(getpixel(shown, 32 + 2, y + 2), 0xFFFF00) << row;
        EXPECT_EQ(getpixel(shown, 1248 - 8, y + 2), 0xFFFFFF) << row;
        EXPECT_EQ(getpixel(shown, 1248 + 1, y + 2), bg) << row;
    }
    // Row 6 and below hold nothing on this page.
    EXPECT_EQ(getpixel(shown, 32 + 2, 425 + 68 * 6 + 2), bg);
    // "STRONG" starts 6 cells before 1248.
    EXPECT_EQ(getpixel(shown, 1248 - 6 * 34 + 2, 425 + 2), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 1248 - 6 * 34 + 1, 425 + 2), bg);

    draw_option_row(0, 1, 1, 1);
    struct Point {
        int x, y, colour;
    } points[] = {{32, 476, lit}, {1248, 543, lit}, {31, 476, bg}, {1249, 543, bg},
                  {32, 475, bg},  {32, 544, bg},    {40, 480, lit}};
    for (const Point &p : points) {
        EXPECT_EQ(getpixel(shown, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    draw_option_row(0, 1, 1, 0);
    EXPECT_EQ(getpixel(shown, 40, 480), bg);
    EXPECT_EQ(getpixel(shown, 32 + 2, 493 + 2), 0xFFFF00);
}

TEST_F(OptionPageTest, FourClicksOnShadowsComeBackToTheFirstChoice) {
    start(0);
    std::vector<int> seen;
    for (int i = 0; i < 4; i++) {
        click_row(0);
        seen.push_back(value(OPT_SHADOWS));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0}));
    EXPECT_EQ(value(OPT_BRICK_EDGES), 0);
}

// A button held down steps the row it went down on, once; moving over other rows while it is
// held changes nothing, and neither does the press that opened the page, still held on entry.
TEST_F(OptionPageTest, AHeldButtonStepsOnlyTheFirstRow) {
    script.mouse_b = 1;
    menu_cursor.select = 1;
    start(3);
    script.mouse_x = 600;
    for (int row = 0; row < 4; row++) {
        script.mouse_y = option_row_y(960, row) + 10;
        frame();
    }
    EXPECT_EQ(value(OPT_DIFFICULTY), 0);
    EXPECT_EQ(value(OPT_LIGHTABLE_STARS), 0);
    script.mouse_b = 0;
    frame();
    script.mouse_y = option_row_y(960, 1) + 10;
    frame();
    script.mouse_b = 1;
    for (int row = 1; row < 6; row++) {
        script.mouse_y = option_row_y(960, row) + 10;
        frame();
        frame();
    }
    EXPECT_EQ(value(OPT_LIGHTABLE_STARS), 1);
    for (OptionRef other :
         {OPT_DIFFICULTY, OPT_CRYSTALS, OPT_COMBINATION_HITS, OPT_EXTRA, OPT_REDUCED_POWER}) {
        EXPECT_EQ(value(other), 0) << other.slot;
    }
}

// GAME OPTIONS shows six rows: LOGIC RATE in slot 6 and the empty rows below cannot be changed,
// nor highlighted.
TEST_F(OptionPageTest, RowsBelowTheShownOnesAreNotActedOn) {
    start(3);
    BITMAP *before = make_picture(IMAGE_W, IMAGE_H, 0);
    blit(shown, before, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    for (int row : {6, 7, 9}) {
        click_row(row);
    }
    EXPECT_EQ(value(OPT_LOGIC_RATE), LOGIC_RATE_HIGHEST);
    for (int slot = 0; slot < OPTIONS_PER_PAGE; slot++) {
        if (slot != OPT_LOGIC_RATE.slot) {
            EXPECT_EQ(option_pages[3].options[slot].value, 0) << slot;
        }
    }
    // Nothing but the pointer changed on the screen: no highlight on the rows below.
    EXPECT_EQ(differing(shown, before, 0, option_row_y(960, 6) - 17, 500, 68 * 4), 0);
    destroy_bitmap(before);
}

TEST_F(OptionPageTest, EscapeAndDoneLeaveKeepingTheChanges) {
    start(1);
    click_row(1);
    script.keys[KEY_ESC] = 1;
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(value(OPT_SOUND_VOLUME), 1);

    script.keys[KEY_ESC] = 0;
    start(2);
    click_row(0);
    // DONE leaves on a press once it was hovered in the frame before.
    script.mouse_x = 600;
    script.mouse_y = 900;
    EXPECT_EQ(frame(), 0);
    script.mouse_b = 1;
    EXPECT_EQ(frame(), 0); // this frame's poll takes the press
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(value(OPT_CONTROL_TYPE), 1);
    EXPECT_EQ(value(OPT_SOUND_VOLUME), 1);

    // A closed window leaves as well.
    script.mouse_b = 0;
    start(0);
    progress.game_state = GAME_QUIT;
    EXPECT_EQ(frame(), 1);
}

std::vector<int> volume_levels;
void trace_volume(int level) {
    volume_levels.push_back(level);
}

// Only MUSIC VOLUME is applied as it changes: the player's volume is set at the click, down to the
// lowest level when it turns OFF, and not for the sound effects' row.
TEST_F(OptionPageTest, MusicVolumeIsAppliedAtTheClick) {
    music_volume_trace = trace_volume;
    volume_levels.clear();
    start(1);
    click_row(1);
    EXPECT_TRUE(volume_levels.empty());
    for (int i = 0; i < 5; i++) {
        click_row(0);
    }
    EXPECT_EQ(value(OPT_MUSIC_VOLUME), VOLUME_OFF);
    ASSERT_EQ(volume_levels.size(), 5u);
    EXPECT_EQ(volume_levels.back(), 1);
    for (size_t i = 1; i + 1 < volume_levels.size(); i++) {
        EXPECT_LT(volume_levels[i], volume_levels[i - 1]) << i;
    }
    click_row(0);
    EXPECT_EQ(value(OPT_MUSIC_VOLUME), 0);
    EXPECT_GT(volume_levels.back(), volume_levels.front());
}

// A value read from config.ini outside the choices shows as the nearest choice, and the first
// click steps on from that choice rather than from the stored number.
TEST_F(OptionPageTest, AValueOutOfRangeStepsOnFromTheChoiceItShows) {
    struct Case {
        int stored, after;
    } cases[] = {{9, 0}, {-2, 1}, {3, 0}};
    for (const Case &c : cases) {
        option_pages[0].options[0].value = c.stored;
        start(0);
        click_row(0);
        EXPECT_EQ(value(OPT_SHADOWS), c.after) << c.stored;
    }
}

} // namespace
