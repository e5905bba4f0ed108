// The editor's start and end around the game in play, its main loop with the pickers, the key
// grid and the key table, and its file actions.
#include "editor/editor.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "boards/grid.h"
#include "editor/editor_local.h"
#include "frame/display.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "platform/platform.h"
#include "saf/saf.h"

Editor editor = {nullptr, nullptr, 0, 0xFFFFFF, 0.0f, 0, nullptr};

namespace {
// What the editor takes from the game while it runs and gives back as it was.
struct GameSide {
    int size;
    int windowed;
    BITMAP *screen_image;
    BITMAP *background;
    BITMAP *clean;
    BrickGrid grid; // the board in play; the editor edits the bricks in its place
    int board_class;
};
GameSide game;

// The folder of the last file chosen, where the next file selector opens.
char last_folder[EDITOR_PATH_SIZE] = "";
volatile int switched_back = 0;

// The mode table's entry for the open screen.
int open_mode_size() {
    static const int sizes[][3] = {
        {640, 480, 1}, {800, 600, 2}, {1024, 768, 3}, {1280, 960, 4}, {1280, 1024, 5}};
    for (const auto &s : sizes) {
        if (s[0] == screen_w && s[1] == screen_h) {
            return s[2];
        }
    }
    return 1;
}

// While the editor runs, coming back to its window shows the editor's screen again; the game's
// own callbacks would put the board and the status bar there and start the music.
void editor_switch_in() {
    switched_back = 1;
}

void take_switch_callbacks() {
    // The library takes the same callback more than once; every copy goes.
    for (int i = 0; i < 8; i++) {
        remove_display_switch_callback(on_switch_in);
        remove_display_switch_callback(on_switch_out);
    }
    set_display_switch_callback(SWITCH_IN, editor_switch_in);
}

void give_back_switch_callbacks() {
    for (int i = 0; i < 8; i++) {
        remove_display_switch_callback(editor_switch_in);
    }
}

void release_images() {
    rm_destroy(screen_image);
    rm_destroy(background_bitmap);
    rm_destroy(clean_copy);
    screen_image = background_bitmap = clean_copy = nullptr;
}

// Back to the game's mode with the game's own pictures, board and music.
void return_to_game() {
    if (screen) {
        show_mouse(nullptr);
    }
    give_back_switch_callbacks();
    if (editor.view) {
        rm_destroy(editor.view);
        editor.view = nullptr;
    }
    if (materials_picture) {
        rm_destroy(materials_picture);
        materials_picture = nullptr;
    }
    release_editor_picture();
    release_images();
    if (!display_open(game.size, game.windowed)) {
        log_fatal("Cannot return to the game's screen mode!");
    }
    // display_open made new pictures; the game's own come back in their place, so that every
    // pointer the board keeps to them stays good.
    release_images();
    screen_image = game.screen_image;
    background_bitmap = game.background;
    clean_copy = game.clean;
    play.grid = game.grid;
    board_class = game.board_class;

    // The key that left the editor must not reach the board loop, nor the clicks launch the ball
    // or the mouse moves the bat.
    wait_key_released(KEY_ESC);
    wait_key_released(KEY_Q);
    clear_keybuf();
    input_forget_presses();
    int mx, my;
    input_mouse_mickeys(&mx, &my);
    // The board and the status bar go back on the screen, and the music resumes, as when the
    // player comes back to the game's window.
    on_switch_in();
    timer_reset();
}

// Takes the game's pictures, board and music aside and opens the editor's 640 x 480 mode.
int start_editor() {
    log_verbose("Starting Editor.");
    game.size = open_mode_size();
    game.windowed = display_windowed;
    game.screen_image = screen_image;
    game.background = background_bitmap;
    game.clean = clean_copy;
    screen_image = background_bitmap = clean_copy = nullptr;
    game.grid = play.grid;
    game.board_class = board_class;
    pause_music();
    if (!display_open(1, game.windowed) || !(editor.view = rm_create_bitmap_ex(32, EDITOR_W, EDITOR_H))) {
        log_line("Editor: cannot open the editor's screen of 640 x 480");
        return_to_game();
        return 0;
    }
    take_switch_callbacks();
    board_class = 0;
    editor_mode = 1;
    editor.view_offset = 0;
    editor.current_key = 0;
    clear_to_color(editor.view, 0);
    // The library's dialogs in plain black on white, whatever the screen's channel order.
    gui_fg_color = makecol(0, 0, 0);
    gui_mg_color = makecol(128, 128, 128);
    gui_bg_color = makecol(255, 255, 255);
    draw_menu();
    draw_bottom();
    show_mouse(screen);
    clear_keybuf();
    return 1;
}

// The "Load SAFI" selector; 1 with a file that opens. The game's reader ends the program on a
// file it cannot open, and a mistyped name in the editor must not.
int choose_safi_to_load(char path[EDITOR_PATH_SIZE]) {
    if (!choose_file("Load SAFI", path)) {
        return 0;
    }
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        log_line("Editor: cannot open file: %s", path);
        return 0;
    }
    fclose(f);
    return 1;
}

// L: a .safi file becomes the editor's picture and key list (a board file brings its bricks).
void load_safi_file() {
    char path[EDITOR_PATH_SIZE];
    if (!choose_safi_to_load(path)) {
        return;
    }
    log_line("Loading: %s", path);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    const int ok = load_safi(path, 7, 0);
    take_safi_bricks(play.grid);
    BITMAP *map = last_area_map;
    CKeyList *keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    if (!ok || !map || !keys) {
        log_line("Editor: %s holds no picture with colour keys", path);
        if (map) {
            rm_destroy(map);
        }
        if (keys) {
            free_ckeys(keys);
        }
        return;
    }
    release_editor_picture();
    editor.picture = map;
    editor.keys = keys;
    editor.view_offset = 0;
    show_editor_picture();
}

// M: the colour keys of a .safi file given to the areas of the picture in the editor.
void merge_keys_file() {
    if (!editor.picture || !editor.keys) {
        log_line("Editor: no picture in the editor to merge colour keys into");
        return;
    }
    char path[EDITOR_PATH_SIZE];
    if (!choose_safi_to_load(path)) {
        return;
    }
    last_area_map = nullptr;
    last_ckeys = editor.keys;
    load_safi(path, 1, 0);
    BITMAP *file_map = last_area_map;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    find_saf_areas(editor.picture, editor.keys);
    if (file_map) {
        rm_destroy(file_map);
    }
    show_editor_picture();
}

void save_safi_file(const char *title, int mode) {
    if (!editor.picture || !editor.keys) {
        log_line("Editor: no picture to save");
        return;
    }
    char path[EDITOR_PATH_SIZE];
    give_safi_bricks(play.grid);
    if (choose_file(title, path) && save_safi(path, editor.picture, editor.keys, mode)) {
        log_line("Saved: %s", path);
    }
}

// F: every key's number at its seed.
void print_key_numbers() {
    if (!editor.keys) {
        return;
    }
    for (int k = 1; k <= editor.keys->count; k++) {
        const int x = editor.keys->key[k].seed_x, y = editor.keys->key[k].seed_y - editor.view_offset;
        if (x >= 0 && x < EDITOR_W && y >= 0 && y < EDITOR_WINDOW_H) {
            textprintf_ex(editor.view, font, x, y, 0xFFFFFF, -1, "%d", k);
        }
    }
    show_view(0, 0, EDITOR_W, EDITOR_WINDOW_H);
}

// A button down over the colour squares takes the colour under the pointer.
void picker_click(int x, int y, int buttons) {
    if (!buttons || x < 266 || x > 504 || y < 401 || y > 479) {
        return;
    }
    int colour = int(reinterpret_cast<uint32_t *>(editor.view->line[y])[x] & 0xFFFFFF);
    if ((colour >> 16) == 0) {
        colour |= 1 << 16;
    }
    // The hue squares give the hue of their row; within the saturation/value square it stays.
    const float hue = x >= HS_SQUARE_X ? 4.5f * (y - SQUARE_Y) : editor.hue;
    if (colour == editor.current_colour && hue == editor.hue) {
        return;
    }
    editor.current_colour = colour;
    editor.hue = hue;
    draw_swatch();
    draw_sv_square(editor.view, editor.hue);
    show_view(SV_SQUARE_X, SQUARE_Y, SQUARE_SIZE, SQUARE_SIZE);
}

// The current key's area drawn again with its new colours, and the grid with it.
void show_key_change() {
    draw_key_grid();
    if (editor.picture && screen_image) {
        draw_saf_area(editor.picture, screen_image, editor.keys, editor.current_key, 0, 0);
    }
    show_picture_window();
}

// A button over the key grid; with left Control held the redraw waits until it is let go.
int grid_click(int x, int y, int buttons, int control) {
    CKey *key = current_ckey();
    if (!key || !(buttons & 3) || x < 550 || x > 628 || y < 401 || y > 479) {
        return 0;
    }
    const int c = (x - KEY_GRID_X) / KEY_GRID_CELL, r = (y - KEY_GRID_Y) / KEY_GRID_CELL;
    if (!edit_control_colour(key, c, r, (buttons & 1) ? 1 : 2, editor.current_colour)) {
        return 0;
    }
    if (control) {
        return 1;
    }
    show_key_change();
    return 0;
}

struct MouseState {
    int deferred;      // key changes made with left Control held, not yet drawn
    int picked_x = -1; // where the left button last picked a key while held
    int picked_y = -1;
};

void handle_mouse(MouseState &m) {
    const int x = input_mouse_x(), y = input_mouse_y(), buttons = input_mouse_buttons();
    const int control = input_key(KEY_LCONTROL);
    if (buttons || control) {
        picker_click(x, y, buttons);
        m.deferred |= grid_click(x, y, buttons, control);
    }
    if (m.deferred && !control) {
        m.deferred = 0;
        show_key_change();
    }
    if (!(buttons & 1)) {
        m.picked_x = m.picked_y = -1;
        return;
    }
    if (y < EDITOR_WINDOW_H && (x != m.picked_x || y != m.picked_y)) {
        m.picked_x = x;
        m.picked_y = y;
        const int k = key_at(editor.picture, editor.keys, x, editor.view_offset + y);
        if (k && k != editor.current_key && m.deferred) {
            // The changes waiting for Control to be let go belong to the key being left.
            m.deferred = 0;
            show_key_change();
        }
        if (k) {
            editor.current_key = k;
            draw_info_panel();
            draw_key_grid();
        }
    }
}

// One key press of the main loop; 0 when it leaves the editor.
int act_on_key(int code) {
    switch (code) {
        case KEY_ESC:
        case KEY_Q:
            return 0;
        case KEY_SPACE:
            draw_menu();
            break;
        case KEY_0:
        case KEY_1:
        case KEY_2:
        case KEY_3:
        case KEY_4:
            if (CKey *key = current_ckey()) {
                const uint8_t material = uint8_t(code - KEY_0);
                if (key->material != material) {
                    key->material = material;
                    draw_info_panel();
                }
            }
            break;
        case KEY_ENTER:
            brick_manager();
            draw_bottom();
            draw_menu();
            break;
        case KEY_F:
            print_key_numbers();
            break;
        case KEY_L:
            load_safi_file();
            break;
        case KEY_M:
            merge_keys_file();
            break;
        case KEY_U:
            show_picture_window();
            draw_hue_squares(editor.view);
            draw_sv_square(editor.view, editor.hue);
            show_view(SV_SQUARE_X, SQUARE_Y, 3 * SQUARE_SIZE, SQUARE_SIZE);
            break;
        case KEY_S:
            save_safi_file("Save SAFI", 3);
            break;
        case KEY_B:
            save_safi_file("Save SAFI Board", 7);
            break;
        case KEY_C:
            convert_picture();
            break;
        case KEY_P:
            save_render_snapshot();
            show_view(0, 0, EDITOR_W, EDITOR_H);
            break;
        case KEY_A:
            save_area_snapshot(editor.picture);
            show_view(0, 0, EDITOR_W, EDITOR_H);
            break;
        case KEY_O:
            if (editor.picture && screen_image) {
                antialias_saf(editor.picture, screen_image, 0, 0);
                show_picture_window();
            }
            break;
        case KEY_PLUS_PAD:
            editor.view_offset = editor.view_offset ? 0 : EDITOR_WINDOW_H;
            show_picture_window();
            wait_key_released(KEY_PLUS_PAD);
            break;
        default:
            break;
    }
    return 1;
}
} // namespace

void release_editor_picture() {
    if (editor.keys) {
        free_ckeys(editor.keys);
        editor.keys = nullptr;
    }
    if (editor.picture) {
        rm_destroy(editor.picture);
        editor.picture = nullptr;
    }
    editor.current_key = 0;
}

void show_editor_picture() {
    redraw_picture();
    show_picture_window();
    draw_info_panel();
    // The conversion and the area binding may have shown their maps over the whole screen.
    show_view(0, EDITOR_WINDOW_H, EDITOR_W, EDITOR_H - EDITOR_WINDOW_H);
}

int editor_should_leave() {
    return progress.game_state == GAME_QUIT;
}

void wait_key_released(int scancode) {
    while (input_key(scancode) && !editor_should_leave()) {
        timer_sleep(EDITOR_PAUSE_RATE, 1);
    }
}

void redraw_picture() {
    if (!screen_image) {
        return;
    }
    clear_to_color(screen_image, 0);
    if (editor.picture && editor.keys) {
        draw_saf(editor.picture, screen_image, editor.keys, 0, 0, 0);
    }
}

int choose_file(const char *title, char path[EDITOR_PATH_SIZE]) {
    snprintf(path, EDITOR_PATH_SIZE, "%s", last_folder);
    const int chosen = file_select_ex(title, path, nullptr, EDITOR_PATH_SIZE, 0, 0);
    clear_keybuf();
    // The selector drew over the editor's screen.
    show_view(0, 0, EDITOR_W, EDITOR_H);
    if (!chosen || !path[0]) {
        return 0;
    }
    snprintf(last_folder, sizeof(last_folder), "%s", path);
    if (char *slash = strrchr(last_folder, '/')) {
        slash[1] = 0;
    } else {
        last_folder[0] = 0;
    }
    return 1;
}

void run_editor() {
    if (!start_editor()) {
        return;
    }
    MouseState mouse = {};
    while (!editor_should_leave()) {
        if (switched_back) {
            switched_back = 0;
            show_view(0, 0, EDITOR_W, EDITOR_H);
        }
        if (!keypressed()) {
            handle_mouse(mouse);
            timer_sleep(EDITOR_PAUSE_RATE, 1);
            continue;
        }
        if (!act_on_key(readkey() >> 8)) {
            break;
        }
    }
    return_to_game();
}
