// The five option pages: each shown option on a row with its current choice, stepped on by a click.
#pragma once

#include <cstdint>

// Row geometry from the usable height h = min(SH, 960), in pixels.
struct OptionRowGeometry {
    int32_t row_h;  // R = trunc(h * 34 / 960)
    int32_t margin; // M: left end of the rows, 32 at h 960
    int32_t right;  // E: right end of the highlight, 1248 at h 960
};
OptionRowGeometry option_row_geometry(int h);
// Top of row r's text line: trunc(R * 12.5) + 2 * R * r.
int option_row_y(int h, int row);
// The row 0..9 under (x, y) on a screen of width sw and usable height h, shown or not; else -1.
int option_row_at(int sw, int h, int x, int y);

// Draws row `row` of option page `page` into screen_image, over the strip restored from the
// background picture and copied to the screen when to_screen is set; with the pointer hidden.
void draw_option_row(int page, int row, int to_screen, int highlighted);
// The row under the pointer, or -1.
int option_row_hit();

// One visit of an option page, a frame at a time.
struct OptionsPageRun {
    int32_t page;
    int32_t held;          // the button that was down on entry or stepped a row is still down
    int32_t previous_row;  // -1 none
    int32_t previous_done; // DONE hovered in the previous frame
    int32_t first_frame;
};
// Draws the page from the background picture and reveals it.
void options_page_start(OptionsPageRun *run, int page);
// One frame; returns 1 when the page is to be left (DONE, Escape or a closed window).
int options_page_frame(OptionsPageRun *run);

// Shows option page `page` (0..4) until the player leaves it with DONE or Escape; the values
// changed on it are kept in the option table, to be written at shutdown.
void run_options_page(int page);
