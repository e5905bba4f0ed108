// The screen-mode selector: its window, the library's pointer over its picture, the two lists with
// their highlights, the start button, and leaving the game from it.
#include "frontend/mode_selector.h"

#include <allegro.h>
#include <cstdlib>

#include "frame/config.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

int32_t selector_state = SELECTOR_RUNNING;

static const int HIGHLIGHT = 48;
static const int SIZES = 5;
// The size list: x 222.., five rows of 38 from y 56; the window list: two rows of 43 from y 292;
// the start button: x 0..199, y 292..377.
static const int LIST_X = 222;
static const int LIST_W = 200;
static const int SIZE_Y = 56;
static const int SIZE_ROW = 38;
static const int WINDOW_Y = 292;
static const int WINDOW_ROW = 43;
static const int START_Y = 292;
static const int START_W = 200;
static const int START_H = 86;

int selector_size_row_at(int x, int y) {
    return x > 221 && 55 < y && y < 246 ? (y - SIZE_Y) / SIZE_ROW : -1;
}

int selector_window_row_at(int x, int y) {
    return x > 221 && 291 < y && y < 378 ? (y - WINDOW_Y) / WINDOW_ROW : -1;
}

int selector_over_start(int x, int y) {
    return x < 201 && 291 < y && y < 379;
}

static void restore(ModeSelector *sel, int x, int y, int w, int h) {
    blit(sel->clean, sel->picture, x, y, x, y, w, h);
}

// Copies a rectangle of the picture to the window, with the library's pointer out of the way.
static void copy_to_dest(ModeSelector *sel, int x, int y, int w, int h) {
    if (!sel->dest) {
        return;
    }
    int on_screen = sel->dest == screen;
    if (on_screen) {
        scare_mouse_area(x, y, w, h);
    }
    blit(sel->picture, sel->dest, x, y, x, y, w, h);
    if (on_screen) {
        unscare_mouse();
    }
}

static void draw_size_list(ModeSelector *sel) {
    restore(sel, LIST_X, SIZE_Y, LIST_W, 200);
    int y = SIZE_Y + SIZE_ROW * sel->size_row;
    brighten_rect(sel->picture, LIST_X, y, LIST_X + LIST_W, y + 36, HIGHLIGHT);
    copy_to_dest(sel, LIST_X, SIZE_Y, LIST_W, 200);
}

static void draw_window_list(ModeSelector *sel) {
    restore(sel, LIST_X, WINDOW_Y, LIST_W, 96);
    int y = WINDOW_Y + WINDOW_ROW * sel->window_row;
    brighten_rect(sel->picture, LIST_X, y, LIST_X + LIST_W, y + 36, HIGHLIGHT);
    copy_to_dest(sel, LIST_X, WINDOW_Y, LIST_W, 96);
}

static void draw_start_button(ModeSelector *sel) {
    restore(sel, 0, START_Y, START_W, START_H);
    if (sel->over_start) {
        brighten_rect(sel->picture, 0, START_Y, START_W, 371, HIGHLIGHT);
    }
    copy_to_dest(sel, 0, START_Y, START_W, START_H);
}

void selector_begin(ModeSelector *sel) {
    // Sizes outside 1 to 5 open 640 x 480, and any WINDOW but 0 is a window: the highlights
    // show what would open.
    sel->size_row = cfg_screen_size >= 1 && cfg_screen_size <= SIZES ? cfg_screen_size - 1 : 0;
    sel->window_row = cfg_window != 0 ? 1 : 0;
    sel->over_start = 0;
    // A button or Enter still down from before the window opened (the start button or Enter of
    // an earlier run whose mode failed) chooses nothing until it is let go; each on its own, so
    // that one the library missed the release of does not stop the other.
    input_forget_presses();
    sel->held_buttons = input_mouse_buttons() != 0;
    sel->held_enter = input_key(KEY_ENTER);
    blit(sel->clean, sel->picture, 0, 0, 0, 0, sel->clean->w, sel->clean->h);
    draw_size_list(sel);
    draw_window_list(sel);
    copy_to_dest(sel, 0, 0, sel->picture->w, sel->picture->h);
}

static void choose(ModeSelector *sel) {
    cfg_screen_size = sel->size_row + 1;
    cfg_window = sel->window_row;
    selector_state = SELECTOR_CHOSEN;
}

void selector_frame(ModeSelector *sel) {
    // Presses are latched, so a click or a key tap shorter than a pass is not lost.
    int buttons = input_take_mouse_buttons();
    int enter = input_take_key(KEY_ENTER);
    if (input_mouse_buttons() == 0) {
        sel->held_buttons = 0;
    }
    if (!input_key(KEY_ENTER)) {
        sel->held_enter = 0;
    }
    int x = input_mouse_x();
    int y = input_mouse_y();
    int left_alone = buttons == 1 && !sel->held_buttons;
    if (left_alone) {
        int row = selector_size_row_at(x, y);
        if (row >= 0 && row != sel->size_row) {
            sel->size_row = row;
            draw_size_list(sel);
        }
        row = selector_window_row_at(x, y);
        if (row >= 0 && row != sel->window_row) {
            sel->window_row = row;
            draw_window_list(sel);
        }
    }
    if (enter && !sel->held_enter) {
        choose(sel);
    }
    if (input_take_key(KEY_D)) {
        verbose_log = 1;
    }
    int over = selector_over_start(x, y);
    if (over && left_alone) {
        choose(sel);
    }
    if (over != sel->over_start) {
        sel->over_start = over;
        draw_start_button(sel);
    }
    if (input_take_key(KEY_ESC)) {
        selector_state = SELECTOR_QUIT;
    }
}

static void selector_close_button() {
    selector_state = SELECTOR_QUIT;
}

// Leaving the game from the selector: nothing is kept, config.ini stays as it was.
[[noreturn]] static void end_process() {
    rm_destroy_all();
    log_close();
    allegro_exit();
    exit(0);
}

void run_mode_selector() {
    set_close_button_callback(selector_close_button);
    set_window_title("Welcome to Pellavine!");
    log_line("Starting screen mode selector..");
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, SELECTOR_W, SELECTOR_H, 0, 0) != 0) {
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        allegro_message("%s", MODE_FAILED_MESSAGE);
        end_process();
    }
    // The pictures take the window's own pixel layout, so they are copied to it as they are.
    BITMAP *pointer = rm_load_bitmap("gfx/cursor_2.bmp", nullptr);
    if (pointer) {
        set_mouse_sprite(pointer);
        set_mouse_sprite_focus(0, 0);
    } else {
        log_line("Couldn't load cursor for screen mode selector!");
    }
    BITMAP *clean = rm_load_bitmap("gfx/title/start.bmp", nullptr);
    if (!clean) {
        set_mouse_sprite(nullptr);
        log_fatal("can't open start screen!");
    }
    BITMAP *picture = rm_create_bitmap_ex(32, clean->w, clean->h);
    if (!picture) {
        set_mouse_sprite(nullptr);
        log_fatal("can't open start screen!");
    }
    ModeSelector sel = {picture, clean, screen, 0, 0, 0, 0, 0};
    selector_begin(&sel);
    show_mouse(screen);
    selector_state = SELECTOR_RUNNING;
    while (selector_state == SELECTOR_RUNNING) {
        selector_frame(&sel);
        menu_pause();
        // A termination signal (the quit state its waits set) leaves as the close button does.
        if (progress.game_state == GAME_QUIT) {
            selector_state = SELECTOR_QUIT;
        }
    }
    show_mouse(nullptr);
    set_mouse_sprite(nullptr);
    set_close_button_callback(nullptr);
    if (selector_state == SELECTOR_QUIT) {
        end_process();
    }
    rm_destroy(picture);
    rm_destroy(clean);
    if (pointer) {
        rm_destroy(pointer);
    }
    selector_state = SELECTOR_RUNNING;
}
