// The game's one door to mouse, keyboard and joystick: Allegro's own state in play, or a
// scripted state that tests and replays fill in, so that a seeded run is reproducible.
#pragma once

#include <cstdint>

// Key numbers are Allegro's KEY_* scancodes.
constexpr int INPUT_KEY_COUNT = 128;

// Everything a script can set. Mouse movement (mickeys) is handed out once and then zeroed,
// as the library does; the rest stays as set until the script changes it.
struct ScriptedInput {
    int32_t mickey_x;
    int32_t mickey_y;
    int32_t mouse_b; // bit 0 left, bit 1 right, bit 2 middle
    int32_t mouse_x; // where the pointer was last put
    int32_t mouse_y;
    uint8_t keys[INPUT_KEY_COUNT];
    int32_t joy_axis;   // first axis of the first stick of the first joystick, -128 to 128
    int32_t joy_button; // its first button
    // Presses that came and went since the last look (what the library's callbacks latch):
    // mouse button bits as mouse_b, and one flag per key.
    int32_t mouse_pressed;
    uint8_t keys_pressed[INPUT_KEY_COUNT];
    // The keyboard buffer: typed keys as the library's readkey gives them (scancode << 8 |
    // character), taken from the front.
    int32_t typed[32];
    int32_t typed_count;
};

// Reads from the script while one is set, from the library otherwise (nullptr).
void input_use_scripted(ScriptedInput *script);
ScriptedInput *input_script();

// 1 while the key is down.
int input_key(int scancode);
// 1 while any of the 256 key states is down.
int input_any_key();
// The keyboard buffer of typed keys: 1 while one is waiting; the next one (scancode << 8 |
// character, 0 when none); emptying it.
int input_key_waiting();
int input_read_key();
void input_clear_key_buffer();
// Mouse movement since the last read; the movement is then forgotten.
void input_mouse_mickeys(int *mx, int *my);
void input_position_mouse(int x, int y);
// Where the pointer is, in screen pixels (the menus draw their own pointer there).
int input_mouse_x();
int input_mouse_y();
int input_mouse_buttons();
// Latched presses. The library's mouse and keyboard callbacks record every press as it happens,
// so that a press that begins and ends between two looks is still seen by the next one. Needs
// the mouse and keyboard drivers; call once after installing them.
void input_install_latches();
// The buttons down now, plus every button pressed since the last take; clears what was latched.
// A held button reads as held; a click shorter than a frame reads as one frame of press.
int input_take_mouse_buttons();
// 1 while the key is down, or when it was pressed since the last take of that key; clears it.
int input_take_key(int scancode);
// Drops every latched press: what was pressed while nothing was looking does not act on what
// comes next.
void input_forget_presses();

// What a waiting screen counts as a press: one that began after the watch did, however short,
// counts once at the next look; a key or button already held when the watch began counts only
// once it has been let go and pressed again, so that what was held in play does not end the
// screen at once.
struct InputWatch {
    uint8_t held_keys[INPUT_KEY_COUNT];
    int held_buttons;
    int held_joy;
};
// Forgets the presses latched so far and notes what is held now.
void input_watch_begin(InputWatch *watch);
// 1 when the key was pressed since the last look; that press is then taken.
int input_watch_key(InputWatch *watch, int scancode);
// 1 when any key, a mouse button or the first joystick button was pressed since the last look
// (polls the joystick); every press is then taken. *escape (when given) is 1 when Escape was
// among them.
int input_watch_any(InputWatch *watch, int *escape);

// Polls the joystick; the two reads below see the state of the last poll.
void input_poll_joystick();
int input_joy_axis();
int input_joy_button();
