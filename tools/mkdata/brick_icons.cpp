// Default data: the brick icon sheets, two rows of cell-sized icons for the special bricks.
#include <allegro.h>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/sprites.h"

namespace {

// An icon being drawn: shapes are given in pixels of the 1280-wide icon (64 x 40) around the
// icon's centre and mapped to the canvas of the size class.
struct Icon {
    Canvas c;
    float k;  // scale from the 1280-wide design
    float cx; // centre of the canvas
    float cy;
    float X(float x) const { return cx + x * k; }
    float Y(float y) const { return cy + y * k; }
    // Unlike X and Y, this adds no centre offset: positions go through X and Y, while radii,
    // widths and font sizes go through S.
    float S(float v) const { return v * k; }
};

// The scale comes from the height alone, and the origin of the design is the middle of the canvas.
// With a 32 x 20 icon, k is 0.5, so design x = -8 lands on canvas x = 16 - 4 = 12.
Icon icon_make(int iw, int ih) {
    Icon i;
    i.c = canvas_make(iw, ih);
    i.k = ih / 40.0f;
    i.cx = iw * 0.5f;
    i.cy = ih * 0.5f;
    return i;
}

// Takes a flat list x0, y0, x1, y1 and so on in design pixels and maps its own copy in place. The
// count must be even, because each step also touches pts[n + 1].
Sdf poly(const Icon &i, std::vector<float> pts) {
    for (size_t n = 0; n < pts.size(); n += 2) {
        pts[n] = i.X(pts[n]);
        pts[n + 1] = i.Y(pts[n + 1]);
    }
    return sdf_polygon(pts);
}

const Rgba INK = rgb_hex(0x1A1A22);

// A shape with a dark outline and a paint.
void outlined(Icon &i, const Sdf &shape, const Paint &paint, const Rgba &outline = INK, float width = 1.6f) {
    // The grown shape goes down first and the paint covers its inside, leaving only a rim of the
    // outline colour. The rim never gets thinner than 0.9 canvas pixels: at k = 0.5 the default
    // 1.6 would be 0.8 and is raised.
    canvas_fill(i.c, sdf_grow(shape, std::max(0.9f, i.S(width))), paint_solid(outline));
    canvas_fill(i.c, shape, paint);
}

// Both end points share the same x, so the gradient runs straight down. Paints work in canvas
// pixels, hence the mapping through Y.
Paint white_paint(const Icon &i) {
    return paint_linear(0, i.Y(-14), rgb_hex(0xFFFFFF), 0, i.Y(14), rgb_hex(0xC8D0DC));
}

// Direction arrows: types Up, Right, Down, Left (drawn under the bevel).
BITMAP *arrow_icon(int iw, int ih, int dir) {
    Icon i = icon_make(iw, ih);
    // Canvas y grows downwards, so the tip at y = -15 points up.
    Sdf up = poly(i, {0, -15, 12.5f, -1.5f, 5, -1.5f, 5, 14, -5, 14, -5, -1.5f, -12.5f, -1.5f});
    // dir counts quarter turns: 0 keeps the upward arrow, 1 turns it by pi/2 and 3 by 3 pi/2.
    Sdf shape = sdf_transform(up, i.cx, i.cy, dir * static_cast<float>(M_PI) / 2);
    // The light always falls from the top, whatever the arrow's direction.
    outlined(i, shape, white_paint(i));
    return canvas_to_sprite(i.c, INK);
}

BITMAP *mystery_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    canvas_text(i.c, DRAW_FONT_BOLD, i.S(36), "?", i.cx, i.cy,
                paint_linear(0, i.Y(-15), rgb_hex(0xFFFFA0), 0, i.Y(15), rgb_hex(0xFFC020)), INK, i.S(2.0f));
    return canvas_to_sprite(i.c, INK);
}

BITMAP *diamond_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    Rgba edge = rgb_hex(0x0C2448);
    // The facets below reuse these corners, so a change to the outline has to be repeated in them.
    Sdf gem = poly(i, {-9, -11, 9, -11, 17, -3, 0, 16, -17, -3});
    outlined(i, gem, paint_linear(i.X(-12), i.Y(-10), rgb_hex(0xE8FFFF), i.X(10), i.Y(14), rgb_hex(0x2C8CE0)),
             edge);
    // Facets: the table on top and the pavilion cuts below.
    canvas_fill(i.c, poly(i, {-9, -11, 9, -11, 5, -3, -5, -3}), paint_solid(rgb_hex(0xFFFFFF, 0.55f)));
    // The two side cuts meet at the bottom point (0, 16). The wedge between them, from x = -5 to 5
    // at y = -3, gets no overlay and shows the plain gradient, which makes it look like a third
    // facet.
    canvas_fill(i.c, poly(i, {-17, -3, -5, -3, 0, 16}), paint_solid(rgb_hex(0x9CE8FF, 0.45f)));
    canvas_fill(i.c, poly(i, {17, -3, 5, -3, 0, 16}), paint_solid(rgb_hex(0x08306C, 0.35f)));
    canvas_fill(i.c, sdf_star(i.X(-8), i.Y(-7), i.S(4.5f), i.S(1.0f), 4), paint_solid(rgb_hex(0xFFFFFF)));
    return canvas_to_sprite(i.c, edge);
}

// Offset and size are in design pixels, before the icon's own scale. With s = 1 the circles reach
// 5, 3 and 5.5 below oy, so none hangs under the flat base at oy + 5.5.
Sdf cloud_shape(const Icon &i, float ox, float oy, float s) {
    Sdf a = sdf_circle(i.X(ox - 7 * s), i.Y(oy - 1 * s), i.S(6 * s));
    Sdf b = sdf_circle(i.X(ox + 1 * s), i.Y(oy - 5 * s), i.S(8 * s));
    Sdf d = sdf_circle(i.X(ox + 9 * s), i.Y(oy), i.S(5.5f * s));
    Sdf base =
        sdf_box(i.X(ox - 13 * s), i.Y(oy - 1 * s), i.X(ox + 14.5f * s), i.Y(oy + 5.5f * s), i.S(3 * s));
    return sdf_union(sdf_union(a, b), sdf_union(d, base));
}

// A circle with a triangle on top, its tip 2.6 r above the centre. The triangle's lower corners,
// 0.85 r across and 0.5 r up, are about 0.99 r from the centre, just inside the circle, so the
// sides join it without a step.
Sdf drop_shape(const Icon &i, float x, float y, float r) {
    return sdf_union(sdf_circle(i.X(x), i.Y(y), i.S(r)),
                     poly(i, {x, y - r * 2.6f, x + r * 0.85f, y - r * 0.5f, x - r * 0.85f, y - r * 0.5f}));
}

BITMAP *rain_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    Rgba edge = rgb_hex(0x102040);
    for (float x : {-8.0f, 0.5f, 9.0f}) {
        // The exact comparison works because x comes from the same literal. The middle drop hangs
        // 3 lower; the tips, at y = 3.2 and 6.2, begin below the cloud's base at -0.5.
        float y = x == 0.5f ? 14.0f : 11.0f;
        outlined(i, drop_shape(i, x, y, 3.0f),
                 paint_linear(0, i.Y(y - 6), rgb_hex(0xB8ECFF), 0, i.Y(y + 3), rgb_hex(0x2880E8)), edge,
                 1.2f);
    }
    outlined(i, cloud_shape(i, 0, -6, 1.0f),
             paint_linear(0, i.Y(-16), rgb_hex(0xFFFFFF), 0, i.Y(0), rgb_hex(0xA8B8D0)), edge);
    return canvas_to_sprite(i.c, edge);
}

BITMAP *four_ball_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    Rgba edge = rgb_hex(0x141C2C);
    for (int n = 0; n < 4; n++) {
        // The low bit of n picks the column and the high bit the row: 0 is top left, 1 top right,
        // 2 bottom left, 3 bottom right.
        float x = (n % 2) ? 8.5f : -8.5f;
        float y = (n / 2) ? 8.0f : -8.0f;
        // The dark disc leaves a rim of 1.4 around the ball. Rows are 16 apart, so a later disc of
        // radius 8.2 stops 7.8 from the earlier centre and does not cut into that ball of radius
        // 6.8.
        canvas_fill(i.c, sdf_circle(i.X(x), i.Y(y), i.S(8.2f)), paint_solid(edge));
        canvas_sphere(i.c, i.X(x), i.Y(y), i.S(6.8f), rgb_hex(0xE8F0FF));
    }
    return canvas_to_sprite(i.c, edge);
}

// XFIRE and YFIRE: a fiery core firing a bolt each way along the axis.
BITMAP *fire_icon(int iw, int ih, bool vertical) {
    Icon i = icon_make(iw, ih);
    Rgba edge = rgb_hex(0x4A1000);
    // The tips have to fit the half-height of 20 or the half-width of 32, so the vertical bolt is
    // shorter.
    float reach = vertical ? 18.5f : 26.0f;
    // Takes a distance along the firing axis and one across it, and swaps them for the vertical
    // icon: P(18.5, 0) becomes x = 0, y = 18.5. The arrowheads are thus written once for both
    // directions.
    auto P = [&](float a, float b) { return vertical ? std::vector<float>{b, a} : std::vector<float>{a, b}; };
    std::vector<float> head_a, head_b;
    // Each head is a tip and two corners 8 further in, flattened into the x, y list that poly
    // expects.
    for (auto pt : {P(reach, 0), P(reach - 8, -6.5f), P(reach - 8, 6.5f)}) {
        head_a.insert(head_a.end(), pt.begin(), pt.end());
    }
    for (auto pt : {P(-reach, 0), P(-reach + 8, -6.5f), P(-reach + 8, 6.5f)}) {
        head_b.insert(head_b.end(), pt.begin(), pt.end());
    }
    // The shaft stops 6 short of the tips while the heads are 8 long, so they overlap by 2 and the
    // union has no gap.
    auto bolt = vertical ? sdf_segment(i.X(0), i.Y(-reach + 6), i.X(0), i.Y(reach - 6), i.S(2.6f))
                         : sdf_segment(i.X(-reach + 6), i.Y(0), i.X(reach - 6), i.Y(0), i.S(2.6f));
    // Everything is merged before outlining; outlining the parts one by one would draw dark lines
    // across the joins.
    Sdf shape = sdf_union(sdf_union(bolt, poly(i, head_a)),
                          sdf_union(poly(i, head_b), sdf_circle(i.X(0), i.Y(0), i.S(7))));
    outlined(
        i, shape,
        paint_radial_stops(i.X(0), i.Y(0), i.S(reach),
                           {{0.0f, rgb_hex(0xFFFFE0)}, {0.3f, rgb_hex(0xFFD040)}, {1.0f, rgb_hex(0xFF5010)}}),
        edge);
    canvas_fill(i.c, sdf_circle(i.X(-1.5f), i.Y(-1.5f), i.S(2.5f)), paint_solid(rgb_hex(0xFFFFFF, 0.9f)));
    return canvas_to_sprite(i.c, edge);
}

BITMAP *key_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    Rgba edge = rgb_hex(0x3C2408);
    // The shaft must overlap the ring without entering its hole: it starts at x = -5.5, between
    // the hole's edge at -9.4 and the ring's outer edge at -4.5.
    Sdf ring = sdf_subtract(sdf_circle(i.X(-13), i.Y(0), i.S(8.5f)), sdf_circle(i.X(-13), i.Y(0), i.S(3.6f)));
    Sdf shaft = sdf_box(i.X(-5.5f), i.Y(-2.6f), i.X(19), i.Y(2.6f), i.S(1));
    // The teeth start at y = 1, inside the shaft, whose lower edge is at 2.6, so they merge with
    // it.
    Sdf teeth = sdf_union(sdf_box(i.X(8), i.Y(1), i.X(11.5f), i.Y(8), i.S(0.8f)),
                          sdf_box(i.X(14), i.Y(1), i.X(18.5f), i.Y(9.5f), i.S(0.8f)));
    Sdf key = sdf_union(ring, sdf_union(shaft, teeth));
    outlined(i, key, paint_linear(0, i.Y(-9), rgb_hex(0xFFF4A0), 0, i.Y(9), rgb_hex(0xC88410)), edge);
    canvas_fill(i.c, sdf_segment(i.X(-18), i.Y(-3), i.X(-14), i.Y(-6.5f), i.S(1.1f)),
                paint_solid(rgb_hex(0xFFFFFF, 0.8f)));
    return canvas_to_sprite(i.c, edge);
}

// A full-cell metal tile with its own bevel, for the icons copied without transparency.
void metal_tile(Icon &i, const Rgba &top, const Rgba &bottom) {
    // Works in canvas pixels, not design pixels, so that the tile reaches the canvas edges exactly
    // at any size.
    int w = i.c.w, h = i.c.h;
    canvas_fill(i.c, sdf_box(0, 0, static_cast<float>(w), static_cast<float>(h)),
                paint_linear(0, 0, top, 0, static_cast<float>(h), bottom));
    // The bevel keeps at least one pixel, or it would fade away on small icons.
    float b = std::max(1.0f, i.S(3));
    canvas_fill(i.c, sdf_box(0, 0, static_cast<float>(w), b), paint_solid(rgb_hex(0xFFFFFF, 0.45f)));
    // The strips are translucent, so an overlap blends twice. This one starts below the top strip,
    // the bottom one starts to the right of this one, and the right one ends above the bottom one;
    // only the top right corner gets two layers.
    canvas_fill(i.c, sdf_box(0, b, b, static_cast<float>(h)), paint_solid(rgb_hex(0xFFFFFF, 0.3f)));
    canvas_fill(i.c, sdf_box(b, h - b, static_cast<float>(w), static_cast<float>(h)),
                paint_solid(rgb_hex(0x000000, 0.45f)));
    canvas_fill(i.c, sdf_box(w - b, 0, static_cast<float>(w), h - b), paint_solid(rgb_hex(0x000000, 0.35f)));
}

BITMAP *lock_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    metal_tile(i, rgb_hex(0x8C8C90), rgb_hex(0x585860));
    // Rivets in the corners.
    for (int n = 0; n < 4; n++) {
        float x = (n % 2) ? 25.0f : -25.0f;
        float y = (n / 2) ? 13.0f : -13.0f;
        canvas_fill(
            i.c, sdf_circle(i.X(x), i.Y(y), i.S(2.0f)),
            paint_radial(i.X(x - 0.7f), i.Y(y - 0.7f), i.S(2.2f), rgb_hex(0xE0E0E4), rgb_hex(0x404048)));
    }
    Rgba edge = rgb_hex(0x24180A);
    // The box keeps the part of the ring above y = -1. The ring spans 7 - 2.3 to 7 + 2.3 from its
    // centre, which is where the legs get their x range of 4.7 to 9.3; change these together.
    Sdf shackle = sdf_intersect(sdf_ring(sdf_circle(i.X(0), i.Y(-5), i.S(7.0f)), i.S(2.3f)),
                                sdf_box(i.X(-12), i.Y(-16), i.X(12), i.Y(-1)));
    Sdf legs = sdf_union(sdf_box(i.X(-9.3f), i.Y(-5), i.X(-4.7f), i.Y(0)),
                         sdf_box(i.X(4.7f), i.Y(-5), i.X(9.3f), i.Y(0)));
    outlined(i, sdf_union(shackle, legs),
             paint_linear(0, i.Y(-14), rgb_hex(0xF0F0F4), 0, i.Y(0), rgb_hex(0x8C8C98)), edge, 1.2f);
    // Drawn after the shackle, so that the body, starting at y = -2, hides the ends of the legs,
    // which run down to 0.
    Sdf body = sdf_box(i.X(-11), i.Y(-2), i.X(11), i.Y(15), i.S(3));
    outlined(i, body, paint_linear(0, i.Y(-2), rgb_hex(0xFFE070), 0, i.Y(15), rgb_hex(0xB87810)), edge, 1.2f);
    Sdf hole = sdf_union(sdf_circle(i.X(0), i.Y(4.5f), i.S(2.6f)),
                         poly(i, {-1.4f, 5, 1.4f, 5, 2.2f, 11, -2.2f, 11}));
    canvas_fill(i.c, hole, paint_solid(edge));
    return canvas_to_opaque(i.c, rgb_hex(0x6F6F6F));
}

// Stars: 0 silver after the flash, 1 silver unlit, 2 silver lit, 3 gold unlit, 4 gold lit,
// 5 gold after the flash. Faceted so that lit stars sparkle and unlit ones look dull.
BITMAP *star_icon(int iw, int ih, int which) {
    Icon i = icon_make(iw, ih);
    struct Look {
        uint32_t light, dark, edge;
        // Only tested for being above zero; its size does not change the sparkle.
        float glint;
    };
    // Indexed directly by which, so the order must follow the numbering above and which must be 0
    // to 5.
    static const Look looks[6] = {
        {0xFFFFFF, 0xDCE8FF, 0x404C64, 1.0f}, {0x8C949E, 0x5A6068, 0x1C2026, 0.0f},
        {0xFFFFFF, 0x98A8BC, 0x283040, 1.0f}, {0x9C8448, 0x6A5424, 0x241A08, 0.0f},
        {0xFFF6A0, 0xE09818, 0x402808, 1.0f}, {0xFFFFF4, 0xFFECB0, 0x5A4418, 1.0f},
    };
    const Look &l = looks[which];
    // The centre sits 1.2 low because a five-pointed star reaches 18.5 up to its tip but only
    // about 15 down to its lower points.
    float cx = i.X(0), cy = i.Y(1.2f);
    float ro = i.S(18.5f), ri = i.S(7.6f);
    Sdf star = sdf_star(cx, cy, ro, ri, 5);
    Rgba light = rgb_hex(l.light), dark = rgb_hex(l.dark);
    // Each point has a lit and a shaded half, split along the ridge from the centre to the tip.
    Paint facets = [=](float x, float y) {
        // Adding a quarter turn makes straight up angle 0, with angles growing clockwise on the
        // canvas.
        float a = std::atan2(y - cy, x - cx) + static_cast<float>(M_PI) / 2;
        float sector = 2 * static_cast<float>(M_PI) / 5;
        // The angle can be as low as -pi/2, and fmod would keep the minus sign. Ten whole sectors
        // make it positive without changing the remainder. For a point directly to the right, a is
        // 90 degrees, a sector is 72, and f is 0.25.
        float f = std::fmod(a + 10 * sector, sector) / sector; // 0 at a tip, 0.5 at an inner corner
        float tip = a - f * sector;
        // Uses the middle angle of the half sector instead of the pixel's own angle, so each facet
        // gets one flat light value. In the example above, tip is 72 and mid is 90 degrees.
        float mid = tip + (f < 0.5f ? 0.25f : 0.75f) * sector;
        // Peaks at mid = -45 degrees. The left half of the top point has mid = -18 and gets about
        // 0.95, the right half has 18 and gets about 0.73, which makes the ridge visible.
        float lit = 0.5f + 0.5f * std::cos(mid + static_cast<float>(M_PI) / 4); // light from the upper left
        float dist = std::hypot(x - cx, y - cy) / ro;
        Rgba c = rgba_mix(dark, light, clamp01(0.15f + 0.85f * lit));
        // Brightens the middle: 0.48 of the way to the light colour at the centre, falling to
        // nothing at 0.6 of the outer radius.
        return rgba_mix(c, light, clamp01(0.6f - dist) * 0.8f);
    };
    outlined(i, star, facets, rgb_hex(l.edge), 1.4f);
    if (l.glint > 0) {
        canvas_fill(i.c, sdf_star(i.X(-6), i.Y(-6), i.S(5.5f), i.S(1.1f), 4),
                    paint_solid(rgb_hex(0xFFFFFF, 0.95f)));
    }
    return canvas_to_sprite(i.c, rgb_hex(l.edge));
}

// SLOW and FAST: full-cell tiles, cool blue and hot red, with their word and motion marks.
BITMAP *speed_icon(int iw, int ih, bool fast) {
    Icon i = icon_make(iw, ih);
    if (fast) {
        metal_tile(i, rgb_hex(0xFF7040), rgb_hex(0xB01808));
    } else {
        metal_tile(i, rgb_hex(0x60B0FF), rgb_hex(0x1848A8));
    }
    Rgba edge = fast ? rgb_hex(0x400800) : rgb_hex(0x081840);
    // Motion marks behind the word: streaks for FAST, a long calm line for SLOW.
    if (fast) {
        for (float y : {-9.0f, 9.0f}) {
            canvas_fill(i.c, sdf_segment(i.X(-26), i.Y(y), i.X(-12), i.Y(y), i.S(1.3f)),
                        paint_solid(rgb_hex(0xFFFFFF, 0.55f)));
            canvas_fill(i.c, sdf_segment(i.X(12), i.Y(y), i.X(26), i.Y(y), i.S(1.3f)),
                        paint_solid(rgb_hex(0xFFFFFF, 0.55f)));
        }
    } else {
        canvas_fill(i.c, sdf_segment(i.X(-24), i.Y(11), i.X(24), i.Y(11), i.S(1.1f)),
                    paint_solid(rgb_hex(0xFFFFFF, 0.4f)));
    }
    // The word keeps a size of at least 7 pixels: in an icon 16 pixels high, 17 scales to 6.8 and
    // is raised.
    canvas_text(i.c, DRAW_FONT_BOLD, std::max(7.0f, i.S(17)), fast ? "FAST" : "SLOW", i.cx, i.cy - i.S(0.5f),
                paint_linear(0, i.Y(-7), rgb_hex(0xFFFFFF), 0, i.Y(7), rgb_hex(0xE0E8F0)), edge,
                std::max(0.8f, i.S(1.4f)));
    return canvas_to_opaque(i.c, edge);
}

// A revealed invisible brick: a ghostly glass brick as a strength picture (black draws nothing).
BITMAP *revealed_icon(int iw, int ih) {
    Icon i = icon_make(iw, ih);
    // The glass edge: a band from half a pixel inside the cell, at least a pixel and a half wide.
    float w = std::max(1.5f, i.S(2.6f));
    float r = std::max(1.5f, i.S(3.0f));
    Sdf outer = sdf_box(0.5f, 0.5f, iw - 0.5f, ih - 0.5f, r);
    // The middle line of the glass edge. The ring drawn on it later extends half of w to each
    // side, so its outer side meets the edge of outer: at height 40 it covers 0.5 to 3.1 pixels
    // from the cell border.
    Sdf brick = sdf_grow(outer, -w * 0.5f);
    canvas_fill(i.c, outer, paint_solid(rgb_hex(0x383838)));
    // A diagonal shine across the glass.
    Sdf shine = sdf_intersect(sdf_segment(i.X(-20), i.Y(20), i.X(4), i.Y(-20), i.S(4.5f)), outer);
    canvas_fill(i.c, shine, paint_solid(rgb_hex(0x707070)));
    // Drawn last, so the bright edge covers the ends of the shine.
    canvas_fill(i.c, sdf_ring(brick, w * 0.5f), paint_solid(rgb_hex(0xFFFFFF)));
    return canvas_to_strength(i.c);
}

// Returns a sheet that the caller owns, or null if the sheet or any icon could not be made. A
// width of 1280 gives cells of 64 x 40 and a sheet of 768 x 80.
BITMAP *draw_icon_sheet(int sc) {
    int iw = SIZE_CLASS_WIDTH[sc] / 20, ih = SIZE_CLASS_WIDTH[sc] / 32;
    BITMAP *sheet = create_bitmap_ex(32, 12 * iw, 2 * ih);
    if (!sheet) {
        return nullptr;
    }
    // Magenta is Allegro's mask colour at this depth. The second row has nine icons for twelve
    // columns, so its last three cells stay this colour.
    clear_to_color(sheet, 0xFF00FF);
    // The position in the list is the column in the sheet, so reordering entries moves icons.
    std::vector<BITMAP *> row0 = {arrow_icon(iw, ih, 0),   arrow_icon(iw, ih, 1),  arrow_icon(iw, ih, 2),
                                  arrow_icon(iw, ih, 3),   mystery_icon(iw, ih),   diamond_icon(iw, ih),
                                  rain_icon(iw, ih),       four_ball_icon(iw, ih), fire_icon(iw, ih, false),
                                  fire_icon(iw, ih, true), key_icon(iw, ih),       lock_icon(iw, ih)};
    std::vector<BITMAP *> row1;
    for (int s = 0; s < 6; s++) {
        row1.push_back(star_icon(iw, ih, s));
    }
    row1.push_back(speed_icon(iw, ih, false));
    row1.push_back(speed_icon(iw, ih, true));
    row1.push_back(revealed_icon(iw, ih));
    int ok = 1;
    // A missing icon is only noted and the loop goes on, so that the remaining bitmaps are still
    // freed.
    for (size_t k = 0; k < row0.size(); k++) {
        ok &= row0[k] != nullptr;
        if (row0[k]) {
            blit(row0[k], sheet, 0, 0, static_cast<int>(k) * iw, 0, iw, ih);
            destroy_bitmap(row0[k]);
        }
    }
    for (size_t k = 0; k < row1.size(); k++) {
        ok &= row1[k] != nullptr;
        if (row1[k]) {
            blit(row1[k], sheet, 0, 0, static_cast<int>(k) * iw, ih, iw, ih);
            destroy_bitmap(row1[k]);
        }
    }
    if (!ok) {
        destroy_bitmap(sheet);
        return nullptr;
    }
    return sheet;
}

// A failed size does not stop the others; the result is 1 only if all four were written. The
// results are combined bitwise, so success has to be reported with the lowest bit set.
int make_brick_icons(const std::string &out) {
    int ok = 1;
    char name[64];
    for (int sc = 1; sc <= 4; sc++) {
        snprintf(name, sizeof name, "gfx/brick_icons_%d.bmp", sc);
        ok &= write_picture(out, name, draw_icon_sheet(sc));
    }
    return ok;
}

} // namespace

MKDATA_GENERATOR("brick_icons", make_brick_icons);
