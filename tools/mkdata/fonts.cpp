// Default data: the three font pictures, glyphs rendered with FreeType as white coverage on
// black. Fonts 0 and 1 are rows of square cells (32 and 16 pixels) holding the small capital set;
// font 2 is the proportional font: boxes for codes 32 to 126 in rows, each box closed on its
// right by a magenta column, the rows apart by a magenta row.
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"

namespace {

constexpr uint32_t MAGENTA = 0xFF00FF;

// Cell of each character of the fixed-cell set ('{' and '}' share the cells of '*' and '=').
int fixed_cell(char ch) {
    if (ch >= 'A' && ch <= 'Z') {
        return ch - 'A';
    }
    if (ch >= '0' && ch <= '9') {
        return 30 + (ch - '0');
    }
    switch (ch) {
        case ',':
            return 26;
        case '!':
            return 27;
        case '*':
            return 40;
        case '=':
            return 41;
        default:
            return -1;
    }
}

// Resamples a mask to new_w columns by averaging (area coverage), keeping its height.
Mask resample_width(const Mask &m, int new_w) {
    if (new_w == m.w || m.w == 0) {
        return m;
    }
    Mask out = mask_make(new_w, m.h);
    float step = static_cast<float>(m.w) / new_w;
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < new_w; x++) {
            float a = x * step, b = (x + 1) * step;
            float sum = 0;
            for (int sx = static_cast<int>(a); sx < static_cast<int>(std::ceil(b)); sx++) {
                float lo = std::max(a, static_cast<float>(sx)), hi = std::min(b, static_cast<float>(sx + 1));
                sum += mask_get(m, sx, y) * (hi - lo);
            }
            out.v[static_cast<size_t>(y) * new_w + x] = sum / step;
        }
    }
    return out;
}

void put_grey(BITMAP *b, int x, int y, float cov) {
    if (x < 0 || y < 0 || x >= b->w || y >= b->h) {
        return;
    }
    uint32_t &p = reinterpret_cast<uint32_t *>(b->line[y])[x];
    int have = static_cast<int>(p & 0xFF);
    int v = std::max(have, static_cast<int>(std::lround(clamp01(cov) * 255.0f)));
    p = (static_cast<uint32_t>(v) << 16) | (static_cast<uint32_t>(v) << 8) | static_cast<uint32_t>(v);
}

// A fixed-cell font: 42 cells of `cell` pixels in one row; capitals `cap` pixels high sitting on
// a baseline `base` pixels from the top of the cell.
BITMAP *fixed_font(int cell, float cap, int base) {
    const int cells = 42;
    BITMAP *b = create_bitmap_ex(32, cells * cell, cell);
    if (!b) {
        return nullptr;
    }
    clear_to_color(b, 0);
    // DejaVu Sans Bold's capitals are 0.729 of the em.
    float size = cap / 0.729f;
    const std::string set = "ABCDEFGHIJKLMNOPQRSTUVWXYZ,!0123456789=";
    int max_w = cell - std::max(2, cell / 10);
    for (char ch : set) {
        GlyphImage g;
        if (!text_glyph(DRAW_FONT_BOLD, size, static_cast<unsigned char>(ch), g)) {
            destroy_bitmap(b);
            return nullptr;
        }
        // Capitals a fifth wider than the font's, for a bold arcade look that fills the cell;
        // the widest (W, M) are held to the cell.
        Mask m = resample_width(g.mask, std::min(max_w, static_cast<int>(std::lround(g.mask.w * 1.2f))));
        int k = fixed_cell(ch);
        // Centred in the cell across; on the baseline down (the star and the equals sign sit
        // where the font puts them).
        int ox = k * cell + (cell - m.w) / 2;
        int oy = base - g.top;
        for (int y = 0; y < m.h; y++) {
            for (int x = 0; x < m.w; x++) {
                if (oy + y >= 0 && oy + y < cell) {
                    put_grey(b, ox + x, oy + y, m.v[static_cast<size_t>(y) * m.w + x]);
                }
            }
        }
    }
    // The star of the bonus messages: a five-pointed star in the cell of '*'.
    Canvas star = canvas_make(cell, cell);
    float r = cell * 0.5f;
    canvas_fill(star, sdf_star(r, r + cell * 0.03f, cap * 0.62f, cap * 0.25f, 5),
                paint_solid(rgb_hex(0xFFFFFF)));
    for (int y = 0; y < cell; y++) {
        for (int x = 0; x < cell; x++) {
            put_grey(b, fixed_cell('*') * cell + x, y, canvas_get(star, x, y).a);
        }
    }
    return b;
}

struct PropGlyph {
    Mask mask;
    int ink_x = 0; // where the ink starts inside the box
    int box_w = 0;
};

// The proportional font at a pixel size: one box per code 32..126, every box the line's height.
BITMAP *proportional_font(float size, int row_limit) {
    float asc = 0, desc = 0;
    if (!text_metrics(DRAW_FONT_BOLD, size, asc, desc)) {
        return nullptr;
    }
    int base = static_cast<int>(std::ceil(asc));
    int box_h = base + static_cast<int>(std::ceil(desc));
    std::vector<PropGlyph> glyphs;
    std::vector<int> tops;
    for (int code = 32; code <= 126; code++) {
        GlyphImage g;
        if (!text_glyph(DRAW_FONT_BOLD, size, code, g)) {
            return nullptr;
        }
        PropGlyph p;
        p.mask = g.mask;
        // The game advances by the box width + 1 + the letter spacing (2 pixels at 1280), so the
        // box is the font's advance less 3, widened where the ink needs more room.
        int lo = std::min(0, g.left);
        int hi = std::max(static_cast<int>(std::lround(g.advance)) - 3, g.left + g.mask.w);
        p.ink_x = g.left - lo;
        p.box_w = std::max(1, hi - lo);
        if (code == 'F' || code == 'f') {
            // The game narrows these two boxes to three quarters; widen them so that the
            // narrowed box is the natural one again.
            p.box_w = static_cast<int>(std::ceil((p.box_w + 1) / 0.75f)) - 1;
        }
        glyphs.push_back(p);
        tops.push_back(g.top);
    }
    // Lay the boxes out in rows.
    std::vector<std::pair<int, int>> at; // box left and top
    int x = 0, y = 0, width = 0;
    for (auto &p : glyphs) {
        if (x > 0 && x + p.box_w + 1 > row_limit) {
            x = 0;
            y += box_h + 1;
        }
        at.push_back({x, y});
        x += p.box_w + 1;
        width = std::max(width, x);
    }
    int height = y + box_h + 1;
    BITMAP *b = create_bitmap_ex(32, width, height);
    if (!b) {
        return nullptr;
    }
    clear_to_color(b, MAGENTA);
    for (size_t i = 0; i < glyphs.size(); i++) {
        const PropGlyph &p = glyphs[i];
        int bx = at[i].first, by = at[i].second;
        rectfill(b, bx, by, bx + p.box_w - 1, by + box_h - 1, 0);
        int oy = by + base - tops[i];
        for (int my = 0; my < p.mask.h; my++) {
            for (int mx = 0; mx < p.mask.w; mx++) {
                int tx = bx + p.ink_x + mx, ty = oy + my;
                if (tx < bx + p.box_w && ty >= by && ty < by + box_h) {
                    put_grey(b, tx, ty, p.mask.v[static_cast<size_t>(my) * p.mask.w + mx]);
                }
            }
        }
    }
    return b;
}

int make_fonts(const std::string &out) {
    int ok = 1;
    // Font 0: 32-pixel cells, capitals 24 high on a baseline 28 down.
    ok &= write_picture(out, "Gfx/Fonts/font_0.bmp", fixed_font(32, 24.0f, 28));
    // Font 1: 16-pixel cells, capitals 12 high on a baseline 14 down.
    ok &= write_picture(out, "Gfx/Fonts/font_1.bmp", fixed_font(16, 12.0f, 14));
    // Font 2: page titles and big buttons; "Options" fits its 288-pixel button at 1280.
    ok &= write_picture(out, "Gfx/Fonts/font_2.bmp", proportional_font(58.0f, 1280));
    return ok;
}

} // namespace

MKDATA_GENERATOR("fonts", make_fonts);
