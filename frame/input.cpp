// The input module: Allegro's mouse, keyboard and joystick, or a scripted stand-in.
#include "frame/input.h"

#include <allegro.h>
#include <atomic>

// Answers every question about keys, mouse and joystick from one of two sources: the script while
// one is set, otherwise Allegro's own state, with 0 for a driver or joystick that is absent. Two
// callbacks on the library's input thread latch presses in atomics, and the take and watch
// functions empty those latches on the main thread. The watch functions also compare what is down
// now with what was down at their last look, so input_watch_begin has to run before the first of
// them.
static ScriptedInput *scripted = nullptr;

// Written by the library's input thread, taken by the main thread.
static std::atomic<int> latched_buttons{0};
// A flag and not a count: two presses of one key between two takes read as one.
static std::atomic<uint8_t> latched_keys[INPUT_KEY_COUNT];
// The callback's own record of which keys are down, so that the keyboard's repeats of a held key
// are not taken for new presses. Only the input thread touches it.
static uint8_t keys_seen_down[INPUT_KEY_COUNT];

// Only the pointer is kept, so the script has to outlive its use, and its owner can change the
// fields between calls.
void input_use_scripted(ScriptedInput *script) {
    scripted = script;
}

ScriptedInput *input_script() {
    return scripted;
}

int input_key(int scancode) {
    if (scancode < 0 || scancode >= INPUT_KEY_COUNT) {
        return 0;
    }
    if (scripted) {
        return scripted->keys[scancode] != 0;
    }
    return keyboard_driver && key[scancode] != 0;
}

// Looks at present state and not at the latches, so a tap that falls between two calls goes
// unnoticed here.
int input_any_key() {
    if (scripted) {
        for (int i = 0; i < INPUT_KEY_COUNT; i++) {
            if (scripted->keys[i]) {
                return 1;
            }
        }
        return 0;
    }
    if (!keyboard_driver) {
        return 0;
    }
    for (int i = 0; i < KEY_MAX; i++) {
        if (key[i]) {
            return 1;
        }
    }
    return 0;
}

int input_key_waiting() {
    if (scripted) {
        return scripted->typed_count > 0;
    }
    return keyboard_driver && keypressed();
}

int input_read_key() {
    if (scripted) {
        // A count above 32 is cut to the array's size, which keeps the shift inside it: with 32
        // waiting the count becomes 31, and the last step copies typed[31] to typed[30].
        const int waiting = scripted->typed_count < 32 ? scripted->typed_count : 32;
        if (waiting <= 0) {
            return 0;
        }
        const int k = scripted->typed[0];
        scripted->typed_count = waiting - 1;
        for (int i = 0; i < scripted->typed_count; i++) {
            scripted->typed[i] = scripted->typed[i + 1];
        }
        return k;
    }
    // readkey waits when the buffer is empty, so keypressed is asked first to keep this call from
    // blocking.
    return keyboard_driver && keypressed() ? readkey() : 0;
}

void input_clear_key_buffer() {
    if (scripted) {
        scripted->typed_count = 0;
        return;
    }
    if (keyboard_driver) {
        clear_keybuf();
    }
}

void input_mouse_mickeys(int *mx, int *my) {
    if (scripted) {
        *mx = scripted->mickey_x;
        *my = scripted->mickey_y;
        scripted->mickey_x = 0;
        scripted->mickey_y = 0;
        return;
    }
    *mx = 0;
    *my = 0;
    if (mouse_driver) {
        get_mouse_mickeys(mx, my);
    }
}

void input_position_mouse(int x, int y) {
    if (scripted) {
        scripted->mouse_x = x;
        scripted->mouse_y = y;
        return;
    }
    if (mouse_driver) {
        position_mouse(x, y);
    }
}

int input_mouse_x() {
    if (scripted) {
        return scripted->mouse_x;
    }
    return mouse_driver ? mouse_x : 0;
}

int input_mouse_y() {
    if (scripted) {
        return scripted->mouse_y;
    }
    return mouse_driver ? mouse_y : 0;
}

int input_mouse_buttons() {
    if (scripted) {
        return scripted->mouse_b;
    }
    return mouse_driver ? mouse_b : 0;
}

// Only button-down flags are recorded, in the bit layout of mouse_b: left and middle together give
// 1 | 4 = 5. They are or-ed in, so an earlier press not yet taken is kept.
static void latch_mouse(int flags) {
    int pressed = 0;
    if (flags & MOUSE_FLAG_LEFT_DOWN) {
        pressed |= 1;
    }
    if (flags & MOUSE_FLAG_RIGHT_DOWN) {
        pressed |= 2;
    }
    if (flags & MOUSE_FLAG_MIDDLE_DOWN) {
        pressed |= 4;
    }
    if (pressed) {
        latched_buttons.fetch_or(pressed);
    }
}
END_OF_STATIC_FUNCTION(latch_mouse)

static void latch_key(int scancode) {
    // The low seven bits are the key and bit 7 marks a release: 0x81 is key 1 let go.
    const int code = scancode & 0x7F;
    if (code >= INPUT_KEY_COUNT) {
        return;
    }
    // A release clears only the down record. The latch stays set until taken, so a tap that is
    // over before the next look still counts.
    if (scancode & 0x80) {
        keys_seen_down[code] = 0;
    } else if (!keys_seen_down[code]) {
        keys_seen_down[code] = 1;
        latched_keys[code].store(1);
    }
}
END_OF_STATIC_FUNCTION(latch_key)

void input_install_latches() {
    // Locking keeps the callbacks' code in memory on platforms where Allegro needs that; the
    // END_OF_STATIC_FUNCTION markers tell the macro where each function ends.
    LOCK_FUNCTION(latch_mouse);
    LOCK_FUNCTION(latch_key);
    // Clearing comes before the callbacks are attached, so that no press they record is wiped.
    input_forget_presses();
    mouse_callback = latch_mouse;
    keyboard_lowlevel_callback = latch_key;
}

int input_take_mouse_buttons() {
    if (scripted) {
        const int buttons = scripted->mouse_b | scripted->mouse_pressed;
        scripted->mouse_pressed = 0;
        return buttons;
    }
    // exchange reads and clears in one step. With a separate load and store, a click arriving
    // between them from the input thread would be lost.
    const int pressed = latched_buttons.exchange(0);
    return (mouse_driver ? mouse_b : 0) | pressed;
}

// A key that stays down gives 1 on every call; input_watch_key is the one that counts a held key
// once.
int input_take_key(int scancode) {
    if (scancode < 0 || scancode >= INPUT_KEY_COUNT) {
        return 0;
    }
    if (scripted) {
        const int pressed = scripted->keys_pressed[scancode];
        scripted->keys_pressed[scancode] = 0;
        return scripted->keys[scancode] != 0 || pressed != 0;
    }
    const int pressed = latched_keys[scancode].exchange(0);
    return input_key(scancode) || pressed;
}

void input_forget_presses() {
    if (scripted) {
        scripted->mouse_pressed = 0;
        for (uint8_t &k : scripted->keys_pressed) {
            k = 0;
        }
    }
    // Cleared even while a script is set, so that presses caught meanwhile do not surface when the
    // script is removed. keys_seen_down is left alone: a key still held must not latch again
    // through its repeats.
    latched_buttons.store(0);
    for (std::atomic<uint8_t> &k : latched_keys) {
        k.store(0);
    }
}

// The latched press of a key or of mouse buttons alone, without what is down now.
static int take_latched_key(int scancode) {
    // The code is used as an index without a check; input_watch_key tests its range beforehand.
    if (scripted) {
        const int pressed = scripted->keys_pressed[scancode];
        scripted->keys_pressed[scancode] = 0;
        return pressed != 0;
    }
    return latched_keys[scancode].exchange(0) != 0;
}

static int take_latched_buttons() {
    if (scripted) {
        const int pressed = scripted->mouse_pressed;
        scripted->mouse_pressed = 0;
        return pressed;
    }
    return latched_buttons.exchange(0);
}

void input_watch_begin(InputWatch *watch) {
    // Forgotten first: a press that lands between the two is latched and so still counts.
    input_forget_presses();
    for (int k = 0; k < INPUT_KEY_COUNT; k++) {
        watch->held_keys[k] = uint8_t(input_key(k));
    }
    watch->held_buttons = input_mouse_buttons();
    // Without this poll, the button noted as held would be the one seen at some earlier poll.
    input_poll_joystick();
    watch->held_joy = input_joy_button();
}

int input_watch_key(InputWatch *watch, int scancode) {
    if (scancode < 0 || scancode >= INPUT_KEY_COUNT) {
        return 0;
    }
    const int latched = take_latched_key(scancode);
    const int down = input_key(scancode);
    // The latch catches a tap that is already over, the comparison a key that is down without a
    // latch. Both signs of one press give a single 1, and a key that merely stays down gives 0.
    const int pressed = latched || (down && !watch->held_keys[scancode]);
    // A key seen down is held from now on: held, it counts once.
    watch->held_keys[scancode] = uint8_t(down);
    return pressed;
}

int input_watch_any(InputWatch *watch, int *escape) {
    int pressed = 0;
    for (int k = 0; k < INPUT_KEY_COUNT; k++) {
        // The loop goes on after a hit because each look also takes the latch and updates
        // held_keys; stopping early would leave other presses to end the next look.
        if (input_watch_key(watch, k)) {
            pressed = 1;
            // The flag is set here but not cleared anywhere, so the caller puts 0 in it first.
            if (escape && k == KEY_ESC) {
                *escape = 1;
            }
        }
    }
    const int buttons = input_mouse_buttons();
    // The latch stands left of the || so that it is emptied on every call. On the right, held 1
    // and now 3 leaves 2: the right button is new.
    if (take_latched_buttons() || (buttons & ~watch->held_buttons)) {
        pressed = 1;
    }
    watch->held_buttons = buttons;
    input_poll_joystick();
    const int joy_now = input_joy_button();
    // The joystick has no latch, so a button pressed and released between two polls is missed.
    if (joy_now && !watch->held_joy) {
        pressed = 1;
    }
    watch->held_joy = joy_now;
    return pressed;
}

void input_poll_joystick() {
    if (!scripted && num_joysticks > 0) {
        poll_joystick();
    }
}

int input_joy_axis() {
    if (scripted) {
        return scripted->joy_axis;
    }
    // Checked from the outside in, joystick before stick before axis, so that no entry is read
    // which the library has not filled.
    if (num_joysticks < 1 || joy[0].num_sticks < 1 || joy[0].stick[0].num_axis < 1) {
        return 0;
    }
    return joy[0].stick[0].axis[0].pos;
}

int input_joy_button() {
    if (scripted) {
        return scripted->joy_button != 0;
    }
    if (num_joysticks < 1 || joy[0].num_buttons < 1) {
        return 0;
    }
    return joy[0].button[0].b != 0;
}
