// Mouse and keyboard as the menus read them: the library's state, or a script in tests.
#pragma once

#include <cstdint>

// A scripted source: the menus read these fields instead of the library's state, and the
// keyboard steering writes the pointer position back into x and y. `before_read`, when set,
// is called at the start of every menu poll, so that a test can move the script on in time.
struct MenuInputScript {
    int32_t x;
    int32_t y;
    int32_t buttons;    // bit 1 left, 2 right, 4 middle
    uint8_t keys[128];  // 1 while the key with that scan code is held
    int32_t positioned; // times the pointer was put somewhere by the game
    void (*before_read)(MenuInputScript *script);
};

// none: the library's mouse and keyboard
void menu_input_use_script(MenuInputScript *script);
MenuInputScript *menu_input_script();

int menu_mouse_x();
int menu_mouse_y();
int menu_mouse_buttons();
// 1 while the key with this scan code (the library's KEY_ numbers) is held.
int menu_key_held(int scancode);
// Puts the pointer at (x, y) through the mouse driver.
void menu_position_mouse(int x, int y);
// Lets the script move on; the library's state needs nothing.
void menu_input_advance();
