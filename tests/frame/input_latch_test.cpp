// Latched presses through the library's own mouse and keyboard callbacks: a press that comes and
// goes between two looks is seen by the next look, once; a held key's repeats are no new presses.
#include <gtest/gtest.h>

#include <allegro.h>

#include "frame/input.h"
#include "tests/support/test_support.h"

namespace {

class InputLatch : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        input_use_scripted(nullptr);
        input_install_latches();
    }
    void TearDown() override {
        mouse_callback = nullptr;
        keyboard_lowlevel_callback = nullptr;
    }
};

TEST_F(InputLatch, AClickBetweenTwoLooksIsSeenOnce) {
    struct Case {
        int down, up; // the callback's flags
        int buttons;  // what the next look takes
    };
    const Case cases[] = {
        {MOUSE_FLAG_LEFT_DOWN, MOUSE_FLAG_LEFT_UP, 1},
        {MOUSE_FLAG_RIGHT_DOWN, MOUSE_FLAG_RIGHT_UP, 2},
        {MOUSE_FLAG_MIDDLE_DOWN, MOUSE_FLAG_MIDDLE_UP, 4},
        {MOUSE_FLAG_MOVE, MOUSE_FLAG_MOVE, 0}, // moving presses nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.buttons);
        mouse_callback(c.down);
        mouse_callback(c.up);
        EXPECT_EQ(input_take_mouse_buttons(), c.buttons);
        EXPECT_EQ(input_take_mouse_buttons(), 0);
    }
    // Two buttons tapped between the same two looks.
    mouse_callback(MOUSE_FLAG_LEFT_DOWN | MOUSE_FLAG_RIGHT_DOWN);
    mouse_callback(MOUSE_FLAG_LEFT_UP | MOUSE_FLAG_RIGHT_UP);
    EXPECT_EQ(input_take_mouse_buttons(), 3);
}

TEST_F(InputLatch, AKeyTapIsSeenOnceAndRepeatsAreNotPresses) {
    keyboard_lowlevel_callback(KEY_P);
    keyboard_lowlevel_callback(KEY_P | 0x80);
    EXPECT_EQ(input_take_key(KEY_P), 1);
    EXPECT_EQ(input_take_key(KEY_P), 0);
    // Another key's latch is its own.
    EXPECT_EQ(input_take_key(KEY_ESC), 0);

    // Held: the keyboard repeats the press; after one take nothing more is latched.
    keyboard_lowlevel_callback(KEY_SPACE);
    EXPECT_EQ(input_take_key(KEY_SPACE), 1);
    keyboard_lowlevel_callback(KEY_SPACE);
    keyboard_lowlevel_callback(KEY_SPACE);
    EXPECT_EQ(input_take_key(KEY_SPACE), 0);
    // Released and pressed again: a new press.
    keyboard_lowlevel_callback(KEY_SPACE | 0x80);
    keyboard_lowlevel_callback(KEY_SPACE);
    EXPECT_EQ(input_take_key(KEY_SPACE), 1);
    keyboard_lowlevel_callback(KEY_SPACE | 0x80);

    EXPECT_EQ(input_take_key(-1), 0);
    EXPECT_EQ(input_take_key(INPUT_KEY_COUNT), 0);
}

TEST_F(InputLatch, AWatchCountsTheTapsThatCameAfterItBeganOnce) {
    keyboard_lowlevel_callback(KEY_A);
    keyboard_lowlevel_callback(KEY_A | 0x80);
    mouse_callback(MOUSE_FLAG_LEFT_DOWN);
    mouse_callback(MOUSE_FLAG_LEFT_UP);
    InputWatch watch;
    input_watch_begin(&watch);
    int escape = 0;
    EXPECT_EQ(input_watch_any(&watch, &escape), 0) << "a tap from before the watch counted";

    keyboard_lowlevel_callback(KEY_ESC);
    keyboard_lowlevel_callback(KEY_ESC | 0x80);
    EXPECT_EQ(input_watch_any(&watch, &escape), 1);
    EXPECT_EQ(escape, 1);
    escape = 0;
    EXPECT_EQ(input_watch_any(&watch, &escape), 0);

    mouse_callback(MOUSE_FLAG_RIGHT_DOWN);
    mouse_callback(MOUSE_FLAG_RIGHT_UP);
    EXPECT_EQ(input_watch_any(&watch, &escape), 1);
    EXPECT_EQ(input_watch_any(&watch, &escape), 0);
    EXPECT_EQ(escape, 0);

    keyboard_lowlevel_callback(KEY_ENTER);
    keyboard_lowlevel_callback(KEY_ENTER | 0x80);
    EXPECT_EQ(input_watch_key(&watch, KEY_SPACE), 0);
    EXPECT_EQ(input_watch_key(&watch, KEY_ENTER), 1);
    EXPECT_EQ(input_watch_key(&watch, KEY_ENTER), 0);
}

TEST_F(InputLatch, ForgottenPressesAreGone) {
    mouse_callback(MOUSE_FLAG_LEFT_DOWN);
    mouse_callback(MOUSE_FLAG_LEFT_UP);
    keyboard_lowlevel_callback(KEY_ENTER);
    keyboard_lowlevel_callback(KEY_ENTER | 0x80);
    input_forget_presses();
    EXPECT_EQ(input_take_mouse_buttons(), 0);
    EXPECT_EQ(input_take_key(KEY_ENTER), 0);
}

TEST_F(InputLatch, AScriptHoldsAndLatchesLikeTheLibrary) {
    ScriptedInput s{};
    input_use_scripted(&s);
    s.mouse_b = 2; // held
    s.mouse_pressed = 1;
    EXPECT_EQ(input_take_mouse_buttons(), 3);
    EXPECT_EQ(input_take_mouse_buttons(), 2);
    s.keys_pressed[KEY_ESC] = 1;
    EXPECT_EQ(input_take_key(KEY_ESC), 1);
    EXPECT_EQ(input_take_key(KEY_ESC), 0);
    s.keys[KEY_ESC] = 1;
    EXPECT_EQ(input_take_key(KEY_ESC), 1);
    input_use_scripted(nullptr);
}

} // namespace
