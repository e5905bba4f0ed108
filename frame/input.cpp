// The input module: Allegro's mouse, keyboard and joystick, or a scripted stand-in.
#include "frame/input.h"

#include <allegro.h>

static ScriptedInput *scripted = nullptr;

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

void input_poll_joystick() {
    if (!scripted && num_joysticks > 0) {
        poll_joystick();
    }
}

int input_joy_axis() {
    if (scripted) {
        return scripted->joy_axis;
    }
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
