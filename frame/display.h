// Display modes: the five sizes, the off-screen images, the size class and display switching.
#pragma once

#include <cstdint>

struct BITMAP;

// Every frame and page is composed here, then copied to the screen in dirty tiles.
extern BITMAP *screen_image;
// The bare board background with borders during play; the clean page background in the front end.
extern BITMAP *background_bitmap;
// The board before its bricks.
extern BITMAP *clean_copy;

constexpr int IMAGE_W = 1280;
constexpr int IMAGE_H = 960;

// Width and playing height (at most 960) of the open mode; 0 before a mode opened.
extern int32_t screen_w;
extern int32_t screen_h;  // the screen's full height
extern int32_t playing_h; // min(screen_h, 960)
extern int32_t colour_depth;
extern int32_t display_windowed; // 1 when the open mode is a window

// Opens mode `size` (1 to 5, any other value 640 x 480), windowed when `windowed` is not 0.
// Returns 1 when a mode is open, 0 when none could be set.
int display_open(int size, int windowed);
int size_class();

// Height of each status bar above and below the playfield: W / 40, the top wall's position.
int display_bar_height();

// Asked before every attempt at a mode with the driver and depth; 0 refuses the attempt as if
// the system could not set it. None in the game (tests stand in for machines without a
// windowed or a 32-bit mode).
extern int (*display_mode_filter)(int driver, int depth);

// The SAF working state lives above this folder; start-up sets these so that display_open can
// set the double-resolution flag and create the SAF buffer like screen_image once the mode is open.
extern void (*display_saf_flag_hook)();
extern void (*display_saf_buffer_hook)(BITMAP *like);

// The shown bottom status bar picture and its height in rows, set by the status bar once it
// exists; the switch-in redraw puts it back on the screen during play. While none is set the
// redraw copies the whole of screen_image.
extern BITMAP *display_status_picture;
extern int32_t display_status_height;
// The top status bar as composed, set by the status bar as well: once play has begun
// (status_live 1) it is the bar on the screen, and the switch-in redraw puts it back too.
extern BITMAP *display_status_top_picture;
// 0 while the top status bar shows the board's name at the start of a board, 1 once play has
// begun; score changes reach the screen only while it is 1. The bar sets it, and so do the
// bat's launch and return.
extern int32_t status_live;
// 1 while a board is being played: the switch-in redraw then puts the status bars back. Handed
// in by the game's progress record; none means never.
extern int (*display_playing_hook)();

// Set when the player switches away from the game; the board loop takes it (and pauses).
extern volatile int32_t display_switched_away;

// The music player lives above this folder; the sound system sets these when it starts, so that
// switching away pauses the music and coming back resumes it.
extern void (*display_music_pause_hook)();
extern void (*display_music_resume_hook)();

// Before shutdown releases the images: unhooks the switch and close callbacks, which the
// library may still call while it takes the display down, and forgets the three images.
void display_release();

void on_switch_in();
void on_switch_out();
void on_close_button();

// The screen's own 32-bit colour layout. Every picture of the game is 0x00RRGGBB; when a 32-bit
// screen orders its channels otherwise, copies to it convert each pixel to these shifts.
extern int32_t screen_layout_native; // 1 when the screen takes 0x00RRGGBB pixels as they are
extern int32_t screen_r_shift, screen_g_shift, screen_b_shift;

// Copies a w x h rectangle of a 32-bit memory picture to the screen (or any bitmap), converting
// to the screen's colour layout where it differs; honours the destination's clipping.
void display_blit(BITMAP *source, BITMAP *destination, int sx, int sy, int dx, int dy, int w, int h);
