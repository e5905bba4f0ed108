// The menu widgets: layout units, the pointer and its save-under, the poll's select state and
// keyboard steering, the column copy, the reveal wipes, the hover rule and the DONE page.
#include <gtest/gtest.h>
#include <vector>

#include "boards/grid.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

TEST(LayoutUnits, WholeAndHalfStepsAtEveryWidth) {
    struct Case {
        int sw;
        double n;
        int k, l;
    } cases[] = {
        {1280, 1, 16, 17},    {1280, 2.5, 40, 42}, {1280, 5.5, 88, 93}, {1280, 52, 832, 884},
        {640, 1, 8, 8},       {640, 0.5, 4, 4},    {640, 35, 280, 297}, {1024, 1, 12, 13},
        {1024, 35, 447, 475}, {800, 24, 240, 255}, {800, 2.5, 25, 26},
    };
    // K and L are 16 and 17 pixels at 1280 and scale with the width, fractions dropped: 35 L at
    // 640 is 35 * 8.5 = 297.5, so 297. At 1024 the exact products for 35 are 448 and 476, yet the
    // table pins 447 and 475, so a change in the order of the arithmetic or in its rounding shows
    // up here.
    for (const Case &c : cases) {
        EXPECT_EQ(layout_k_at(c.sw, c.n), c.k) << c.sw << " " << c.n;
        EXPECT_EQ(layout_l_at(c.sw, c.n), c.l) << c.sw << " " << c.n;
    }
}

class WidgetTest : public MenuTest {};

TEST_F(WidgetTest, PointerIsDrawnWithItsSaveUnderAndErasedWithoutTrace) {
    // Copied after the green square is painted and before the first poll draws the pointer, so the
    // comparison at the end covers each pixel the pointer touched at either position.
    BITMAP *before = make_picture(IMAGE_W, IMAGE_H, 0);
    rectfill(screen_image, 100, 100, 400, 400, 0x00FF00);
    blit(screen_image, before, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    show_cursor();
    script.mouse_x = 200;
    script.mouse_y = 150;
    menu_poll();
    EXPECT_EQ(getpixel(screen_image, 200, 150), 0xFFFFFF);
    // Magenta is transparent.
    EXPECT_EQ(getpixel(screen_image, 210, 150), 0x00FF00);
    EXPECT_EQ(getpixel(shown, 200, 150), 0xFFFFFF);
    EXPECT_EQ(menu_cursor.last_x, 200);

    // A move erases the old pointer and copies one rectangle over both positions.
    script.mouse_x = 260;
    script.mouse_y = 120;
    menu_poll();
    // The green was painted into screen_image alone, so it can come back only from the pixels
    // saved under the pointer, not from the background picture.
    EXPECT_EQ(getpixel(screen_image, 200, 150), 0x00FF00);
    EXPECT_EQ(getpixel(shown, 200, 150), 0x00FF00);
    EXPECT_EQ(getpixel(shown, 260, 120), 0xFFFFFF);

    hide_cursor();
    EXPECT_EQ(menu_cursor.hidden, 1);
    EXPECT_EQ(menu_cursor.last_x, -1);
    EXPECT_EQ(differing(screen_image, before, 0, 0, IMAGE_W, IMAGE_H), 0);
    EXPECT_EQ(getpixel(shown, 260, 120), 0x00FF00);
    destroy_bitmap(before);
}

TEST_F(WidgetTest, AStillPointerSendsNothingToTheScreen) {
    show_cursor();
    script.mouse_x = 300;
    script.mouse_y = 200;
    menu_poll();
    ASSERT_EQ(getpixel(shown, 300, 200), 0xFFFFFF);
    // A mark on the screen under the pointer survives polls that find the pointer where it was.
    putpixel(shown, 300, 200, 0x123456);
    // The mark is on the screen picture only. If a poll copied this spot from screen_image again,
    // the pointer's white would replace it.
    menu_poll();
    menu_poll();
    EXPECT_EQ(getpixel(shown, 300, 200), 0x123456);
    // Moved, it is drawn at its new place and wiped from the old one.
    script.mouse_x = 340;
    menu_poll();
    EXPECT_EQ(getpixel(shown, 340, 200), 0xFFFFFF);
    EXPECT_EQ(getpixel(shown, 300, 200), getpixel(background_bitmap, 300, 200));
    // Shown again after a page hid it to draw, it is drawn again where it stands.
    hide_cursor();
    // Hiding put last_x back to -1, so the next poll must not take the pointer for one that stands
    // still, although the mouse has not moved.
    show_cursor();
    putpixel(shown, 340, 200, 0x123456);
    menu_poll();
    EXPECT_EQ(getpixel(shown, 340, 200), 0xFFFFFF);
}

TEST_F(WidgetTest, HiddenPointerSeesNothing) {
    script.mouse_x = 50;
    script.mouse_y = 50;
    script.mouse_b = 1;
    script.keys[KEY_DOWN] = 1;
    menu_cursor.select = 0;
    // A whole second passes, far more than one steering period, so the pointer stays put because
    // it is hidden and not because its clock is not yet due.
    now += SECOND;
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 0);
    EXPECT_EQ(menu_cursor.last_x, -1);
    EXPECT_EQ(script.mouse_x, 50) << "not steered";
    EXPECT_EQ(script.mouse_y, 50) << "not steered";
    EXPECT_EQ(getpixel(screen_image, 50, 50), 0x203040);
}

TEST_F(WidgetTest, SelectIsTheButtonBitsOrOneForASelectKey) {
    show_cursor();
    struct Case {
        int buttons;
        int key;
        int select;
    } cases[] = {
        {0, 0, 0},
        {1, 0, 1},
        {2, 0, 2},
        {4, 0, 4},
        {3, 0, 3},
        {0, KEY_SPACE, 1},
        {2, KEY_ENTER, 1},
        {0, KEY_LSHIFT, 1},
        {0, KEY_RSHIFT, 1},
        {0, KEY_LCONTROL, 1},
        {0, KEY_RCONTROL, 1},
        {0, KEY_A, 0},
    };
    for (const Case &c : cases) {
        // Keys stay down in the script until cleared; without this the Space of an earlier case
        // would make the last one, KEY_A, read as a select.
        memset(script.keys, 0, sizeof(script.keys));
        script.mouse_b = c.buttons;
        if (c.key) {
            script.keys[c.key] = 1;
        }
        // A select key replaces the button bits instead of being added to them: button 2 together
        // with Enter gives 1, not 3.
        menu_poll();
        EXPECT_EQ(menu_cursor.select, c.select) << c.buttons << " " << c.key;
    }
}

TEST_F(WidgetTest, ArrowKeysSteerThePointerByTheScreenWidthStep) {
    struct Case {
        int sw, sh, key, x, y, to_x, to_y;
    } cases[] = {
        {640, 480, KEY_RIGHT, 100, 100, 101, 100}, {1280, 1024, KEY_RIGHT, 100, 100, 102, 100},
        {1280, 1024, KEY_UP, 100, 1, 100, 0},      {1280, 1024, KEY_LEFT, 1, 5, 0, 5},
        {1280, 1024, KEY_DOWN, 7, 1023, 7, 1024},  {800, 600, KEY_RIGHT, 799, 9, 800, 9},
    };
    // The step is 1 pixel at width 640 and 2 at 1280, and the position is clamped: from x = 1 a
    // step left gives 0, not -1. The upper limits are the width and height themselves, one past
    // the last pixel, as 1023 to 1024 and 799 to 800 show.
    for (const Case &c : cases) {
        open(c.sw, c.sh);
        show_cursor();
        memset(script.keys, 0, sizeof(script.keys));
        script.keys[c.key] = 1;
        script.mouse_x = c.x;
        script.mouse_y = c.y;
        // The stopwatch restarts after open and show_cursor, so time spent there does not count
        // towards the one step that the next line makes due.
        timer_reset();
        now += SECOND / 760;
        menu_poll();
        EXPECT_EQ(script.mouse_x, c.to_x) << c.sw << " key " << c.key;
        EXPECT_EQ(script.mouse_y, c.to_y) << c.sw << " key " << c.key;
    }
}

TEST_F(WidgetTest, SteeringWaitsForItsClock) {
    show_cursor();
    script.keys[KEY_RIGHT] = 1;
    script.mouse_x = 100;
    // With step at 0 reading the clock no longer advances it, so time passes only where the test
    // adds to now.
    step = 0;
    timer_reset();
    menu_poll();
    EXPECT_EQ(script.mouse_x, 100);
    now += SECOND / 760 + 1;
    menu_poll();
    EXPECT_EQ(script.mouse_x, 102);
    // The step reset the stopwatch: no second move at once.
    menu_poll();
    EXPECT_EQ(script.mouse_x, 102);
}

TEST_F(WidgetTest, ColumnCopyCoversTheUsableAreaOnly) {
    open(800, 600);
    BITMAP *src = make_picture(IMAGE_W, IMAGE_H, 0x112233);
    BITMAP *dst = make_picture(IMAGE_W, IMAGE_H, 0);
    // Both pictures are larger than the 800 by 600 area, so a copy that used their full size would
    // also fill column 800 and row 600.
    copy_columns(src, dst);
    EXPECT_EQ(getpixel(dst, 0, 0), 0x112233);
    EXPECT_EQ(getpixel(dst, 799, 599), 0x112233);
    EXPECT_EQ(getpixel(dst, 800, 0), 0);
    EXPECT_EQ(getpixel(dst, 0, 600), 0);
    destroy_bitmap(src);
    destroy_bitmap(dst);
}

// Ticks of the wipe until it has crossed the screen.
int wipe_ticks(int direction, int sw, int h, int *max_speed) {
    RevealWipe w;
    reveal_start(&w, direction, sw, h);
    int ticks = 0;
    while (reveal_running(&w)) {
        reveal_step(&w);
        ticks++;
    }
    *max_speed = w.speed;
    return ticks;
}

TEST(RevealWipe, TakesAboutOneHundredTicksAtEveryWidth) {
    struct Case {
        int sw, h, speed;
    } cases[] = {{640, 480, 512}, {800, 600, 640}, {1024, 768, 818}, {1280, 960, 1024}};
    // The starting speed is about four fifths of the width: 640 * 4 / 5 = 512. At 1024 that would
    // be 819.2, and the table pins 818.
    for (const Case &c : cases) {
        RevealWipe w;
        reveal_start(&w, 1, c.sw, c.h);
        EXPECT_EQ(w.speed, c.speed) << c.sw;
        int speed;
        for (int dir : {1, -1}) {
            int ticks = wipe_ticks(dir, c.sw, c.h, &speed);
            EXPECT_GE(ticks, 98) << c.sw;
            EXPECT_LE(ticks, 106) << c.sw;
        }
    }
}

TEST(RevealWipe, ColumnsTakenLeaveNoGap) {
    for (int dir : {1, -1}) {
        RevealWipe w;
        reveal_start(&w, dir, 1024, 768);
        std::vector<int> covered(1024, 0);
        while (reveal_running(&w)) {
            // Three steps for each take stand for a frame that catches up, so reveal_take has to
            // hand over all columns passed since the last take. The wipe may end at the first or
            // second of the three, so reveal_step is also called on a finished wipe.
            for (int i = 0; i < 3; i++) {
                reveal_step(&w);
            }
            int x, width;
            reveal_take(&w, &x, &width);
            for (int c = x; c < x + width; c++) {
                // The strip taken may reach past either edge of the screen, so columns outside
                // 0..1023 are passed over before indexing.
                if (c >= 0 && c < 1024) {
                    covered[c] = 1;
                }
            }
        }
        for (int c = 0; c < 1024; c++) {
            ASSERT_EQ(covered[c], 1) << "column " << c << " direction " << dir;
        }
    }
}

TEST_F(WidgetTest, RevealShowsTheBackBufferAndCapsCatchUp) {
    for (int dir : {1, -1}) {
        open(1024, 768);
        rectfill(screen_image, 0, 0, 1023, 767, 0x445566);
        // The last usable pixel differs from the rest, so a wipe that stops one column or row
        // short fails the comparison.
        putpixel(screen_image, 1023, 767, 0xFFFFFF);
        // Every clock read is 20 ticks later: each frame is capped at 8 steps, so the wipe
        // takes about 102 / 8 frames, not 102 / 20.
        step = SECOND / 240 * 20 + 1;
        int64_t start = now;
        if (dir > 0) {
            reveal_left();
        } else {
            reveal_right();
        }
        EXPECT_EQ(differing(screen_image, shown, 0, 0, 1024, 768), 0) << dir;
        EXPECT_EQ(getpixel(shown, 1024, 0), 0) << "past the screen's width";
        EXPECT_EQ(getpixel(shown, 0, 768), 0) << "below the usable height";
        // Each clock read moves now by step, so this quotient is the number of reads. With two
        // reads a frame and 8 steps at most in each, the bound is 204 / 8 - 2 = 23; uncapped,
        // about 6 frames would need only some 12 reads.
        int64_t reads = (now - start) / step;
        EXPECT_GE(reads, 2 * 102 / 8 - 2);
    }
}

TEST_F(WidgetTest, RevealDuringPlayLeavesTheStatusBars) {
    open(640, 480);
    progress.game_state = GAME_PLAYING;
    playfield_top = 640 / 40;
    rectfill(screen_image, 0, 0, 639, 479, 0x445566);
    step = SECOND / 240;
    reveal_left();
    // h is 16, and the wipe copies rows 17 to 462: rows 16 and 463 are the nearest ones left
    // alone, which keeps 17 rows untouched at both the top and the bottom.
    int h = 640 / 40;
    EXPECT_EQ(getpixel(shown, 10, h), 0);
    EXPECT_EQ(getpixel(shown, 10, h + 1), 0x445566);
    EXPECT_EQ(getpixel(shown, 10, 480 - h - 2), 0x445566);
    EXPECT_EQ(getpixel(shown, 10, 480 - h - 1), 0);
}

std::vector<std::pair<int, int>> drawn;
void record(int item, int highlighted, int to_screen) {
    EXPECT_EQ(to_screen, 1);
    drawn.push_back({item, highlighted});
}

TEST(HoverRule, RedrawsOnlyOnChange) {
    int32_t previous = -1;
    // The list is shared by the whole file, so it is emptied before the calls are counted.
    drawn.clear();
    hover_update(&previous, -1, record);
    EXPECT_TRUE(drawn.empty());
    hover_update(&previous, 2, record);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 1}}));
    hover_update(&previous, 2, record);
    EXPECT_EQ(drawn.size(), 1u);
    // The order matters as well as the content: the old item is drawn plain before the new one is
    // highlighted, so where two items overlap the highlight ends up on top.
    hover_update(&previous, 0, record);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}, {0, 1}}));
    hover_update(&previous, -1, record);
    hover_update(&previous, -1, record);
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{{2, 1}, {2, 0}, {0, 1}, {0, 0}}));
    EXPECT_EQ(previous, -1);
}

TEST_F(WidgetTest, DoneButtonAreaAndHitTestAt1280) {
    // Both limits are inclusive, 560..720 by 883..943. That is one pixel more than the highlight
    // at the top, right and bottom, but not at the left.
    EXPECT_TRUE(done_hit_at(560, 883));
    EXPECT_TRUE(done_hit_at(720, 943));
    EXPECT_FALSE(done_hit_at(559, 900));
    EXPECT_FALSE(done_hit_at(721, 900));
    EXPECT_FALSE(done_hit_at(600, 882));
    EXPECT_FALSE(done_hit_at(600, 944));

    // Only the background changes colour; screen_image keeps 0x203040, which tells restored pixels
    // from ones never touched.
    rectfill(background_bitmap, 0, 0, 1279, 959, 0x101010);
    draw_done_button(1, 1);
    // Brightened by 31 from (560, 884) to (719, 942); the rest of the area restored.
    EXPECT_EQ(getpixel(screen_image, 560, 884), 0x2F2F2F);
    EXPECT_EQ(getpixel(screen_image, 719, 942), 0x2F2F2F);
    EXPECT_EQ(getpixel(screen_image, 720, 900), 0x101010);
    EXPECT_EQ(getpixel(screen_image, 600, 951), 0x101010);
    EXPECT_EQ(getpixel(screen_image, 600, 952), 0x203040) << "outside the restored area";
    EXPECT_EQ(getpixel(shown, 560, 884), 0x2F2F2F);
    // The yellow text starts at (576, 901).
    int yellow = 0;
    for (int y = 901; y < 901 + 32; y++) {
        for (int x = 576; x < 736; x++) {
            yellow += getpixel(screen_image, x, y) == 0xFFFF00;
        }
    }
    EXPECT_GT(yellow, 20);
    EXPECT_EQ(menu_cursor.hidden, 0);

    draw_done_button(0, 0);
    EXPECT_EQ(getpixel(screen_image, 560, 884), 0x101010);
    EXPECT_EQ(getpixel(shown, 560, 884), 0x2F2F2F) << "not copied to the screen";
}

// A scripted player for the waiting page: the pointer over DONE, the button down on poll 3
// and released on poll 9.
int polls = 0;
void press_done_then_release() {
    ScriptedInput *s = input_script();
    polls++;
    s->mouse_x = 600;
    s->mouse_y = 900;
    s->mouse_b = polls >= 3 && polls < 9 ? 1 : 0;
}

TEST_F(WidgetTest, DonePageEndsOnDoneAndWaitsForTheRelease) {
    polls = 0;
    menu_poll_hook = press_done_then_release;
    show_cursor();
    run_done_page();
    // The press arrives on poll 3, but the page goes on polling until the button is up on poll 9,
    // so the next page does not meet a button still held.
    EXPECT_EQ(polls, 9);
    EXPECT_EQ(menu_cursor.select, 0);
    EXPECT_EQ(menu_cursor.hidden, 1);
    // Hovering drew DONE highlighted on the screen.
    EXPECT_NE(getpixel(shown, 560, 884), 0);
}

void hold_escape() {
    ScriptedInput *s = input_script();
    polls++;
    s->keys[KEY_ESC] = polls >= 4;
}

void close_window() {
    ScriptedInput *s = input_script();
    polls++;
    s->mouse_b = 1; // held throughout: the release wait must not hang on a closed window
    if (polls == 5) {
        progress.game_state = GAME_QUIT;
    }
}

TEST_F(WidgetTest, DonePageEndsOnEscapeOrAClosedWindow) {
    polls = 0;
    menu_poll_hook = hold_escape;
    show_cursor();
    run_done_page();
    // Escape is still down when the page returns: unlike the mouse button, it is not waited for.
    EXPECT_EQ(polls, 4);

    polls = 0;
    // The first half left Escape down, which would end this page too early. The pointer is moved
    // away from DONE because close_window holds the button from the first poll and would otherwise
    // press it.
    script.keys[KEY_ESC] = 0;
    script.mouse_x = 10;
    script.mouse_y = 10;
    menu_poll_hook = close_window;
    show_cursor();
    run_done_page();
    EXPECT_EQ(polls, 5);
    // The page leaves the quit state in place, so its caller can see that the window was closed.
    EXPECT_EQ(progress.game_state, GAME_QUIT);
}

} // namespace
