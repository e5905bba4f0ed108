// The pause, game-over and save-point panels: drawn over the board with a wipe, waited on with
// the music fed, and taken off with the opposite wipe.
#include "game/in_game_screens.h"

#include <allegro.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "boards/grid.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/resources.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/save_points.h"
#include "frontend/status_bar.h"
#include "frontend/widgets.h"
#include "play/play.h"
#include "saf/saf.h"

static const int WHITE = 0xFFFFFF;

void (*screen_wait_hook)() = nullptr;

// One step of a wait: the music fed, the hook, a tick's rest.
static void wait_step() {
    feed_music();
    if (screen_wait_hook) {
        screen_wait_hook();
    }
    timer_sleep(LOGIC_RATE, 1);
}

int32_t panel_cell_w() {
    return int32_t((int64_t(screen_w - 2 * playfield_left - 1) << 16) / 19);
}

int32_t panel_cell_h() {
    return int32_t((int64_t(playing_h) << 16) / 24);
}

int32_t panel_cells_x(int n) {
    return int32_t((int64_t(n) * panel_cell_w()) >> 16);
}

int32_t panel_cells_y(int n) {
    return int32_t((int64_t(n) * panel_cell_h()) >> 16);
}

PanelRect panel_rect(int cells_w, int cells_h) {
    PanelRect r;
    r.w = panel_cells_x(cells_w);
    r.h = panel_cells_y(cells_h);
    r.x = screen_w / 2 - r.w / 2;
    r.y = playing_h / 2 - r.h / 2;
    return r;
}

// What screen_image held under the panel that is up.
static BITMAP *under_panel = nullptr;
static PanelRect shown_panel;

static void release_under_panel() {
    if (under_panel) {
        rm_destroy(under_panel);
        under_panel = nullptr;
    }
}

// The panel's background, bevel and frame; the caller draws the texts and reveals it.
static PanelRect open_panel(int cells_w, int cells_h) {
    const PanelRect r = panel_rect(cells_w, cells_h);
    shown_panel = r;
    release_under_panel();
    if (!screen_image) {
        return r;
    }
    under_panel = rm_create_bitmap_ex(32, r.w, r.h);
    if (under_panel) {
        blit(screen_image, under_panel, r.x, r.y, 0, 0, r.w, r.h);
    }
    const int x2 = r.x + r.w - 1;
    const int y2 = r.y + r.h - 1;
    saf_rect = SafRect{r.x, x2, r.y, y2};
    if (status_keys) {
        gradient_rect(screen_image, status_keys, 1, 0, 0);
    } else {
        rectfill(screen_image, r.x, r.y, x2, y2, 0x203060);
    }
    const int t = screen_w / 320;
    brighten_rect(screen_image, r.x, r.y, x2, r.y + t, 64);
    brighten_rect(screen_image, r.x, r.y, r.x + t, y2, 64);
    darken_rect(screen_image, r.x, r.y + r.h - t, x2, y2, 64);
    darken_rect(screen_image, r.x + r.w - t, r.y + t, x2, y2, 64);
    return r;
}

static void show_panel() {
    if (screen_image) {
        reveal_left();
    }
}

static void remove_panel() {
    if (under_panel && screen_image) {
        blit(under_panel, screen_image, 0, 0, shown_panel.x, shown_panel.y, shown_panel.w, shown_panel.h);
        reveal_right();
    }
    release_under_panel();
    timer_reset();
}

static void wait_while(int (*held)()) {
    while (held() && progress.game_state != GAME_QUIT) {
        wait_step();
    }
}

static int pause_keys_down() {
    return input_key(KEY_P) || input_key(KEY_ESC);
}

static int p_down() {
    return input_key(KEY_P);
}

static void stop_loops() {
    stop_sound(sound_fire);
    stop_sound(sound_ice);
}

// The panel stays in screen_image for the page that follows.
void game_over_screen() {
    play_effect(sound_bat_fall, 255, 127, 1000, 0);
    stop_loops();
    const PanelRect r = open_panel(9, 4);
    if (screen_image) {
        draw_text(screen_image, "Game Over", r.x + 3 * (panel_cell_w() >> 17), r.y + panel_cells_y(1), 2, 255,
                  WHITE);
    }
    show_panel();
    fade_out_music();
    release_under_panel();
    progress.leave_board_loop = 1;
    if (progress.game_state != GAME_QUIT) {
        progress.game_state = GAME_TITLE;
    }
}

void pause_screen() {
    wait_while(pause_keys_down);
    const PanelRect r = open_panel(12, 4);
    if (screen_image) {
        draw_text(screen_image, "Paused", r.x + panel_cells_x(4), r.y + (panel_cell_h() >> 17), 2, 255, WHITE);
        draw_text_centred(screen_image, "PRESS ESCAPE TO EXIT TO TITLE SCREEN", 0, r.y + panel_cells_y(3), 1, 255,
                          WHITE);
    }
    show_panel();
    // Any key, a mouse button or the first joystick button plays on; presses are latched, so a
    // tap between two looks is not lost, and what is still held from play waits to be let go.
    InputWatch watch;
    input_watch_begin(&watch);
    int escape = 0;
    while (progress.game_state != GAME_QUIT && !input_watch_any(&watch, &escape)) {
        wait_step();
    }
    remove_panel();
    wait_while(p_down);
    timer_reset();
    // The keys of the pause do not act on the board again.
    input_forget_presses();
    if (escape) {
        game_over_screen();
    }
}

void save_point_screen() {
    if (progress.board_number / 5 > saved_points) {
        write_save_point();
    }
    if (skip_save_screen == 1) {
        return;
    }
    const PanelRect r = open_panel(15, 9);
    if (screen_image) {
        draw_text(screen_image, "Well Done!", r.x + panel_cells_x(5), r.y + panel_cells_y(1), 2, 255, 0xFFFF00);
        draw_text_centred(screen_image, "AUTOMATIC SAVE POINT", 0, r.y + panel_cells_y(5), 0, 255, WHITE);
        draw_text_centred(screen_image, "REACHED!", 0, r.y + panel_cells_y(6), 0, 255, WHITE);
    }
    show_panel();
    InputWatch watch;
    input_watch_begin(&watch);
    timer_reset();
    while (timer_ticks(LOGIC_RATE) <= SAVE_POINT_WAIT_TICKS && !input_watch_any(&watch, nullptr) &&
           progress.game_state != GAME_QUIT) {
        wait_step();
    }
    remove_panel();
}
