// The menus' pointer with its save-under, the menu poll, the column copy, the two reveal wipes,
// the hover rule and the DONE button with its waiting loop.
#include "frontend/widgets.h"

#include <allegro.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "audio/music.h"
#include "audio/sound.h"
#include "boards/grid.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "platform/platform.h"
#include "saf/saf.h"

MenuCursor menu_cursor = {nullptr, nullptr, -1, -1, 1, 0};
BITMAP *menu_screen_override = nullptr;
void (*menu_poll_hook)() = nullptr;

// The steering keys move the pointer on a clock of their own rate.
static const int STEER_RATE = 760;
// Keys that act as the left button.
static const int SELECT_KEYS[] = {KEY_LSHIFT, KEY_LCONTROL, KEY_RSHIFT, KEY_RCONTROL, KEY_SPACE, KEY_ENTER};
// The select bits of a press that came and went before the last poll: the next poll shows it once
// more.
static int32_t quick_press = 0;
static const int WIPE_COLUMN = 32;
static const int WIPE_MAX_STEPS = 8;

int layout_k_at(int sw, double n) {
    int64_t k = int64_t(sw) * 32 / 5;
    int64_t halves = std::lround(n * 2);
    return int(halves * k / 1024);
}

int layout_l_at(int sw, double n) {
    int64_t l = int64_t(sw) * 34 / 5;
    int64_t halves = std::lround(n * 2);
    return int(halves * l / 1024);
}

int layout_k(double n) {
    return layout_k_at(screen_w, n);
}

int layout_l(double n) {
    return layout_l_at(screen_w, n);
}

BITMAP *menu_screen() {
    return menu_screen_override ? menu_screen_override : screen;
}

void menu_unclip_screen() {
    if (BITMAP *dest = menu_screen()) {
        set_clip_rect(dest, 0, 0, dest->w - 1, dest->h - 1);
    }
}

void menu_copy_to_screen(int x, int y, int w, int h) {
    BITMAP *dest = menu_screen();
    if (!dest || !screen_image || w <= 0 || h <= 0) {
        return;
    }
    display_blit(screen_image, dest, x, y, x, y, w, h);
}

// ---------------------------------------------------------------------------------------------
// The pointer

void menu_cursor_set_image(BITMAP *image) {
    menu_cursor.image = image;
    if (menu_cursor.under) {
        destroy_bitmap(menu_cursor.under);
    }
    menu_cursor.under = create_bitmap_ex(32, image->w, image->h);
    clear_to_color(menu_cursor.under, 0);
    menu_cursor.last_x = -1;
    menu_cursor.last_y = -1;
    menu_cursor.hidden = 1;
    menu_cursor.select = 0;
}

void load_cursor() {
    char name[64];
    snprintf(name, sizeof(name), "gfx/cursor_%d.bmp", size_class());
    BITMAP *loaded = rm_load_bitmap(name, nullptr);
    if (!loaded) {
        log_fatal("Can't load mouse gfx!");
    }
    // The pointer is drawn into the 32-bit back buffer, whatever depth the screen has.
    BITMAP *image = loaded;
    if (bitmap_color_depth(loaded) != 32) {
        image = rm_create_bitmap_ex(32, loaded->w, loaded->h);
        blit(loaded, image, 0, 0, 0, 0, loaded->w, loaded->h);
        rm_destroy(loaded);
    }
    menu_cursor.image = image;
    menu_cursor.under = rm_create_bitmap_ex(32, image->w, image->h);
    clear_to_color(menu_cursor.under, 0);
    menu_cursor.last_x = -1;
    menu_cursor.last_y = -1;
    menu_cursor.hidden = 1;
}

static void erase_cursor() {
    if (menu_cursor.last_x < 0 || !menu_cursor.under) {
        return;
    }
    blit(menu_cursor.under, screen_image, 0, 0, menu_cursor.last_x, menu_cursor.last_y, menu_cursor.under->w,
         menu_cursor.under->h);
}

void hide_cursor() {
    menu_cursor.hidden = 1;
    if (menu_cursor.last_x >= 0 && menu_cursor.under) {
        erase_cursor();
        menu_copy_to_screen(menu_cursor.last_x, menu_cursor.last_y, menu_cursor.under->w,
                            menu_cursor.under->h);
    }
    menu_cursor.last_x = -1;
}

void show_cursor() {
    menu_cursor.hidden = 0;
}

static void draw_cursor(int mx, int my) {
    if (!menu_cursor.image || !screen_image) {
        return;
    }
    // A pointer that stays where it was drawn is left alone: pages hide it before they draw, so
    // nothing under it has changed, and an idle page then sends nothing to the screen.
    if (menu_cursor.last_x == mx && menu_cursor.last_y == my) {
        return;
    }
    int cw = menu_cursor.image->w;
    int ch = menu_cursor.image->h;
    erase_cursor();
    blit(screen_image, menu_cursor.under, mx, my, 0, 0, cw, ch);
    masked_blit(menu_cursor.image, screen_image, 0, 0, mx, my, cw, ch);
    // One copy covers the old and the new pointer, so it never flickers.
    if (menu_cursor.last_x < 0) {
        menu_copy_to_screen(mx, my, cw, ch);
    } else {
        int left = mx < menu_cursor.last_x ? mx : menu_cursor.last_x;
        int top = my < menu_cursor.last_y ? my : menu_cursor.last_y;
        menu_copy_to_screen(left, top, std::abs(mx - menu_cursor.last_x) + cw,
                            std::abs(my - menu_cursor.last_y) + ch);
    }
    menu_cursor.last_x = mx;
    menu_cursor.last_y = my;
}

static int select_key_down() {
    for (int k : SELECT_KEYS) {
        if (input_key(k)) {
            return 1;
        }
    }
    return 0;
}

static int steering_key_down() {
    return input_key(KEY_UP) || input_key(KEY_DOWN) || input_key(KEY_LEFT) || input_key(KEY_RIGHT);
}

void menu_forget_presses() {
    input_forget_presses();
    quick_press = 0;
}

void menu_poll() {
    int step = screen_w / 640;
    feed_music();
    if (menu_poll_hook) {
        menu_poll_hook();
    }
    if (menu_cursor.hidden == 1) {
        return;
    }
    int mx = input_mouse_x();
    int my = input_mouse_y();
    draw_cursor(mx, my);
    // Presses are latched, so a click or a key tap shorter than a frame is not lost. Such a quick
    // press reads as held for this poll and the next, as a short real press would: a loop that
    // polls twice a frame and acts on one of the two still sees it, and sees it once.
    int select = input_take_mouse_buttons() & 7;
    for (int k : SELECT_KEYS) {
        if (input_take_key(k)) {
            select = 1;
        }
    }
    menu_cursor.select = select | quick_press;
    quick_press = select & ~(input_mouse_buttons() | (select_key_down() ? 1 : 0));
    if (timer_ticks(STEER_RATE) >= 1) {
        int x = mx;
        int y = my;
        if (input_key(KEY_UP)) {
            y = y - step > 0 ? y - step : 0;
        }
        if (input_key(KEY_DOWN)) {
            y = y + step < screen_h ? y + step : screen_h;
        }
        if (input_key(KEY_LEFT)) {
            x = x - step > 0 ? x - step : 0;
        }
        if (input_key(KEY_RIGHT)) {
            x = x + step < screen_w ? x + step : screen_w;
        }
        if (x != mx || y != my) {
            input_position_mouse(x, y);
        }
        timer_reset();
    }
}

// ---------------------------------------------------------------------------------------------
// Column copy and wipes

void copy_columns(BITMAP *src, BITMAP *dst) {
    hide_cursor();
    for (int x = 0; x < screen_w; x += WIPE_COLUMN) {
        feed_music();
        blit(src, dst, x, 0, x, 0, WIPE_COLUMN, playing_h);
    }
}

void reveal_start(RevealWipe *wipe, int direction, int sw, int h) {
    wipe->speed = int32_t(int64_t(h) * 8192 / 960 / 16 * 2);
    wipe->direction = direction < 0 ? -1 : 1;
    wipe->width = sw;
    wipe->pos = wipe->direction > 0 ? 0 : sw * 256;
    wipe->done = wipe->pos;
}

void reveal_step(RevealWipe *wipe) {
    wipe->pos += wipe->direction * wipe->speed;
    wipe->speed = int32_t(wipe->speed * 1.02);
}

void reveal_take(RevealWipe *wipe, int *x, int *w) {
    if (wipe->direction > 0) {
        *x = wipe->done / 256;
        *w = (wipe->pos - wipe->done) / 256 + 1;
    } else {
        *x = wipe->pos / 256;
        *w = (wipe->done - wipe->pos) / 256 + 1;
    }
    wipe->done = wipe->pos;
}

int reveal_running(const RevealWipe *wipe) {
    return wipe->direction > 0 ? wipe->pos < wipe->width * 256 : wipe->pos > 0;
}

static void reveal(int direction) {
    int top = 0;
    int bottom = playing_h;
    if (progress.game_state == GAME_PLAYING) {
        int h = playfield_top;
        top = h + 1;
        bottom = playing_h - h - 1;
    }
    RevealWipe wipe;
    reveal_start(&wipe, direction, screen_w, playing_h);
    timer_reset();
    feed_music();
    while (reveal_running(&wipe)) {
        timer_wait(240, 1);
        int n = timer_ticks(240);
        if (n <= 0) {
            continue;
        }
        if (n > WIPE_MAX_STEPS) {
            n = WIPE_MAX_STEPS;
        }
        for (int i = 0; i < n; i++) {
            reveal_step(&wipe);
            feed_music();
        }
        timer_reset();
        int x, w;
        reveal_take(&wipe, &x, &w);
        // The last step may reach past the screen's edges.
        if (x < 0) {
            w += x;
            x = 0;
        }
        if (x + w > screen_w) {
            w = screen_w - x;
        }
        menu_copy_to_screen(x, top, w, bottom - top);
    }
    // A click made while the page was still coming in was aimed at the page before.
    menu_forget_presses();
}

void reveal_left() {
    reveal(1);
}

void reveal_right() {
    reveal(-1);
}

// ---------------------------------------------------------------------------------------------
// Hover rule, DONE button and the waiting page

void hover_update(int32_t *previous, int now, void (*draw)(int item, int highlighted, int to_screen)) {
    if (now == *previous) {
        return;
    }
    if (*previous >= 0) {
        draw(*previous, 0, 1);
    }
    if (now >= 0) {
        draw(now, 1, 1);
    }
    *previous = now;
}

void draw_done_text() {
    draw_text(screen_image, "DONE", layout_k(1) + layout_k(35), layout_l(3) + layout_l(50), 0, 255, 0xFFFF00);
}

void draw_done_button(int highlighted, int to_screen) {
    hide_cursor();
    int x = layout_k(35);
    int y = layout_l(2) + layout_l(50);
    int w = layout_k(11);
    int h = layout_l(4);
    blit(background_bitmap, screen_image, x, y, x, y, w, h);
    if (highlighted) {
        brighten_rect(screen_image, x, y, layout_k(45) - 1, layout_l(5.5) - 1 + layout_l(50), 31);
    }
    draw_done_text();
    if (to_screen) {
        menu_copy_to_screen(x, y, w, h);
    }
    show_cursor();
}

int done_hit_at(int x, int y) {
    return layout_k(35) <= x && x <= layout_k(45) && layout_l(52) - 1 <= y &&
           y <= layout_l(3.5) + layout_l(52);
}

int done_hit() {
    return done_hit_at(input_mouse_x(), input_mouse_y());
}

void play_click() {
    play_sound(sound_click, 255, 127, 1000, 0);
}

void menu_pause() {
    // While a steering key is held the next poll moves the pointer as soon as the steering clock
    // lets it; otherwise the next frame is a logic tick away. Presses are latched meanwhile.
    if (menu_cursor.hidden == 0 && steering_key_down()) {
        timer_wait(STEER_RATE, 1);
    } else {
        timer_sleep(LOGIC_RATE, 1);
    }
}

void run_done_page() {
    int hovered = 0;
    for (;;) {
        int hover = done_hit();
        if (menu_cursor.select == 1 && hover == 1) {
            break;
        }
        if (hover != hovered) {
            draw_done_button(hover, 1);
            hovered = hover;
        }
        if (input_take_key(KEY_ESC)) {
            break;
        }
        menu_poll();
        if (progress.game_state == GAME_QUIT) {
            break;
        }
        menu_pause();
    }
    leave_menu_page();
}

void leave_menu_page() {
    play_click();
    // The button that left the page must be let go before the next page reads it.
    while (menu_cursor.select != 0 && progress.game_state != GAME_QUIT) {
        menu_poll();
        menu_pause();
    }
    hide_cursor();
    timer_reset();
}
