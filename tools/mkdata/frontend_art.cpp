// Default data: the front end's pictures: the title lettering (a strength picture the title
// screen tints yellow), the maker's logo for the white intro screen and the screen-mode selector.
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"

namespace {

const char *const FONT_SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

// Shears a mask to the right by `slant` pixels per pixel of height above the bottom row.
Mask shear(const Mask &m, float slant) {
    int extra = static_cast<int>(std::ceil(std::fabs(slant) * m.h));
    Mask out = mask_make(m.w + extra, m.h);
    for (int y = 0; y < m.h; y++) {
        float shift = slant * (m.h - 1 - y);
        int whole = static_cast<int>(std::floor(shift));
        float frac = shift - whole;
        for (int x = 0; x < out.w; x++) {
            float a = mask_get(m, x - whole, y), b = mask_get(m, x - whole - 1, y);
            out.v[static_cast<size_t>(y) * out.w + x] = a * (1 - frac) + b * frac;
        }
    }
    return out;
}

// ---------------------------------------------------------------- title lettering

// PELLAVINE, leaning forward, with a swash beneath and a faint glow; white coverage on black.
// The title screen leaves out the outermost pixel ring, so the lettering keeps clear of it.
BITMAP *draw_title() {
    const int W = 860, H = 176;
    Canvas c = canvas_make(W, H);
    int baseline = 0;
    Mask word = text_line(DRAW_FONT_BOLD, 150, "PELLAVINE", baseline, 4, 6);
    word = shear(word, 0.16f);
    int x0, y0, x1, y1;
    mask_bounds(word, x0, y0, x1, y1);
    float ink_w = static_cast<float>(x1 - x0 + 1);
    // Fit the word to the picture, leaving room for the glow.
    float fit = std::min(1.0f, (W - 40) / ink_w);
    Mask fitted = mask_make(static_cast<int>(word.w * fit), static_cast<int>(word.h * fit));
    for (int y = 0; y < fitted.h; y++) {
        for (int x = 0; x < fitted.w; x++) {
            // Box filter over the source area of this pixel.
            float sx0 = x / fit, sy0 = y / fit, sx1 = (x + 1) / fit, sy1 = (y + 1) / fit;
            float sum = 0, area = 0;
            for (int sy = static_cast<int>(sy0); sy < static_cast<int>(std::ceil(sy1)); sy++) {
                for (int sx = static_cast<int>(sx0); sx < static_cast<int>(std::ceil(sx1)); sx++) {
                    float wx = std::min(sx1, sx + 1.0f) - std::max(sx0, static_cast<float>(sx));
                    float wy = std::min(sy1, sy + 1.0f) - std::max(sy0, static_cast<float>(sy));
                    sum += mask_get(word, sx, sy) * wx * wy;
                    area += wx * wy;
                }
            }
            fitted.v[static_cast<size_t>(y) * fitted.w + x] = area > 0 ? sum / area : 0;
        }
    }
    mask_bounds(fitted, x0, y0, x1, y1);
    int ox = static_cast<int>(std::lround((W - (x1 - x0 + 1)) * 0.5f)) - x0;
    int oy = 14 - y0;
    // The swash: a long tapering stroke under the word, thickest under its middle.
    float sy = oy + y1 + 16.0f;
    Sdf swash = [=](float x, float y) {
        float t = (x - 40) / (W - 80.0f);
        if (t < 0 || t > 1) {
            return std::min(std::hypot(x - 40, y - sy), std::hypot(x - (W - 40), y - sy - 4)) + 0.5f;
        }
        float centre = sy + 4 * t - 10 * std::sin(t * static_cast<float>(M_PI)) * 0.6f;
        float half = 0.6f + 8.0f * std::pow(std::sin(t * static_cast<float>(M_PI)), 1.5f);
        return std::fabs(y - centre) - half;
    };
    // Glow first (soft, faint), then a dark gap, then the letters and the swash at full strength.
    Mask all = mask_make(W, H);
    for (int y = 0; y < fitted.h; y++) {
        for (int x = 0; x < fitted.w; x++) {
            int tx = x + ox, ty = y + oy;
            if (tx >= 0 && ty >= 0 && tx < W && ty < H) {
                all.v[static_cast<size_t>(ty) * W + tx] = fitted.v[static_cast<size_t>(y) * fitted.w + x];
            }
        }
    }
    Canvas shape = canvas_make(W, H);
    canvas_fill_mask(shape, all, 0, 0, paint_solid(rgb_hex(0xFFFFFF)));
    canvas_fill(shape, swash, paint_solid(rgb_hex(0xFFFFFF)));
    Mask solid = mask_make(W, H);
    for (size_t i = 0; i < solid.v.size(); i++) {
        solid.v[i] = shape.px[i * 4 + 3];
    }
    Mask glow = mask_blur(mask_dilate(solid, 5.0f), 6);
    canvas_fill_mask(c, glow, 0, 0, paint_solid(rgb_hex(0xFFFFFF, 0.28f)));
    Mask gap = mask_dilate(solid, 2.0f);
    canvas_fill_mask(c, gap, 0, 0, paint_solid(rgb_hex(0x000000)));
    canvas_fill_mask(c, solid, 0, 0, paint_solid(rgb_hex(0xFFFFFF)));
    // An inline: a thin cut a few pixels inside every stroke, where the background shows through.
    Mask outside = mask_make(W, H);
    for (size_t i = 0; i < outside.v.size(); i++) {
        outside.v[i] = 1.0f - solid.v[i];
    }
    Mask in_a = mask_dilate(outside, 4.5f), in_b = mask_dilate(outside, 5.8f);
    Mask cut = mask_make(W, H);
    for (size_t i = 0; i < cut.v.size(); i++) {
        cut.v[i] = clamp01(in_b.v[i] - in_a.v[i]);
    }
    canvas_fill_mask(c, cut, 0, 0, paint_solid(rgb_hex(0x000000, 0.65f)));
    // Trim the empty rows below the glow, then keep the outer ring black: the title screen
    // does not draw it.
    BITMAP *full = canvas_to_strength(c);
    if (!full) {
        return nullptr;
    }
    int last = 0;
    for (int y = 0; y < H; y++) {
        for (int x = 0; x < W; x++) {
            if (reinterpret_cast<uint32_t *>(full->line[y])[x] != 0) {
                last = y;
            }
        }
    }
    int h = std::min(H, last + 3);
    BITMAP *b = create_bitmap_ex(32, W, h);
    if (b) {
        blit(full, b, 0, 0, 0, 0, W, h);
        rect(b, 0, 0, W - 1, h - 1, 0);
    }
    destroy_bitmap(full);
    return b;
}

// ---------------------------------------------------------------- maker's logo

// Mornwick: a candle flame rising like a morning sun over a hill, beside the name, on white.
BITMAP *draw_logo() {
    const int W = 1280, H = 480;
    Canvas c = canvas_make(W, H);
    canvas_fill(c, sdf_box(0, 0, W, H), paint_solid(rgb_hex(0xFFFFFF)));
    const float ex = 295, ey = 240; // emblem centre
    Rgba navy = rgb_hex(0x1C2A4C);
    // The emblem: a navy disc, a warm sky, the sun rising behind a hill, rays.
    canvas_fill(c, sdf_circle(ex + 4, ey + 6, 150), paint_solid(rgb_hex(0x1C2A4C, 0.18f)));
    canvas_fill(c, sdf_circle(ex, ey, 150), paint_solid(navy));
    Sdf sky = sdf_circle(ex, ey, 136);
    canvas_fill(c, sky,
                paint_linear_stops(0, ey - 136, 0, ey + 136,
                                   {{0.0f, rgb_hex(0x3A5BA8)},
                                    {0.45f, rgb_hex(0xF6A25A)},
                                    {0.7f, rgb_hex(0xFFD27A)},
                                    {1.0f, rgb_hex(0xFFE9B0)}}));
    for (int i = 0; i < 9; i++) {
        float a = static_cast<float>(M_PI) * (1.0f + (i + 0.5f) / 9.0f);
        Sdf ray = sdf_intersect(
            sdf_segment(ex, ey + 30, ex + 200 * std::cos(a), ey + 30 + 200 * std::sin(a), 7), sky);
        canvas_fill(c, ray, paint_solid(rgb_hex(0xFFF4D0, 0.35f)));
    }
    Sdf sun = sdf_intersect(sdf_circle(ex, ey + 30, 62), sky);
    canvas_glow(c, sun, rgb_hex(0xFFF0C0, 0.5f), 30);
    canvas_fill(c, sun, paint_radial(ex - 15, ey + 10, 80, rgb_hex(0xFFFFF0), rgb_hex(0xFFB840)));
    // The wick flame at the sun's top, like a candle's.
    Sdf flame = sdf_union(sdf_circle(ex, ey - 48, 14),
                          sdf_polygon({ex - 13.5f, ey - 44, ex, ey - 98, ex + 13.5f, ey - 44}));
    canvas_fill(c, sdf_intersect(sdf_grow(flame, 3), sky), paint_solid(rgb_hex(0xFFFFFF, 0.8f)));
    canvas_fill(c, flame, paint_linear(0, ey - 98, rgb_hex(0xFF7A20), 0, ey - 34, rgb_hex(0xFFE060)));
    canvas_fill(c, sdf_ellipse(ex, ey - 46, 5, 9), paint_solid(rgb_hex(0xFFFFF0)));
    // Hills in front.
    Sdf hill1 = sdf_intersect(sdf_circle(ex - 90, ey + 260, 210), sky);
    Sdf hill2 = sdf_intersect(sdf_circle(ex + 120, ey + 290, 220), sky);
    canvas_fill(c, hill2, paint_linear(0, ey + 70, rgb_hex(0x3C8C5C), 0, ey + 140, rgb_hex(0x1E5A3A)));
    canvas_fill(c, hill1, paint_linear(0, ey + 50, rgb_hex(0x58B070), 0, ey + 140, rgb_hex(0x2A7048)));
    canvas_fill(c, sdf_ring(sdf_circle(ex, ey, 136), 2.5f), paint_solid(rgb_hex(0xFFFFFF, 0.85f)));
    // The name and the line under it.
    canvas_text(c, FONT_SERIF_BOLD, 112, "Mornwick", 835, 222,
                paint_linear(0, 170, rgb_hex(0x2A3C68), 0, 270, navy), rgb_hex(0, 0), 0, 2);
    canvas_fill(c, sdf_box(575, 300, 1095, 305, 2.5f),
                paint_linear(575, 0, rgb_hex(0xF6A25A), 1095, 0, rgb_hex(0xFFD27A)));
    canvas_text(c, DRAW_FONT_BOLD, 34, "G A M E S", 835, 340, paint_solid(rgb_hex(0x5A6A8C)), rgb_hex(0, 0),
                0);
    return canvas_to_opaque(c, rgb_hex(0xFFFFFF));
}

// ---------------------------------------------------------------- screen-mode selector

// The selector window (376 x 375): the size list (x 222.., rows of 38 from y 56), the window
// list (rows of 43 from y 292) and the start button (x 0..199, y 292..377). The selector
// brightens the chosen rows and the hovered button, so they are drawn in calm mid tones.
BITMAP *draw_selector() {
    const int W = 376, H = 375;
    Canvas c = canvas_make(W, H);
    canvas_fill(
        c, sdf_box(0, 0, W, H),
        paint_linear_stops(
            0, 0, 0, H, {{0.0f, rgb_hex(0x16224A)}, {0.6f, rgb_hex(0x1E3468)}, {1.0f, rgb_hex(0x0E1834)}}));
    // A ball leaving a bat, in the upper left.
    canvas_fill(c, sdf_circle(104, 92, 120),
                paint_radial(104, 92, 120, rgb_hex(0x5080FF, 0.22f), rgb_hex(0x5080FF, 0.0f)));
    for (int i = 1; i <= 4; i++) {
        float t = i / 5.0f;
        canvas_fill(c, sdf_circle(126 - 50 * t, 60 + 58 * t, 14 - 8 * t * 0.5f),
                    paint_solid(rgb_hex(0xC8DCFF, 0.22f * (1 - t))));
    }
    canvas_fill(c, sdf_circle(127, 61, 19), paint_solid(rgb_hex(0x0A1020)));
    canvas_sphere(c, 127, 61, 17, rgb_hex(0xE4ECFA));
    Sdf bat = sdf_box(34, 118, 150, 134, 8);
    canvas_fill(c, sdf_grow(bat, 2), paint_solid(rgb_hex(0x0A1020)));
    canvas_fill(c, bat,
                paint_linear_stops(
                    0, 118, 0, 134,
                    {{0.0f, rgb_hex(0xFFB0A0)}, {0.4f, rgb_hex(0xE84838)}, {1.0f, rgb_hex(0x801810)}}));
    canvas_fill(c, sdf_box(40, 120, 144, 124, 2), paint_solid(rgb_hex(0xFFFFFF, 0.45f)));

    Rgba gold = rgb_hex(0xFFE040);
    Rgba text = rgb_hex(0xF0F4FF);
    Rgba shadow = rgb_hex(0x080C1C);
    auto label = [&](const std::string &s, float size, float cx, float cy, const Rgba &colour) {
        canvas_text(c, DRAW_FONT_BOLD, size, s, cx + 1, cy + 1, paint_solid(rgb_hex(0x000000, 0.6f)),
                    rgb_hex(0, 0), 0);
        canvas_text(c, DRAW_FONT_BOLD, size, s, cx, cy, paint_solid(colour), shadow, 1.0f);
    };
    // The game's name and a line of help on the left.
    label("Pellavine", 34, 108, 170, gold);
    label("Choose a screen size", 13, 108, 208, text);
    label("and a display, then", 13, 108, 226, text);
    label("press START or Enter.", 13, 108, 244, text);

    // The two lists, each under its heading, in a framed panel.
    auto panel = [&](float y0, float y1) {
        canvas_fill(c, sdf_box(214, y0, W + 10, y1, 10), paint_solid(rgb_hex(0x000000, 0.35f)));
        canvas_fill(c, sdf_ring(sdf_box(214, y0, W + 10, y1, 10), 1.0f),
                    paint_solid(rgb_hex(0x8CA8E8, 0.6f)));
    };
    panel(18, 252);
    panel(262, H + 10);
    label("SCREEN SIZE", 15, 298, 37, gold);
    label("DISPLAY", 15, 298, 277, gold);
    const char *sizes[5] = {"640 x 480", "800 x 600", "1024 x 768", "1280 x 960", "1280 x 1024"};
    for (int i = 0; i < 5; i++) {
        float y = 56.0f + 38 * i;
        canvas_fill(c, sdf_box(226, y + 3, W - 6, y + 34, 6),
                    paint_linear(0, y + 3, rgb_hex(0x34508C), 0, y + 34, rgb_hex(0x22386C)));
        canvas_fill(c, sdf_ring(sdf_box(226, y + 3, W - 6, y + 34, 6), 0.6f),
                    paint_solid(rgb_hex(0x6C88C8, 0.7f)));
        label(sizes[i], 15, (226 + W - 6) * 0.5f, y + 19, text);
    }
    const char *windows[2] = {"FULL SCREEN", "WINDOWED"};
    for (int i = 0; i < 2; i++) {
        float y = 292.0f + 43 * i;
        float y1 = std::min(y + 38.0f, H - 4.0f);
        canvas_fill(c, sdf_box(226, y + 3, W - 6, y1, 6),
                    paint_linear(0, y + 3, rgb_hex(0x34508C), 0, y1, rgb_hex(0x22386C)));
        canvas_fill(c, sdf_ring(sdf_box(226, y + 3, W - 6, y1, 6), 0.6f),
                    paint_solid(rgb_hex(0x6C88C8, 0.7f)));
        label(windows[i], 14, (226 + W - 6) * 0.5f, (y + 3 + y1) * 0.5f, text);
    }

    // The start button.
    Sdf button = sdf_box(10, 298, 190, 366, 14);
    canvas_fill(c, sdf_grow(button, 2), paint_solid(rgb_hex(0x0A1020)));
    canvas_fill(c, button,
                paint_linear_stops(
                    0, 298, 0, 366,
                    {{0.0f, rgb_hex(0x7CD860)}, {0.5f, rgb_hex(0x3CA038)}, {1.0f, rgb_hex(0x1E6A20)}}));
    canvas_fill(c, sdf_intersect(button, sdf_box(0, 298, W, 330)),
                paint_linear(0, 298, rgb_hex(0xFFFFFF, 0.35f), 0, 330, rgb_hex(0xFFFFFF, 0.0f)));
    canvas_text(c, DRAW_FONT_BOLD, 34, "START", 101, 334, paint_solid(rgb_hex(0x000000, 0.5f)), rgb_hex(0, 0),
                0);
    canvas_text(c, DRAW_FONT_BOLD, 34, "START", 100, 332, paint_solid(rgb_hex(0xFFFFFF)), rgb_hex(0x144A14),
                1.5f);
    return canvas_to_opaque(c, rgb_hex(0x0E1834));
}

int make_frontend_art(const std::string &out) {
    int ok = 1;
    ok &= write_picture(out, "gfx/title/title.bmp", draw_title());
    ok &= write_picture(out, "gfx/title/mornwick.bmp", draw_logo());
    ok &= write_picture(out, "gfx/title/start.bmp", draw_selector());
    return ok;
}

} // namespace

MKDATA_GENERATOR("frontend_art", make_frontend_art);
