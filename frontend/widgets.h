// The menus' own pointer, the menu poll, column copy, reveal wipes, hover rule and DONE button.
#pragma once

#include <cstdint>

struct BITMAP;

// Layout units of every front-end page, in 1/256 pixel: K = trunc(SW * 32 / 5) and
// L = trunc(SW * 34 / 5). [n K] is trunc(n * K / 512) pixels, n a whole or half number.
int layout_k(double n);
int layout_l(double n);
// The same for a given screen width (tests and tools).
int layout_k_at(int sw, double n);
int layout_l_at(int sw, double n);

struct MenuCursor {
    BITMAP *image;  // magenta transparent
    BITMAP *under;  // the back-buffer pixels covered by the pointer
    int32_t last_x; // -1: not drawn
    int32_t last_y;
    int32_t hidden; // 1: the poll neither draws the pointer nor reads input
    int32_t select; // mouse button bits, or 1 while a select key is held
};

extern MenuCursor menu_cursor;

// Where the pages' copies to the screen go: the library's screen unless a test sets a picture.
extern BITMAP *menu_screen_override;
BITMAP *menu_screen();
// Lifts the clipping that play may have left on the screen (it keeps the status bar out), so
// that a page after a game reaches every row.
void menu_unclip_screen();
// Copies the rectangle of screen_image to the screen.
void menu_copy_to_screen(int x, int y, int w, int h);

// Start-up, after the fonts: gfx/cursor_<size class>.bmp; missing is fatal.
void load_cursor();
// Sets up the pointer with a picture of the caller's (tests); the picture is not tracked.
void menu_cursor_set_image(BITMAP *image);
void hide_cursor();
void show_cursor();
// Once or twice per frame in every menu loop: music, pointer, select state, keyboard steering.
void menu_poll();
// Called at the start of every menu poll; none in the game (tests move their script on in it).
extern void (*menu_poll_hook)();

// Copies the usable area (SW x H) from src to dst in 32-pixel columns, feeding the music.
void copy_columns(BITMAP *src, BITMAP *dst);

// The accelerating wipe of the reveals, positions in 1/256 pixel.
struct RevealWipe {
    int32_t pos;
    int32_t speed;
    int32_t done;
    int32_t direction; // +1 from the left, -1 from the right
    int32_t width;     // SW
};
void reveal_start(RevealWipe *wipe, int direction, int sw, int h);
// One tick: the position moves by the speed, and the speed grows by 2 %.
void reveal_step(RevealWipe *wipe);
// The columns passed since the last copy (x may be negative at the end of a right wipe).
void reveal_take(RevealWipe *wipe, int *x, int *w);
// 1 until the wipe has crossed the screen.
int reveal_running(const RevealWipe *wipe);
// Shows screen_image on the screen with a wipe from the left or from the right.
void reveal_left();
void reveal_right();

// The hover rule of lists: when the item under the pointer differs from the previous frame's,
// the previous one (if any) is redrawn plain and the new one (if any) highlighted, straight to
// the screen. -1 is no item.
void hover_update(int32_t *previous, int now, void (*draw)(int item, int highlighted, int to_screen));

// "DONE" at the DONE button's text position in screen_image, as every page with it draws it.
void draw_done_text();
void draw_done_button(int highlighted, int to_screen);
int done_hit();
int done_hit_at(int x, int y);
// The waiting loop of the information pages: DONE or Escape, then the click and the release.
void run_done_page();
// How a page with DONE is left: the click, then the button's release, the pointer hidden and the
// stopwatch reset.
void leave_menu_page();

// The click of menus: "click" at full volume, centred, normal pitch.
void play_click();
// The pause of front-end loops between frames: it sleeps until the next frame is due.
void menu_pause();
// Drops the presses latched so far, so that they do not act on the page that follows.
void menu_forget_presses();
