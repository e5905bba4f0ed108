// The screen-mode selector on memory pictures with a scripted mouse and keyboard: its regions, the
// highlights from config.ini, dragging, the start button, Enter, D and Escape.
#include <allegro.h>
#include <gtest/gtest.h>

#include "frame/config.h"
#include "frame/log.h"
#include "frontend/mode_selector.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

TEST(SelectorRegions, ListRowsAndTheStartButton) {
    struct Case {
        int x, y, size_row, window_row, start;
    } cases[] = {
        {222, 56, 0, -1, 0},   {221, 56, -1, -1, 0},  {300, 55, -1, -1, 0},  {300, 93, 0, -1, 0},
        {300, 94, 1, -1, 0},   {300, 245, 4, -1, 0},  {300, 246, -1, -1, 0}, {300, 291, -1, -1, 0},
        {300, 292, -1, 0, 0},  {300, 334, -1, 0, 0},  {300, 335, -1, 1, 0},  {375, 377, -1, 1, 0},
        {300, 378, -1, -1, 0}, {200, 292, -1, -1, 1}, {201, 300, -1, -1, 0}, {0, 291, -1, -1, 0},
        {0, 378, -1, -1, 1},   {0, 379, -1, -1, 0},   {100, 100, -1, -1, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(selector_size_row_at(c.x, c.y), c.size_row) << c.x << ", " << c.y;
        EXPECT_EQ(selector_window_row_at(c.x, c.y), c.window_row) << c.x << ", " << c.y;
        EXPECT_EQ(selector_over_start(c.x, c.y), c.start) << c.x << ", " << c.y;
    }
}

const int GREY = 0x404040;
const int LIT = GREY + 0x303030;

class SelectorTest : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        clean = make_picture(SELECTOR_W, SELECTOR_H, GREY);
        picture = make_picture(SELECTOR_W, SELECTOR_H, 0);
        window = make_picture(SELECTOR_W, SELECTOR_H, 0);
        sel = ModeSelector{picture, clean, window, 0, 0, 0, 0, 0};
        selector_state = SELECTOR_RUNNING;
        cfg_screen_size = 3;
        cfg_window = 0;
        saved_verbose = verbose_log;
    }
    void TearDown() override {
        destroy_bitmap(clean);
        destroy_bitmap(picture);
        destroy_bitmap(window);
        selector_state = SELECTOR_RUNNING;
        verbose_log = saved_verbose;
        MenuTest::TearDown();
    }
    // The row of a list (n rows of `pitch` from y0) lit in the window, -1 for none (several
    // would be a fault: -2).
    int lit_row(int y0, int pitch, int n) {
        int found = -1;
        for (int r = 0; r < n; r++) {
            if (getpixel(window, 300, y0 + pitch * r + 1) == LIT) {
                found = found == -1 ? r : -2;
            }
        }
        return found;
    }
    int lit_size_row() { return lit_row(56, 38, 5); }
    int lit_window_row() { return lit_row(292, 43, 2); }
    void at(int x, int y, int b) {
        script.mouse_x = x;
        script.mouse_y = y;
        script.mouse_b = b;
        selector_frame(&sel);
    }

    BITMAP *clean = nullptr, *picture = nullptr, *window = nullptr;
    ModeSelector sel{};
    int saved_verbose = 0;
};

// SIZE 3 and WINDOW 0: the third size row and the first window row start lit, each over its
// whole rectangle (x 222 to the window's edge, 37 rows), and the whole picture is in the window.
TEST_F(SelectorTest, HighlightsStartFromTheConfiguration) {
    selector_begin(&sel);
    EXPECT_EQ(lit_size_row(), 2);
    EXPECT_EQ(lit_window_row(), 0);
    struct Point {
        int x, y, colour;
    } points[] = {{222, 132, LIT}, {375, 168, LIT}, {221, 132, GREY}, {222, 131, GREY}, {222, 169, GREY},
                  {222, 292, LIT}, {375, 328, LIT}, {222, 329, GREY}, {100, 300, GREY}, {10, 10, GREY}};
    for (const Point &p : points) {
        EXPECT_EQ(getpixel(window, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    // Values the mode table reads as 640 x 480 and as a window show as such.
    cfg_screen_size = 9;
    cfg_window = 7;
    selector_begin(&sel);
    EXPECT_EQ(lit_size_row(), 0);
    EXPECT_EQ(lit_window_row(), 1);
    script.keys[KEY_ENTER] = 1;
    selector_frame(&sel);
    EXPECT_EQ(selector_state, SELECTOR_CHOSEN);
    EXPECT_EQ(cfg_screen_size, 1);
    EXPECT_EQ(cfg_window, 1);
}

// The left button alone drags the highlight along each list; the right button, or both, change
// nothing.
TEST_F(SelectorTest, TheLeftButtonDragsTheHighlightsAndTheRightDoesNot) {
    selector_begin(&sel);
    for (int r : {0, 1, 2, 3, 4, 1}) {
        at(300, 56 + 38 * r + 20, 1);
        EXPECT_EQ(lit_size_row(), r);
        EXPECT_EQ(sel.size_row, r);
    }
    at(300, 292 + 43 + 20, 1);
    EXPECT_EQ(lit_window_row(), 1);
    at(300, 56 + 20, 0);
    for (int b : {2, 3, 4}) {
        at(300, 56 + 38 * 3 + 20, b);
        at(300, 292 + 20, b);
        EXPECT_EQ(lit_size_row(), 1) << b;
        EXPECT_EQ(lit_window_row(), 1) << b;
    }
    // Choosing with Enter takes the rows as they were left.
    script.mouse_b = 0;
    script.keys[KEY_ENTER] = 1;
    selector_frame(&sel);
    EXPECT_EQ(selector_state, SELECTOR_CHOSEN);
    EXPECT_EQ(cfg_screen_size, 2);
    EXPECT_EQ(cfg_window, 1);
}

TEST_F(SelectorTest, EnterWithoutTouchingAnythingKeepsTheValues) {
    struct Case {
        int size, window;
    } cases[] = {{3, 0}, {5, 1}, {1, 0}};
    for (const Case &c : cases) {
        cfg_screen_size = c.size;
        cfg_window = c.window;
        selector_state = SELECTOR_RUNNING;
        script.keys[KEY_ENTER] = 0;
        selector_begin(&sel);
        at(10, 10, 0);
        EXPECT_EQ(selector_state, SELECTOR_RUNNING);
        script.keys[KEY_ENTER] = 1;
        selector_frame(&sel);
        EXPECT_EQ(selector_state, SELECTOR_CHOSEN);
        EXPECT_EQ(cfg_screen_size, c.size);
        EXPECT_EQ(cfg_window, c.window);
    }
}

// The start button lights while the pointer is over it and chooses on the left button; the
// right button over it does nothing.
TEST_F(SelectorTest, TheStartButtonLightsUnderThePointerAndChooses) {
    selector_begin(&sel);
    at(100, 320, 0);
    EXPECT_EQ(getpixel(window, 0, 292), LIT);
    EXPECT_EQ(getpixel(window, 199, 371), LIT);
    EXPECT_EQ(getpixel(window, 199, 372), GREY);
    at(100, 200, 0);
    EXPECT_EQ(getpixel(window, 0, 292), GREY);
    at(100, 320, 2);
    EXPECT_EQ(selector_state, SELECTOR_RUNNING);
    at(300, 56 + 20, 1); // 640 x 480
    at(100, 320, 1);
    EXPECT_EQ(selector_state, SELECTOR_CHOSEN);
    EXPECT_EQ(cfg_screen_size, 1);
    EXPECT_EQ(cfg_window, 0);
}

// A button or Enter already down when the selector begins (the press that chose a mode which
// then failed to open) chooses nothing until it has been let go, and each is let go on its own.
TEST_F(SelectorTest, AButtonOrEnterHeldFromBeforeChoosesNothingUntilLetGo) {
    script.mouse_x = 100;
    script.mouse_y = 320;
    script.mouse_b = 1;
    script.keys[KEY_ENTER] = 1;
    selector_begin(&sel);
    for (int i = 0; i < 3; i++) {
        selector_frame(&sel);
    }
    EXPECT_EQ(selector_state, SELECTOR_RUNNING);
    // Enter let go and pressed again chooses, while the button is still down.
    script.keys[KEY_ENTER] = 0;
    selector_frame(&sel);
    EXPECT_EQ(selector_state, SELECTOR_RUNNING);
    script.keys[KEY_ENTER] = 1;
    selector_frame(&sel);
    EXPECT_EQ(selector_state, SELECTOR_CHOSEN);

    // The same for the button over START, with Enter untouched.
    selector_state = SELECTOR_RUNNING;
    script.keys[KEY_ENTER] = 0;
    selector_begin(&sel);
    at(100, 320, 1);
    at(300, 56 + 20, 1); // no drag either
    EXPECT_EQ(sel.size_row, 2);
    at(100, 320, 1);
    EXPECT_EQ(selector_state, SELECTOR_RUNNING);
    at(100, 320, 0);
    at(100, 320, 1);
    EXPECT_EQ(selector_state, SELECTOR_CHOSEN);
}

TEST_F(SelectorTest, DTurnsOnVerboseLoggingAndEscapeQuits) {
    verbose_log = 0;
    selector_begin(&sel);
    script.keys[KEY_D] = 1;
    selector_frame(&sel);
    EXPECT_EQ(verbose_log, 1);
    EXPECT_EQ(selector_state, SELECTOR_RUNNING);
    script.keys[KEY_D] = 0;
    script.keys[KEY_ESC] = 1;
    selector_frame(&sel);
    EXPECT_EQ(selector_state, SELECTOR_QUIT);
    EXPECT_EQ(cfg_screen_size, 3);
}

} // namespace
