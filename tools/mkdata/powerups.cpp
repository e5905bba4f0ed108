// Default data: the 29 falling item pictures: sixteen powerups, the letters E X T R A and eight
// crystals (the last one also the empty crystal slot). Each is an opaque 64 x 64 tile, since the
// game copies items without transparency and scales them to W / 20 by averaging pixels.
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"

namespace {

// Paints each picture in memory from distance functions filled with colours or gradients, then
// writes it as a numbered bitmap. A tile starts as a background from panel() or plate(), and the
// symbol is laid over it back to front, so the order of the drawing calls decides what covers
// what. The tile itself travels between the helpers, carrying the canvas and the outline colour.
// make_powerups() gathers the finished tiles in a list, and a tile's place in that list becomes
// the number in its file name.
constexpr int T = 64; // tile size, the item size on a 1280-wide screen

// A new tile has a canvas of its own, but its colours are chosen by panel() or plate(). One of
// them has to run before part() or ball(), which read the ink.
struct Tile {
    Canvas c = canvas_make(T, T);
    Rgba light, dark, ink; // panel colours and the outline of the symbol
};

// The powerup panel: a glossy rounded plate in the powerup's colour on a dark frame.
Tile panel(uint32_t light, uint32_t dark) {
    Tile t;
    t.light = rgb_hex(light);
    t.dark = rgb_hex(dark);
    // The ink comes from the panel's own dark colour, so each symbol gets an outline that matches
    // its background.
    t.ink = rgba_scale(t.dark, 0.38f);
    // The first box has square corners and fills the whole tile, so the areas outside the rounded
    // plates are painted too. The next boxes are concentric: inset plus corner radius stays 11 (1
    // + 10, 2.5 + 8.5, and 4 + 7 for the gloss). Change an inset without its radius and the frame
    // gets uneven at the corners.
    canvas_fill(t.c, sdf_box(0, 0, T, T), paint_solid(rgba_scale(t.dark, 0.3f)));
    canvas_fill(t.c, sdf_box(1, 1, T - 1, T - 1, 10), paint_solid(rgba_scale(t.dark, 0.55f)));
    canvas_fill(t.c, sdf_box(2.5f, 2.5f, T - 2.5f, T - 2.5f, 8.5f),
                paint_linear_stops(0, 2, 0, T - 2,
                                   {{0.0f, rgba_lighten(t.light, 0.25f)}, {0.5f, t.light}, {1.0f, t.dark}}));
    // Gloss on the upper half and a bright lip along the top edge.
    canvas_fill(t.c, sdf_intersect(sdf_box(4, 4, T - 4, T - 4, 7), sdf_ellipse(T * 0.5f, 6, T * 0.62f, 24)),
                paint_linear(0, 4, rgb_hex(0xFFFFFF, 0.38f), 0, 28, rgb_hex(0xFFFFFF, 0.0f)));
    // The ring is cut off at y 30, exactly where its gradient reaches zero opacity, so the cut
    // leaves no visible end on the sides.
    canvas_fill(
        t.c,
        sdf_intersect(sdf_ring(sdf_box(2.5f, 2.5f, T - 2.5f, T - 2.5f, 8.5f), 0.8f), sdf_box(0, 0, T, 30)),
        paint_linear(0, 2, rgb_hex(0xFFFFFF, 0.7f), 0, 30, rgb_hex(0xFFFFFF, 0.0f)));
    return t;
}

// A symbol part: soft drop shadow, dark outline, then the fill.
void part(Tile &t, const Sdf &shape, const Paint &fill, float outline = 2.0f) {
    // Sampling the shape 1.5 to the left and 2 up moves the shadow right and down by that much.
    // Subtracting the outline width from the distance grows the shadow as far as the outline;
    // without that the outline would hide most of it. With an outline of 2, the shadow reaches 3.5
    // pixels past the shape on the right.
    Sdf shadow = [=](float x, float y) { return shape(x - 1.5f, y - 2.0f) - outline; };
    canvas_fill(t.c, shadow, paint_solid(rgb_hex(0x000000, 0.3f)));
    canvas_fill(t.c, sdf_grow(shape, outline), paint_solid(t.ink));
    canvas_fill(t.c, shape, fill);
}

// The range is in tile coordinates, not relative to the shape. A short symbol passes its own top
// and bottom to get the full gradient, as the plus sign does with 6 and 34.
Paint white(float y0 = 10, float y1 = 54) {
    return paint_linear(0, y0, rgb_hex(0xFFFFFF), 0, y1, rgb_hex(0xD4DCE8));
}

// Layers like those of part() with its default outline of 2, written out because the top layer is
// a shaded sphere and not a paint.
void ball(Tile &t, float x, float y, float r, uint32_t colour = 0xF0F4FF) {
    canvas_fill(
        t.c, [=](float px, float py) { return std::hypot(px - 1.5f - x, py - 2 - y) - r - 2; },
        paint_solid(rgb_hex(0x000000, 0.3f)));
    canvas_fill(t.c, sdf_circle(x, y, r + 2), paint_solid(t.ink));
    canvas_sphere(t.c, x, y, r, rgb_hex(colour));
}

// A corner radius of half the height makes the ends round: a bat from y 37 to 47 gets a radius of
// 5. The bat should be at least as wide as it is high.
Sdf bat_shape(float x0, float y0, float x1, float y1) {
    return sdf_box(x0, y0, x1, y1, (y1 - y0) * 0.5f);
}

void bat(Tile &t, float x0, float y0, float x1, float y1) {
    part(t, bat_shape(x0, y0, x1, y1),
         paint_linear_stops(
             0, y0, 0, y1,
             {{0.0f, rgb_hex(0xFFFFFF)}, {0.45f, rgb_hex(0xE4EAF4)}, {1.0f, rgb_hex(0x98A4B8)}}));
}

// Three puffs on a flat base, all scaled by s around (ox, oy). The base ends level with the outer
// puffs (16 to the left, 17.5 to the right) and reaches lowest, at 9, which gives the cloud its
// straight underside.
Sdf cloud(float ox, float oy, float s) {
    Sdf a = sdf_circle(ox - 9 * s, oy + 1 * s, 7 * s);
    Sdf b = sdf_circle(ox + 1 * s, oy - 4 * s, 10 * s);
    Sdf c = sdf_circle(ox + 11 * s, oy + 2 * s, 6.5f * s);
    Sdf base = sdf_box(ox - 16 * s, oy + 1 * s, ox + 17.5f * s, oy + 9 * s, 4 * s);
    return sdf_union(sdf_union(a, b), sdf_union(c, base));
}

// (x, y) is the centre of the round part, not of the whole drop; the tip is 2.7 radii above it.
// The triangle's lower corners lie about one radius from the centre (0.86 and 0.5 give 0.995), so
// its sides run into the circle without a step.
Sdf drop(float x, float y, float r) {
    return sdf_union(sdf_circle(x, y, r), sdf_polygon({x, y - r * 2.7f, x + r * 0.86f, y - r * 0.5f,
                                                       x - r * 0.86f, y - r * 0.5f}));
}

// The direction must have length 1, or the head is stretched. The base lies len behind the tip,
// and its corners are half to either side along the perpendicular. Tip (4, 32), direction (-1, 0),
// len 11 and half 9 give corners (15, 23) and (15, 41).
Sdf arrow_head(float tipx, float tipy, float dirx, float diry, float len, float half) {
    float bx = tipx - dirx * len, by = tipy - diry * len;
    return sdf_polygon({tipx, tipy, bx - diry * half, by + dirx * half, bx + diry * half, by - dirx * half});
}

Paint fire_paint(float cx, float cy, float r) {
    return paint_radial_stops(cx, cy, r,
                              {{0.0f, rgb_hex(0xFFFFE8)},
                               {0.3f, rgb_hex(0xFFE060)},
                               {0.65f, rgb_hex(0xFF9020)},
                               {1.0f, rgb_hex(0xE83A08)}});
}

// ---------------------------------------------------------------- the sixteen powerups

Tile speed_up() {
    Tile t = panel(0xFF6A3C, 0xB0200C);
    for (float y : {23.0f, 32.0f, 41.0f}) {
        // The middle streak starts further left. Comparing floats for equality works here because
        // y is taken unchanged from the list of literals.
        float x0 = y == 32.0f ? 7.0f : 12.0f;
        part(t, sdf_segment(x0, y, 30, y, 2.6f), white());
    }
    // Drawn after the streaks to hide their right ends: they run to x 30 and beyond, while the
    // ball's outline starts at 29.
    ball(t, 42, 32, 11);
    part(t, arrow_head(42, 6, 0, -1, 7, 7), white(), 1.6f);
    return t;
}

Tile slow_down() {
    Tile t = panel(0x7C8CFF, 0x2428A8);
    // A snail: shell with its spiral, body, head and feelers.
    Paint body = paint_linear(0, 34, rgb_hex(0xFFF6E0), 0, 52, rgb_hex(0xD8C8A8));
    // The feelers go first, since their lower ends at y 34 lie inside the head circle and are
    // covered by it.
    part(t, sdf_segment(11, 34, 8, 20, 1.3f), white());
    part(t, sdf_segment(17, 34, 18, 20, 1.3f), white());
    part(t, sdf_union(sdf_circle(8, 19, 2.4f), sdf_circle(18, 19, 2.4f)), white());
    // Body and head are joined before drawing, so one outline runs round both and no dark seam
    // separates them.
    part(t, sdf_union(sdf_box(9, 40, 54, 50, 5), sdf_circle(14, 39, 6.5f)), body);
    Sdf shell = sdf_circle(36, 30, 14);
    part(t, shell, paint_radial(31, 24, 18, rgb_hex(0xFFE8A0), rgb_hex(0xD88A28)));
    // The spiral: an arc of growing radius.
    Sdf spiral = [](float x, float y) {
        // For the pixel's angle, each turn gives the radius of one arm of the spiral, and the
        // nearest arm counts. At angle 0 the arms lie at 1.5 and about 11.2; the third, near 21,
        // is dropped by the limit. That limit of 12.5 plus the half width 1.2 stays inside the
        // shell's radius of 14. The centre (36, 30) is repeated from the shell, so the two must
        // move together.
        float dx = x - 36, dy = y - 30;
        float r = std::hypot(dx, dy);
        float a = std::atan2(dy, dx);
        float best = 1e9f;
        for (int turn = 0; turn < 3; turn++) {
            float theta = a + 2 * static_cast<float>(M_PI) * turn;
            float rs = 1.5f + 1.55f * theta;
            if (rs < 12.5f) {
                best = std::min(best, std::fabs(r - rs));
            }
        }
        return best - 1.2f;
    };
    canvas_fill(t.c, sdf_intersect(spiral, shell), paint_solid(rgb_hex(0x8A4A10)));
    canvas_fill(t.c, sdf_circle(12, 37, 1.3f), paint_solid(t.ink));
    return t;
}

Tile double_ball() {
    Tile t = panel(0x50E8D0, 0x0E8070);
    ball(t, 23, 37, 12);
    // The centres are about 22 apart, less than two radii, so the second ball overlaps the first
    // and its dark outline keeps them apart to the eye.
    ball(t, 42, 26, 12);
    return t;
}

Tile sticky_bat() {
    Tile t = panel(0xFFE44A, 0xB88000);
    Paint glue = paint_linear(0, 40, rgb_hex(0xF4FFB0), 0, 58, rgb_hex(0xB8E040));
    // The drips start at y 42, inside the bat's height, and are drawn before it so that they seem
    // to run out from beneath.
    for (auto d : {std::pair<float, float>{18, 55}, {31, 58}, {45, 53}}) {
        part(t, sdf_segment(d.first, 42, d.first, d.second, 3.0f), glue, 1.6f);
    }
    bat(t, 7, 37, 57, 47);
    // The ball ends at y 35.5 and the bat begins at 37; the glue drawn next spans 33.8 to 40.2 and
    // bridges that gap.
    ball(t, 32, 26, 9.5f);
    // Glue on top of the bat, holding the ball.
    part(t, sdf_ellipse(32, 37, 9, 3.2f), glue, 1.2f);
    return t;
}

Tile expand_bat() {
    Tile t = panel(0x7CEC58, 0x1E7A14);
    bat(t, 19, 27, 45, 37);
    part(t, arrow_head(4, 32, -1, 0, 11, 9), white());
    part(t, arrow_head(60, 32, 1, 0, 11, 9), white());
    part(t, sdf_union(sdf_segment(10, 32, 15, 32, 2.5f), sdf_segment(49, 32, 54, 32, 2.5f)), white());
    return t;
}

Tile shrink_bat() {
    Tile t = panel(0xB49CE0, 0x4A3488);
    // The bat is 14 wide against 26 in expand_bat(), and the arrows point inwards, their tips 4
    // pixels short of it.
    bat(t, 25, 27, 39, 37);
    part(t, arrow_head(21, 32, 1, 0, 11, 9), white());
    part(t, arrow_head(43, 32, -1, 0, 11, 9), white());
    part(t, sdf_union(sdf_segment(5, 32, 11, 32, 2.5f), sdf_segment(53, 32, 59, 32, 2.5f)), white());
    return t;
}

Tile iceball() {
    Tile t = panel(0xC8F6FF, 0x3C9CD8);
    Sdf flake = sdf_circle(32, 32, 4.5f);
    for (int arm = 0; arm < 6; arm++) {
        // Arms are 60 degrees apart. The quarter turn subtracted makes the first point straight
        // up, as y grows downwards: it ends at (32, 9).
        float a = arm * static_cast<float>(M_PI) / 3 - static_cast<float>(M_PI) / 2;
        float ex = 32 + 23 * std::cos(a), ey = 32 + 23 * std::sin(a);
        // Everything is gathered into one shape before part() sees it. Drawn separately, each arm
        // would lay its shadow and outline over the arms before it.
        flake = sdf_union(flake, sdf_segment(32, 32, ex, ey, 2.3f));
        for (float side : {-1.0f, 1.0f}) {
            float bx = 32 + 13 * std::cos(a), by = 32 + 13 * std::sin(a);
            float b = a + side * 0.75f;
            flake = sdf_union(flake, sdf_segment(bx, by, bx + 8 * std::cos(b), by + 8 * std::sin(b), 1.8f));
        }
    }
    part(t, flake, paint_radial(32, 32, 24, rgb_hex(0xFFFFFF), rgb_hex(0xC8ECFF)));
    return t;
}

Tile slow_bat() {
    Tile t = panel(0xDCA868, 0x6E4018);
    // An hourglass above the bat.
    Sdf frame = sdf_union(sdf_box(17, 6, 47, 11, 2), sdf_box(17, 36, 47, 41, 2));
    // Two tapering halves share the edge at y 23.5, which makes a neck 3 pixels wide.
    Sdf glass = sdf_union(sdf_polygon({21, 11, 43, 11, 33.5f, 23.5f, 30.5f, 23.5f}),
                          sdf_polygon({30.5f, 23.5f, 33.5f, 23.5f, 43, 36, 21, 36}));
    part(t, glass, paint_solid(rgb_hex(0xEAF6FF)));
    // Intersecting with the glass gives the sand its slanted sides, so only the band's height has
    // to be chosen.
    canvas_fill(t.c, sdf_intersect(glass, sdf_box(0, 28, T, 36)), paint_solid(rgb_hex(0xF0B840)));
    canvas_fill(t.c, sdf_intersect(glass, sdf_box(0, 11, T, 15.5f)), paint_solid(rgb_hex(0xF0B840)));
    canvas_fill(t.c, sdf_segment(32, 22, 32, 29, 0.9f), paint_solid(rgb_hex(0xF0B840)));
    // The frame comes after the glass, whose outline spreads 2 pixels past y 11 and 36 and would
    // otherwise run across the bars.
    part(t, frame, paint_linear(0, 6, rgb_hex(0xE8B070), 0, 41, rgb_hex(0x8A5420)), 1.5f);
    bat(t, 8, 46, 56, 56);
    return t;
}

Tile extra_bat() {
    Tile t = panel(0xFF7CC8, 0xB01C74);
    Sdf plus = sdf_union(sdf_box(27, 6, 37, 34, 2.5f), sdf_box(18, 15, 46, 25, 2.5f));
    part(t, plus, white(6, 34));
    bat(t, 7, 41, 57, 52);
    return t;
}

Tile skip_board() {
    Tile t = panel(0xC47CFF, 0x5A1CB4);
    // The first triangle's tip touches the back of the second at x 27. The bar added next stands
    // 1.5 pixels clear of the second tip, less than the outline width, so ink fills that space.
    Sdf s = sdf_union(sdf_polygon({8, 15, 27, 32, 8, 49}), sdf_polygon({27, 15, 46, 32, 27, 49}));
    s = sdf_union(s, sdf_box(47.5f, 15, 55, 49, 1.5f));
    part(t, s, white(15, 49));
    return t;
}

Tile weaken_bricks() {
    Tile t = panel(0xC8C8D0, 0x5C5C6C);
    Paint brick = paint_linear(0, 18, rgb_hex(0xFFB080), 0, 46, rgb_hex(0xC05828));
    // A brick split by a crack, its halves pushed apart, with chips flying off.
    Sdf left = sdf_polygon({7, 18, 31, 18, 27, 26, 34, 32, 28, 40, 31, 46, 7, 46});
    // The broken edge repeats the left half's zigzag 4 pixels further right, point for point: (27,
    // 26) becomes (31, 26). Move a point on one side and its partner must follow, or the crack
    // changes width.
    Sdf right = sdf_polygon({35, 18, 57, 18, 57, 46, 35, 46, 32, 40, 38, 32, 31, 26});
    part(t, sdf_transform(left, 32, 32, -0.06f), brick, 1.8f);
    part(t, sdf_transform(right, 32, 32, 0.06f), brick, 1.8f);
    part(t, sdf_polygon({30, 6, 35, 9, 31, 12}), brick, 1.2f);
    part(t, sdf_polygon({38, 52, 43, 54, 38, 58}), brick, 1.2f);
    return t;
}

Tile grow_explode() {
    Tile t = panel(0xFF5A6A, 0x8C0C1C);
    part(t, sdf_box(19, 23, 45, 41, 2), paint_linear(0, 23, rgb_hex(0xD83020), 0, 41, rgb_hex(0x701008)),
         1.8f);
    canvas_fill(t.c, sdf_star(32, 32, 8, 3.5f, 8), fire_paint(32, 32, 8));
    part(t, arrow_head(32, 4, 0, -1, 9, 7), white(), 1.6f);
    part(t, arrow_head(32, 60, 0, 1, 9, 7), white(), 1.6f);
    part(t, arrow_head(4, 32, -1, 0, 9, 7), white(), 1.6f);
    part(t, arrow_head(60, 32, 1, 0, 9, 7), white(), 1.6f);
    return t;
}

Tile ignite_explode() {
    Tile t = panel(0xFFD050, 0xD05800);
    // A round bomb with a burning fuse.
    part(t, sdf_box(31, 17, 41, 25, 1.5f), paint_linear(0, 17, rgb_hex(0x9098A8), 0, 25, rgb_hex(0x404858)),
         1.5f);
    canvas_fill(
        t.c, [](float x, float y) { return std::hypot(x - 1.5f - 28, y - 2 - 38) - 19; },
        paint_solid(rgb_hex(0x000000, 0.3f)));
    // ball() is not used here because the bomb has a near-black rim of its own instead of the
    // panel's ink.
    canvas_fill(t.c, sdf_circle(28, 38, 18), paint_solid(rgb_hex(0x101018)));
    canvas_sphere(t.c, 28, 38, 16.5f, rgb_hex(0x505868), 0.9f);
    Sdf fuse = [](float x, float y) {
        // A gentle curve from the cap up to the right.
        float best = 1e9f;
        // The fuse is measured as the distance to 17 points on the curve. They lie at most about
        // one pixel apart, so discs of radius 1.6 around them merge into a smooth stroke. The last
        // point is (47, 9), next to the spark at (48, 9).
        for (int i = 0; i <= 16; i++) {
            float u = i / 16.0f;
            float fx = 37 + 10 * u, fy = 18 - 9 * u + 5 * u * (1 - u);
            best = std::min(best, std::hypot(x - fx, y - fy));
        }
        return best - 1.6f;
    };
    part(t, fuse, paint_solid(rgb_hex(0xE8D0A0)), 1.2f);
    canvas_glow(t.c, sdf_circle(48, 9, 2), rgb_hex(0xFFFFA0, 0.9f), 9);
    canvas_fill(t.c, sdf_star(48, 9, 8, 2.2f, 6, 0.2f),
                paint_radial(48, 9, 8, rgb_hex(0xFFFFFF), rgb_hex(0xFFA020)));
    return t;
}

Tile lasers() {
    Tile t = panel(0x5468C0, 0x141C4C);
    for (float x : {15.0f, 49.0f}) {
        // Each beam is built from the outside in: a glow, a red body and a thin, almost white
        // core. The bat drawn after the loop covers the lower ends.
        canvas_glow(t.c, sdf_segment(x, 8, x, 42, 2.0f), rgb_hex(0xFF2040, 0.85f), 7);
        canvas_fill(t.c, sdf_segment(x, 8, x, 42, 2.6f), paint_solid(rgb_hex(0xFF5068)));
        canvas_fill(t.c, sdf_segment(x, 9, x, 42, 1.1f), paint_solid(rgb_hex(0xFFF0F0)));
    }
    bat(t, 7, 43, 57, 54);
    // A second loop is needed because the emitters sit on the bat's upper edge and have to be
    // drawn after it.
    for (float x : {15.0f, 49.0f}) {
        canvas_fill(t.c, sdf_box(x - 4, 41, x + 4, 46, 1.5f), paint_solid(rgb_hex(0xE02030)));
    }
    return t;
}

Tile rain_shower() {
    Tile t = panel(0x8CD4FF, 0x2878C8);
    Paint water = paint_linear(0, 36, rgb_hex(0xFFFFFF), 0, 58, rgb_hex(0xA8E0FF));
    // Naming the pair type on the first element fixes it for the plain braces that follow.
    for (auto d : {std::pair<float, float>{16, 46}, {29, 53}, {42, 46}, {52, 55}}) {
        part(t, drop(d.first, d.second, 4.2f), water, 1.6f);
    }
    part(t, cloud(31, 20, 1.15f), paint_linear(0, 6, rgb_hex(0xFFFFFF), 0, 32, rgb_hex(0xC8D4E4)));
    return t;
}

Tile fireball() {
    Tile t = panel(0xFFB038, 0xD83000);
    // The flame trails up and to the left of the ball.
    Sdf flame = sdf_union(sdf_circle(38, 38, 15), sdf_polygon({7, 7, 38, 23, 24, 40}));
    flame = sdf_union(flame, sdf_polygon({20, 4, 44, 24, 30, 30}));
    flame = sdf_union(flame, sdf_polygon({4, 24, 28, 30, 24, 46}));
    // The same three layers as part(), written out because the flame takes a dark red outline in
    // place of the ink and a slightly fainter shadow.
    Sdf shadow = [=](float x, float y) { return flame(x - 1.5f, y - 2) - 2; };
    canvas_fill(t.c, shadow, paint_solid(rgb_hex(0x000000, 0.25f)));
    canvas_fill(t.c, sdf_grow(flame, 2), paint_solid(rgb_hex(0x701000)));
    canvas_fill(t.c, flame, fire_paint(40, 40, 34));
    canvas_fill(t.c, sdf_circle(38, 38, 11), paint_radial(34, 34, 14, rgb_hex(0xFFFFF0), rgb_hex(0xFFD040)));
    canvas_fill(t.c, sdf_circle(34, 34, 3.2f), paint_solid(rgb_hex(0xFFFFFF)));
    return t;
}

// ---------------------------------------------------------------- letters and crystals

// The dark plate behind letters and crystals, so that they read as collectables, not powerups.
Tile plate() {
    Tile t;
    t.light = rgb_hex(0x2C3860);
    t.dark = rgb_hex(0x0A0E1C);
    t.ink = rgb_hex(0x04060C);
    canvas_fill(t.c, sdf_box(0, 0, T, T), paint_solid(rgb_hex(0x05070E)));
    // The light centre sits above the middle, at y 24, so the plate seems lit from above like the
    // panels.
    canvas_fill(t.c, sdf_box(1.5f, 1.5f, T - 1.5f, T - 1.5f, 9),
                paint_radial(T * 0.5f, T * 0.38f, T * 0.62f, rgb_hex(0x34426C), rgb_hex(0x0E1426)));
    canvas_fill(t.c, sdf_ring(sdf_box(1.5f, 1.5f, T - 1.5f, T - 1.5f, 9), 0.7f),
                paint_solid(rgb_hex(0x6C7CA8, 0.6f)));
    return t;
}

Tile letter(char ch, uint32_t light, uint32_t dark) {
    Tile t = plate();
    Rgba l = rgb_hex(light), d = rgb_hex(dark);
    // A coin in the letter's colour with a raised rim.
    canvas_fill(t.c, sdf_circle(33.5f, 34, 28), paint_solid(rgb_hex(0x000000, 0.35f)));
    canvas_fill(t.c, sdf_circle(32, 32, 28), paint_solid(rgba_scale(d, 0.45f)));
    // The two discs have opposite gradients: the outer goes from light to dark downwards, the
    // inner from dark to light. The 5-pixel ring left between radius 26.5 and 21.5 therefore looks
    // raised and the face sunken.
    canvas_fill(t.c, sdf_circle(32, 32, 26.5f), paint_linear(0, 6, rgba_lighten(l, 0.35f), 0, 58, d));
    canvas_fill(t.c, sdf_circle(32, 32, 21.5f), paint_linear(0, 10, d, 0, 54, rgba_lighten(l, 0.15f)));
    canvas_fill(t.c, sdf_intersect(sdf_circle(32, 32, 26.5f), sdf_ellipse(32, 12, 22, 12)),
                paint_linear(0, 4, rgb_hex(0xFFFFFF, 0.45f), 0, 22, rgb_hex(0xFFFFFF, 0.0f)));
    std::string s(1, ch);
    // The first pass is the letter's shadow, offset by 1.2 and 2.2, with a fully transparent
    // outline of width 0.
    canvas_text(t.c, DRAW_FONT_BOLD, 36, s, 33.2f, 34.2f, paint_solid(rgb_hex(0x000000, 0.4f)), rgb_hex(0, 0),
                0);
    canvas_text(t.c, DRAW_FONT_BOLD, 36, s, 32, 32,
                paint_linear(0, 18, rgb_hex(0xFFFFFF), 0, 46, rgb_hex(0xFFF0B0)), rgba_scale(d, 0.35f), 1.8f);
    return t;
}

// A cut gem in one colour. cut 0: a brilliant seen from the side; cut 1: a pointed prism.
void gem(Tile &t, const Rgba &c, int cut, float opacity) {
    Rgba hi = rgba_lighten(c, 0.65f), lo = rgba_scale(c, 0.45f), mid = c;
    hi.a = lo.a = mid.a = opacity;
    Rgba edge = rgba_scale(c, 0.22f);
    edge.a = 1.0f;
    if (cut == 0) {
        Sdf body = sdf_polygon({19, 14, 45, 14, 56, 26, 32, 55, 8, 26});
        canvas_fill(t.c, sdf_grow(body, 2), paint_solid(edge));
        // The facets below share their corners with this body. Its gradient stays visible in the
        // top facet, which only gets a translucent white over it.
        canvas_fill(t.c, body, paint_linear(12, 14, hi, 48, 54, lo));
        canvas_fill(t.c, sdf_polygon({19, 14, 45, 14, 39, 26, 25, 26}),
                    paint_solid(rgb_hex(0xFFFFFF, 0.45f * opacity)));
        canvas_fill(t.c, sdf_polygon({8, 26, 25, 26, 32, 55}), paint_solid(rgba_lighten(c, 0.35f)));
        canvas_fill(t.c, sdf_polygon({25, 26, 39, 26, 32, 55}), paint_solid(mid));
        canvas_fill(t.c, sdf_polygon({39, 26, 56, 26, 32, 55}), paint_solid(lo));
        canvas_fill(t.c, sdf_polygon({8, 26, 19, 14, 25, 26}), paint_solid(rgba_lighten(c, 0.5f)));
        canvas_fill(t.c, sdf_polygon({56, 26, 45, 14, 39, 26}), paint_solid(rgba_scale(c, 0.7f)));
    } else {
        Sdf body = sdf_polygon({32, 6, 48, 20, 48, 44, 32, 58, 16, 44, 16, 20});
        // No base coat is needed for the prism: its three facets meet at (32, 26) and together
        // cover the whole body.
        canvas_fill(t.c, sdf_grow(body, 2), paint_solid(edge));
        canvas_fill(t.c, sdf_polygon({32, 6, 48, 20, 32, 26, 16, 20}), paint_solid(rgba_lighten(c, 0.55f)));
        canvas_fill(t.c, sdf_polygon({16, 20, 32, 26, 32, 58, 16, 44}), paint_solid(rgba_lighten(c, 0.2f)));
        canvas_fill(t.c, sdf_polygon({48, 20, 32, 26, 32, 58, 48, 44}), paint_solid(lo));
        canvas_fill(t.c, sdf_polygon({22, 24, 27, 26, 27, 50, 22, 46}),
                    paint_solid(rgb_hex(0xFFFFFF, 0.35f * opacity)));
    }
    // A sparkle on the upper left.
    canvas_glow(t.c, sdf_circle(21, 17, 1), rgb_hex(0xFFFFFF, 0.7f * opacity), 6);
    canvas_fill(t.c, sdf_star(21, 17, 7, 1.3f, 4), paint_solid(rgb_hex(0xFFFFFF, opacity)));
}

Tile crystal(int colour) {
    static const uint32_t colours[7] = {0x30E060, 0x3878FF, 0xFF3040, 0xFFD020, 0xB848FF, 0x30E0F0, 0xFF8820};
    Tile t = plate();
    // Values from 7 up skip the colour table and give the clear crystal; a negative value must not
    // be passed.
    if (colour < 7) {
        // Even colours get the brilliant and odd ones the prism, so neighbours in the list differ
        // in shape as well as in colour.
        gem(t, rgb_hex(colours[colour]), colour % 2, 1.0f);
        return t;
    }
    // The clear crystal, which also marks an empty slot: a ghostly glass outline.
    Sdf body = sdf_polygon({19, 14, 45, 14, 56, 26, 32, 55, 8, 26});
    // These are the corners of the brilliant in gem(), repeated so that the empty slot matches the
    // coloured stones; change both together.
    canvas_fill(t.c, body, paint_linear(12, 14, rgb_hex(0xE8F0FF, 0.28f), 48, 54, rgb_hex(0x8090C0, 0.16f)));
    // The lines are merged into one shape and filled once. At 0.75 opacity, separate fills would
    // leave brighter spots where they cross.
    Sdf lines =
        sdf_union(sdf_ring(body, 0.9f),
                  sdf_union(sdf_union(sdf_segment(8, 26, 56, 26, 0.6f), sdf_segment(25, 26, 32, 55, 0.6f)),
                            sdf_union(sdf_segment(39, 26, 32, 55, 0.6f),
                                      sdf_union(sdf_segment(19, 14, 25, 26, 0.6f),
                                                sdf_segment(45, 14, 39, 26, 0.6f)))));
    canvas_fill(t.c, lines, paint_solid(rgb_hex(0xC8D8FF, 0.75f)));
    canvas_fill(t.c, sdf_star(21, 17, 5, 1.0f, 4), paint_solid(rgb_hex(0xFFFFFF, 0.7f)));
    return t;
}

int make_powerups(const std::string &out) {
    std::vector<Tile> tiles;
    // The order of these calls is the numbering of the files, starting at 0, so a tile inserted in
    // the middle renumbers all that follow.
    tiles.push_back(speed_up());
    tiles.push_back(slow_down());
    tiles.push_back(double_ball());
    tiles.push_back(sticky_bat());
    tiles.push_back(expand_bat());
    tiles.push_back(shrink_bat());
    tiles.push_back(iceball());
    tiles.push_back(slow_bat());
    tiles.push_back(extra_bat());
    tiles.push_back(skip_board());
    tiles.push_back(weaken_bricks());
    tiles.push_back(grow_explode());
    tiles.push_back(ignite_explode());
    tiles.push_back(lasers());
    tiles.push_back(rain_shower());
    tiles.push_back(fireball());
    // The letters take numbers 16 to 20. EXTRA needs only one of each, so the five tiles are all
    // different.
    tiles.push_back(letter('E', 0xFF6060, 0xB01020));
    tiles.push_back(letter('X', 0xFFB040, 0xC05800));
    tiles.push_back(letter('T', 0x70E060, 0x1C8020));
    tiles.push_back(letter('R', 0x60A8FF, 0x1840B0));
    tiles.push_back(letter('A', 0xC080FF, 0x6020B0));
    // The crystals take 21 to 28; the last, with k = 7, is the clear one.
    for (int k = 0; k < 8; k++) {
        tiles.push_back(crystal(k));
    }
    int ok = 1;
    char name[64];
    for (size_t i = 0; i < tiles.size(); i++) {
        snprintf(name, sizeof name, "powerups/powerup%d.bmp", static_cast<int>(i));
        // A failed picture clears the result but the loop goes on, so the remaining tiles are
        // still attempted. The & looks at the lowest bit, so success has to be reported as 1, not
        // just as any nonzero value.
        ok &= write_picture(out, name, canvas_to_opaque(tiles[i].c, rgb_hex(0x000000)));
    }
    return ok;
}

} // namespace

// Nothing calls make_powerups() by name: this line registers it before main() starts.
MKDATA_GENERATOR("powerups", make_powerups);
