// The input module: the scripted source hands out mouse movement once, and without a script or
// installed drivers every read is quiet.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>

#include "frame/input.h"
#include "tests/support/test_support.h"

namespace {

TEST(Input, ScriptedMovementIsHandedOutOnce) {
    ScriptedInput s;
    // Unset fields must read as zero, or the quiet input_any_key below would depend on leftover
    // stack bytes.
    std::memset(&s, 0, sizeof(s));
    input_use_scripted(&s);
    s.mickey_x = 7;
    s.mickey_y = -3;
    int mx = 0;
    int my = 0;
    input_mouse_mickeys(&mx, &my);
    EXPECT_EQ(mx, 7);
    EXPECT_EQ(my, -3);
    // The first read used the movement up, so this one has to overwrite 7 and -3 with zeros.
    input_mouse_mickeys(&mx, &my);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    input_position_mouse(320, 240);
    EXPECT_EQ(s.mouse_x, 320);
    EXPECT_EQ(s.mouse_y, 240);
    EXPECT_EQ(input_any_key(), 0);
    s.keys[KEY_P] = 1;
    EXPECT_EQ(input_key(KEY_P), 1);
    EXPECT_EQ(input_any_key(), 1);
    // Valid indices run from 0 to INPUT_KEY_COUNT - 1; one step outside either end reads as not
    // pressed.
    EXPECT_EQ(input_key(-1), 0);
    EXPECT_EQ(input_key(INPUT_KEY_COUNT), 0);
    s.joy_axis = -90;
    s.joy_button = 1;
    input_poll_joystick();
    EXPECT_EQ(input_joy_axis(), -90);
    EXPECT_EQ(input_joy_button(), 1);
    // The module was given the address of a local, so it is detached before s goes out of scope.
    input_use_scripted(nullptr);
}

TEST(Input, WithoutDriversEveryReadIsQuiet) {
    test_init_allegro_memory();
    input_use_scripted(nullptr);
    // Starting at 5 shows that the call itself writes the zeros.
    int mx = 5;
    int my = 5;
    input_mouse_mickeys(&mx, &my);
    EXPECT_EQ(mx, 0);
    EXPECT_EQ(my, 0);
    EXPECT_EQ(input_key(KEY_SPACE), 0);
    EXPECT_EQ(input_any_key(), 0);
    EXPECT_EQ(input_mouse_buttons(), 0);
    input_poll_joystick();
    EXPECT_EQ(input_joy_axis(), 0);
    EXPECT_EQ(input_joy_button(), 0);
}

} // namespace
