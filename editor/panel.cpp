// The editor's screen: the information panel, the colour squares, the swatch, the current key's
// control colours and the menu, all drawn into the editor's view and copied to the screen.
#include <allegro.h>
#include <cstdint>
#include <cstdio>

#include "editor/convert.h"
#include "editor/editor_local.h"
#include "frame/display.h"
#include "saf/saf.h"

namespace {
// Each draw function paints its part into editor.view and ends by passing the same rectangle to
// show_view, the one place here that touches the screen. The two colour square functions differ:
// they only store pixels in the bitmap they are given, and draw_bottom shows the result. What is
// drawn comes from the shared editor state, so a change of key, hue or colour appears only when
// the matching function is called again. editor.view must exist before any draw function runs, as
// only show_view checks for it.
constexpr int WHITE = 0xFFFFFF;
constexpr int EMPTY_FRAME = 0x7F7F7F;

// Components must be 0 to 255, since nothing is masked: pack(127, 0, 159) gives 0x7F009F.
inline int pack(int r, int g, int b) {
    return (r << 16) | (g << 8) | b;
}

int hsv_colour(float h, float s, float v) {
    int r, g, b;
    hsv_to_rgb(h, s, v, &r, &g, &b);
    return pack(r, g, b);
}

// Stores straight into the row without clipping or converting, so dest must be a 32-bit memory
// bitmap that contains (x, y).
inline void put(BITMAP *dest, int x, int y, int colour) {
    reinterpret_cast<uint32_t *>(dest->line[y])[x] = uint32_t(colour);
}

struct MenuLine {
    int y;
    const char *text;
};
const MenuLine MENU_LINES[] = {
    {32, "SAFE (SAF Editor) Menu"},
    {40, "----------------------"},
    {64, "(L)oad SAF File"},
    {80, "(S)ave SAF File"},
    {96, "(C)onvert Picture File"},
    {112, "Save (P)icture Snapshot"},
    {128, "Save Colour (A)rea Snapshot"},
    {144, "(M)erge already converted picture in editor with CKEYS from SAFI file"},
    {160, "Save SAF (B)oard File"},
    {176, "(ENTER) Brick Manager"},
    {344, "(Q)uit SAF Editor"},
};
} // namespace

// Saturation runs from 1/80 to 1 and value from 0 to 79/80, so the top row is black. The pixel at
// i = 79, j = 40 has saturation 1 and value 0.5.
void draw_sv_square(BITMAP *dest, float hue) {
    for (int j = 0; j < SQUARE_SIZE; j++) {
        for (int i = 0; i < SQUARE_SIZE; i++) {
            put(dest, SV_SQUARE_X + i, SQUARE_Y + j, hsv_colour(hue, (i + 1) / 80.0f, j / 80.0f));
        }
    }
}

void draw_hue_squares(BITMAP *dest) {
    for (int j = 0; j < SQUARE_SIZE; j++) {
        // 80 rows of 4.5 degrees cover 0 to 355.5, so red at 360 is not repeated.
        const float hue = 4.5f * j;
        for (int i = 0; i < SQUARE_SIZE; i++) {
            put(dest, HS_SQUARE_X + i, SQUARE_Y + j, hsv_colour(hue, (i + 1) / 80.0f, 1.0f));
            // Value falls to the right, from 79/80 down to 0, which makes the last column black.
            put(dest, HV_SQUARE_X + i, SQUARE_Y + j, hsv_colour(hue, 1.0f, 1.0f - (i + 1) / 80.0f));
        }
    }
}

void editor_text(int x, int y, const char *text) {
    // Background -1 leaves the pixels between the letters alone, so the area must be filled first
    // or old text shows through.
    textout_ex(editor.view, font, text, x, y, WHITE, -1);
}

void show_view(int x, int y, int w, int h) {
    if (!screen || !editor.view) {
        return;
    }
    // A pointer drawn in software keeps a copy of what lies under it; it has to be off this area
    // during the copy, or it would later put old pixels back. Every scare needs its unscare.
    scare_mouse_area(x, y, w, h);
    display_blit(editor.view, screen, x, y, x, y, w, h);
    unscare_mouse();
}

void show_picture_window() {
    // Without a screen_image the window's rows of the view keep what was drawn there last.
    if (screen_image) {
        blit(screen_image, editor.view, 0, editor.view_offset, 0, 0, EDITOR_W, EDITOR_WINDOW_H);
    }
    show_view(0, 0, EDITOR_W, EDITOR_WINDOW_H);
}

void draw_info_panel() {
    BITMAP *v = editor.view;
    rectfill(v, 0, 400, 263, 479, PANEL_COLOUR);
    hline(v, 0, 400, 263, 0);
    char line[64];
    editor_text(8, 408, "Saf Editor v0.1");
    if (editor.keys) {
        snprintf(line, sizeof(line), "Total C-Keys: %d", int(editor.keys->count));
        editor_text(8, 416, line);
    }
    snprintf(line, sizeof(line), "Num. Colours Req: %d", convert_values_needed + 1);
    editor_text(8, 424, line);
    snprintf(line, sizeof(line), "Current C-Key: %d", editor.current_key);
    editor_text(8, 432, line);
    if (const CKey *key = current_ckey()) {
        // A material number past the table is shown as MATERIAL_NORMAL, which keeps the index into
        // material_text in range.
        int m = key->material < NUM_MATERIALS ? key->material : MATERIAL_NORMAL;
        editor_text(8, 448, material_text[m]);
    }
    show_view(0, 400, 264, 80);
}

void draw_menu() {
    // Only the view is painted over; screen_image keeps the picture, so show_picture_window brings
    // it back.
    rectfill(editor.view, 0, 0, EDITOR_W - 1, EDITOR_WINDOW_H - 1, MENU_COLOUR);
    for (const MenuLine &line : MENU_LINES) {
        editor_text(32, line.y, line.text);
    }
    show_view(0, 0, EDITOR_W, EDITOR_WINDOW_H);
}

void draw_swatch() {
    rectfill(editor.view, 516, 420, 540, 460, editor.current_colour);
    rect(editor.view, 516, 420, 540, 460, 0);
    // rectfill includes both corners: 516 to 540 is 25 columns and 420 to 460 is 41 rows.
    show_view(516, 420, 25, 41);
}

void draw_key_grid() {
    const CKey *key = current_ckey();
    for (int r = 0; r < SAF_GRID_MAX; r++) {
        for (int c = 0; c < SAF_GRID_MAX; c++) {
            const int x = KEY_GRID_X + KEY_GRID_CELL * c;
            const int y = KEY_GRID_Y + KEY_GRID_CELL * r;
            const uint8_t *rgb = (key && key->colours) ? key->colours + ckey_colour_offset(r, c) : nullptr;
            // Only the red byte decides whether a cell is empty, as in edit_control_colour. With
            // no key selected all cells are drawn empty.
            if (rgb && rgb[0] != 0) {
                rectfill(editor.view, x, y, x + KEY_GRID_CELL - 1, y + KEY_GRID_CELL - 1,
                         pack(rgb[0], rgb[1], rgb[2]));
            } else {
                rectfill(editor.view, x, y, x + KEY_GRID_CELL - 1, y + KEY_GRID_CELL - 1, 0);
                rect(editor.view, x, y, x + KEY_GRID_CELL - 1, y + KEY_GRID_CELL - 1, EMPTY_FRAME);
            }
        }
    }
    show_view(KEY_GRID_X, KEY_GRID_Y, KEY_GRID_CELL * SAF_GRID_MAX, KEY_GRID_CELL * SAF_GRID_MAX);
}

void draw_bottom() {
    draw_info_panel();
    // This fill has to come before the squares, swatch and grid, which lie inside it.
    rectfill(editor.view, 264, 401, 639, 479, PANEL_COLOUR);
    draw_hue_squares(editor.view);
    draw_sv_square(editor.view, editor.hue);
    draw_swatch();
    draw_key_grid();
    show_view(264, 400, EDITOR_W - 264, 80);
}
