// Loading the three fonts and drawing text with them.
#include "frontend/fonts.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf.h"

// Turns three font pictures drawn for a 1280-wide screen into scaled copies and draws text from
// them, a shadow and a coloured glyph per character. load_fonts passes each picture through
// prepare_font. Font 2 gets a table of measured glyph boxes, while fonts 0 and 1 use equal cells
// chosen by fixed_cell. The drawers keep the pen in 1/256 pixel, so fractions of a cell add up
// along the line instead of being lost at each character.
FontRecord font_table[NUM_FONTS];

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;

// Cell of a character in the fixed-cell fonts, or -1 when the font has none for it.
int fixed_cell(int c) {
    // Lower-case letters have no cell, so in fonts 0 and 1 they leave a gap as wide as a letter.
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= '0' && c <= '9') {
        return 30 + (c - '0');
    }
    switch (c) {
        case ',':
            return 26;
        case '!':
            return 27;
        case '*':
        case '{':
            return 40;
        case '=':
        case '}':
            return 41;
        default:
            return -1;
    }
}

inline uint32_t pixel32(BITMAP *b, int x, int y) {
    return reinterpret_cast<uint32_t *>(b->line[y])[x];
}

// Cell width and letter spacing in 1/256 pixel for font 0 or 1 at screen width sw.
void fixed_metrics(int font, int sw, int *cell, int *spacing) {
    *cell = sw * 32 / 5;
    *spacing = sw * 2 / 5;
    // At width 1280 the cell is 8192, or 32 pixels, and the spacing 512, or 2 pixels; font 1 uses
    // half of each.
    if (font == 1) {
        *cell /= 2;
        *spacing /= 2;
        if (*spacing == 0) {
            *spacing = 1;
        }
    }
}

// Both glyph copies, shadow first; the source box is kept inside the font picture.
void blit_glyph(BITMAP *dest, BITMAP *src, int sx, int sy, int w, int h, int x, int y, int opacity,
                int colour) {
    // A font without a bitmap, or a box starting outside the picture, draws nothing; a box that
    // only crosses the right or bottom edge is cut down below.
    if (!src || sx < 0 || sy < 0 || sx >= src->w || sy >= src->h) {
        return;
    }
    if (sx + w > src->w) {
        w = src->w - sx;
    }
    if (sy + h > src->h) {
        h = src->h - sy;
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    // The shadow is colour 0, one pixel right and down; drawn second, it would cover the glyph.
    tinted_blit(src, dest, sx, sy, x + 1, y + 1, w, h, opacity, 0);
    tinted_blit(src, dest, sx, sy, x, y, w, h, opacity, colour);
}

} // namespace

void setup_prop_font(int n, BITMAP *picture, int sw) {
    FontRecord &f = font_table[n];
    memset(f.glyph_x, 0, sizeof(f.glyph_x));
    memset(f.glyph_y, 0, sizeof(f.glyph_y));
    memset(f.glyph_w, 0, sizeof(f.glyph_w));
    memset(f.glyph_h, 0, sizeof(f.glyph_h));
    const int W = picture->w, H = picture->h;
    // Boxes are numbered from the space character in reading order, so a box added or missing in
    // the picture shifts the code of every later one.
    int code = 32;
    bool open = false;
    int start_x = 0, top = 0;
    int y = 0;
    while (y < H) {
        int row_max = 0;
        for (int x = 0; x < W; x++) {
            uint32_t p = pixel32(picture, x, y);
            // The first pixel that is not magenta opens a box and the next magenta one closes it,
            // so each box needs a separator on its right.
            if (!open && p != MAGENTA) {
                open = true;
                start_x = x;
                top = y;
            } else if (open && p == MAGENTA) {
                // The box's height is counted down its last column.
                int height = 0;
                if (x > 0) {
                    while (top + height < H && pixel32(picture, x - 1, top + height) != MAGENTA) {
                        height++;
                    }
                }
                // Boxes past the table's end are still measured, because their height counts
                // towards the row.
                if (code < FONT_GLYPHS) {
                    // At screen width 640 a box 40 pixels wide gets 40 * 640 / 1280 + 1 = 21.
                    int w = (x - start_x) * sw / 1280 + 1;
                    f.glyph_x[code] = start_x * sw / 1280;
                    f.glyph_y[code] = top * sw / 1280;
                    f.glyph_w[code] = w > 0 ? w : 0;
                    f.glyph_h[code] = height * sw / 1280 + 1;
                }
                if (height > row_max) {
                    row_max = height;
                }
                code++;
                open = false;
            }
        }
        // Jumps below the tallest box of the row, so the next scan meets the tops of the next row;
        // a line without boxes advances by one.
        y += row_max + 1;
    }
    // F and f are drawn narrower than their boxes.
    f.glyph_w['F'] = int(f.glyph_w['F'] * 0.75);
    // A width of 21 becomes 15. Both the copied box and the pen's advance shrink, so the next
    // letter moves closer.
    f.glyph_w['f'] = int(f.glyph_w['f'] * 0.75);
    // Separators draw nothing.
    for (int yy = 0; yy < H; yy++) {
        // Has to follow the measuring, which finds the boxes by these separators, and precede the
        // scaling, so that the scaled copy has none.
        uint32_t *row = reinterpret_cast<uint32_t *>(picture->line[yy]);
        for (int x = 0; x < W; x++) {
            if (row[x] == MAGENTA) {
                row[x] = 0;
            }
        }
    }
}

int prepare_font(int n, BITMAP *picture, int sw) {
    if (n == 2) {
        log_verbose("Setting up prop font: %d", n);
        setup_prop_font(n, picture, sw);
    }
    // Setting up the same font again replaces its scaled copy rather than leaking it.
    if (font_table[n].bitmap) {
        rm_destroy(font_table[n].bitmap);
    }
    font_table[n].bitmap = rm_create_bitmap_ex(32, picture->w, picture->h);
    if (!font_table[n].bitmap) {
        return 0;
    }
    // The bitmap has the picture's original size, so on screens narrower than 1280 the scaled
    // picture leaves part of it unfilled.
    clear_to_color(font_table[n].bitmap, 0);
    log_verbose("Resizing font: %d", n);
    resize_bitmap(picture, font_table[n].bitmap, sw * picture->w / 1280, sw * picture->h / 1280);
    return 1;
}

void load_fonts() {
    log_line("Loading fonts..");
    for (int n = 0; n < NUM_FONTS; n++) {
        char name[64];
        snprintf(name, sizeof(name), "Gfx/Fonts/font_%d.bmp", n);
        log_verbose("Loading font: %d - %s", n, name);
        BITMAP *picture = rm_load_bitmap(name, nullptr);
        // The depth matters because pixel32 reads the picture's lines as 32-bit pixels.
        if (!picture || bitmap_color_depth(picture) != 32) {
            log_fatal("Can't open font %d", n);
        }
        if (!prepare_font(n, picture, screen_w)) {
            log_fatal("Can't open font %d", n);
        }
        rm_destroy(picture);
    }
}

void draw_text(BITMAP *dest, const char *text, int x, int y, int font, int opacity, int colour) {
    if (font < 0 || font >= NUM_FONTS || opacity <= 0) {
        return;
    }
    int cell, spacing;
    fixed_metrics(font == 1 ? 1 : 0, screen_w, &cell, &spacing);
    const FontRecord &f = font_table[font];
    int len = int(strlen(text));
    // A negative x is the right edge, with the length counted in fixed cells: at width 1280, x
    // -100 with two characters of font 0 starts at 25600 - 2 * 8704 = 8192, pixel 32.
    int pen = x >= 0 ? x * 256 : (-x) * 256 - len * (cell + spacing);
    // In font 2 a space has no width of its own: it advances by the glyph before it, or by a full
    // cell at the start of the text.
    int advance = cell;
    int box = cell / 256;
    for (const char *p = text; *p; p++) {
        // Bytes above 127 turn negative and fail the range test, so they never index the glyph
        // table, but the pen still moves.
        int c = static_cast<signed char>(*p);
        if (c >= 33 && c <= 127) {
            if (font == 2) {
                advance = f.glyph_w[c] * 256;
                if (c != '_') {
                    blit_glyph(dest, f.bitmap, f.glyph_x[c], f.glyph_y[c], f.glyph_w[c], f.glyph_h[c],
                               pen / 256, y, opacity, colour);
                }
            } else if (c != '_') {
                int k = fixed_cell(c);
                if (k >= 0) {
                    blit_glyph(dest, f.bitmap, k * cell / 256, 0, box, box, pen / 256, y, opacity, colour);
                }
            }
        }
        pen += advance + spacing;
    }
}

int draw_text_centred(BITMAP *dest, const char *text, int x_ignored, int y, int font, int opacity,
                      int colour) {
    (void)x_ignored;
    int cell, spacing;
    fixed_metrics(font == 1 ? 1 : 0, screen_w, &cell, &spacing);
    int len = int(strlen(text));
    // Dividing by 512 takes half the length and drops the 1/256 scale: five characters of font 0
    // at width 1280 start at 640 - 85 = 555.
    int left = screen_w / 2 - len * (cell + spacing) / 512;
    // Any other font draws nothing but still gets a position, worked out with font 0's cells.
    if (font < 0 || font > 1) {
        return left;
    }
    const FontRecord &f = font_table[font];
    int pen = left * 256;
    int box = cell / 256;
    for (const char *p = text; *p; p++) {
        int c = static_cast<signed char>(*p);
        if (c >= 33 && c <= 127 && c != '_' && opacity > 0) {
            int k = fixed_cell(c);
            if (k >= 0) {
                blit_glyph(dest, f.bitmap, k * cell / 256, 0, box, box, pen / 256, y, opacity, colour);
            }
        }
        pen += cell + spacing;
    }
    return left;
}
