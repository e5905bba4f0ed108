// Mouse and keyboard reads of the menus, from the library or from a test's script.
#include "frontend/menu_input.h"

#include <allegro.h>

// While this pointer is set, reads and pointer moves go to the script and the library is left
// alone; null switches back. The script is not copied, so it must outlive its use here.
static MenuInputScript *script = nullptr;

void menu_input_use_script(MenuInputScript *s) {
    script = s;
}

MenuInputScript *menu_input_script() {
    return script;
}

int menu_mouse_x() {
    return script ? script->x : mouse_x;
}

int menu_mouse_y() {
    return script ? script->y : mouse_y;
}

int menu_mouse_buttons() {
    return script ? script->buttons : mouse_b;
}

int menu_key_held(int scancode) {
    // The script's key array has 128 entries, so a code outside 0 to 127 counts as not held.
    if (scancode < 0 || scancode >= 128) {
        return 0;
    }
    if (script) {
        return script->keys[scancode] != 0;
    }
    return key[scancode] != 0;
}

void menu_position_mouse(int x, int y) {
    if (script) {
        script->x = x;
        script->y = y;
        script->positioned++;
        return;
    }
    position_mouse(x, y);
}

void menu_input_advance() {
    if (script && script->before_read) {
        script->before_read(script);
    }
    // Where the driver needs polling, mouse_x, mouse_y and mouse_b stay stale until this call.
    if (!script && mouse_needs_poll()) {
        poll_mouse();
    }
    if (!script && keyboard_needs_poll()) {
        poll_keyboard();
    }
}
