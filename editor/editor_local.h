// The editor's state and the drawing its files share; only editor/ includes this.
#pragma once

#include "editor/editor.h"

struct BITMAP;
struct CKeyList;

struct Editor {
    BITMAP *picture;    // the editor's area map, or none
    CKeyList *keys;     // the editor's colour keys, or none
    int current_key;    // 0: none selected
    int current_colour; // 0xRRGGBB, what a grid click stores
    float hue;          // the hue the saturation/value square shows, in degrees
    int view_offset;    // 0 or 400: the first row of screen_image in the picture window
    // Everything the editor shows is drawn here and then copied to the screen, so that the
    // pickers read back exactly the colours drawn, whatever the screen's own pixel layout.
    BITMAP *view;
};
extern Editor editor;

// The editor's loops rest 2 ms between their looks at the keys and the mouse, through the
// stopwatch's wait, which also turns a termination signal into the quit they watch.
constexpr int EDITOR_PAUSE_RATE = 500;

// The key being edited, or none.
CKey *current_ckey();

// editor.cpp
// The library's file selector with this title; 1 with a path chosen, 0 when cancelled. The
// editor's screen is put back afterwards.
int choose_file(const char *title, char path[EDITOR_PATH_SIZE]);
// The editor's picture drawn again into screen_image.
void redraw_picture();
// The picture drawn again and shown with the panel and the rest of the editor's screen.
void show_editor_picture();
// The editor's picture and key list released; no key selected.
void release_editor_picture();
// 1 once the player closed the window: every loop of the editor then ends.
int editor_should_leave();
// Waits until the key is up (or the window was closed).
void wait_key_released(int scancode);

// panel.cpp
// Copies a rectangle of the editor's view to the screen, the pointer kept clear of it.
void show_view(int x, int y, int w, int h);
// Rows view offset to offset + 399 of screen_image in the picture window.
void show_picture_window();
void draw_info_panel();
void draw_menu();
// The swatch of the current colour with its black frame.
void draw_swatch();
void draw_key_grid();
// The bottom strip as the editor opens it: panel, squares, swatch and grid.
void draw_bottom();
// White text in the library's font on the editor's view (not yet shown).
void editor_text(int x, int y, const char *text);
