// The three bitmap fonts, scaled to the screen width, and text drawing with a drop shadow.
#pragma once

#include <cstdint>

struct BITMAP;

constexpr int NUM_FONTS = 3;
constexpr int FONT_GLYPHS = 255;

struct FontRecord {
    BITMAP *bitmap; // the font picture scaled to the screen; owned by the font table
    int32_t glyph_x[FONT_GLYPHS];
    int32_t glyph_y[FONT_GLYPHS];
    int32_t glyph_w[FONT_GLYPHS];
    int32_t glyph_h[FONT_GLYPHS];
};

extern FontRecord font_table[NUM_FONTS];

// Loads Gfx/Fonts/font_0..2.bmp for the open screen; a missing picture is fatal.
void load_fonts();

// Sets up a font record from a picture drawn for a 1280-wide screen, for screen width sw:
// the glyph table for font 2 (magenta separators turned black in `picture`), then the scaled
// copy. Returns 1; 0 when the scaled bitmap cannot be made. Used by load_fonts and the tests.
int prepare_font(int n, BITMAP *picture, int sw);

// Glyph boxes of a proportional font picture, scaled to screen width sw (fills record n).
void setup_prop_font(int n, BITMAP *picture, int sw);

// Both drawers lay text out for the open screen's width (screen_w).
// Draws text at x (x < 0: right-aligned to end at -x), y the top of the glyph boxes.
void draw_text(BITMAP *dest, const char *text, int x, int y, int font, int opacity, int colour);
// Draws text in font 0 or 1 centred on the screen width; returns the text's left x.
int draw_text_centred(BITMAP *dest, const char *text, int x_ignored, int y, int font, int opacity,
                      int colour);
