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

// The SAF working state lives above this folder; start-up sets these so that display_open can
// set the double-resolution flag (step 2) and create the SAF buffer like screen_image (step 7).
extern void (*display_saf_flag_hook)();
extern void (*display_saf_buffer_hook)(BITMAP *like);

void on_switch_in();
void on_switch_out();
void on_close_button();
