// The SAF pictures around play: side borders, status bar, bat, title pictures, sun, pack completed.
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/saf_art.h"

namespace {

// ----- The side borders: only the first key's gradient is used, left to right across a strip.
int make_border(const std::string &out) {
    const uint32_t metal[9] = {0x2C3248, 0xA8B4CC, 0x343A52, 0x262C40, 0x8C98B4,
                               0x2C3248, 0x1E2236, 0x6E7A98, 0x242A3E};
    ArtCanvas cv = art_canvas(16, 480, art_grid3(metal));
    int ok = art_save(&cv, out, "gfx/left_border.safi");
    art_free(&cv);
    return ok;
}

// ----- The status bars: the first key's gradient fills each bar behind the texts.
int make_status(const std::string &out) {
    const uint32_t bar[9] = {0x3A4678, 0x4A5A92, 0x3A4678, 0x1E2752, 0x26305E,
                             0x1E2752, 0x0E1230, 0x121838, 0x0E1230};
    ArtCanvas cv = art_canvas(640, 16, art_grid3(bar));
    int ok = art_save(&cv, out, "gfx/status.safi");
    art_free(&cv);
    return ok;
}

// ----- The bat. Every size has the same areas in the same scan order, so that the keys of
// gfx/bat2.safi colour them all: 1 the space around the left end, 2 the left light, 3 the left
// collar, 4 the body (whose key also fills the body whenever the bat changes width), 5 the right
// collar, 6 the right light, 7 the space around the right end.
struct BatSize {
    int w, h, cap, light;
};
const BatSize bat_sizes[4] = {{80, 12, 15, 12}, {100, 15, 19, 16}, {128, 19, 23, 20}, {160, 24, 28, 25}};

ArtCanvas bat_canvas(const BatSize &s) {
    ArtCanvas cv = art_canvas(s.w, s.h, art_flat(0xFF00FF, 0));
    // Indices: 0 outside, 1 light, 2 collar, 3 body, 4 collar, 5 light; the right outside is
    // index 0 too, but it is not connected to the left one, so it is a separate area.
    int paints[6] = {0};
    for (int i = 1; i <= 5; i++) {
        paints[i] = art_paint(&cv, art_flat(0x808080));
    }
    double r = (s.h - 1) / 2.0;
    for (int y = 0; y < s.h; y++) {
        for (int x = 0; x < s.w; x++) {
            // Rounded ends of radius r, one column clear at each side so the outside of each end
            // stays one area from top to bottom.
            double cx = x < s.w / 2 ? 1 + r : s.w - 2 - r;
            double dx = x < s.w / 2 ? std::min(0.0, x - cx) : std::max(0.0, x - cx), dy = y - r;
            if (dx * dx + dy * dy > (r + 0.35) * (r + 0.35) || x == 0 || x == s.w - 1) {
                continue;
            }
            int idx;
            if (x <= s.light) {
                idx = 1;
            } else if (x < s.cap) {
                idx = 2;
            } else if (x < s.w - s.cap) {
                idx = 3;
            } else if (x < s.w - 1 - s.light) {
                idx = 4;
            } else {
                idx = 5;
            }
            putpixel(cv.bmp, x, y, paints[idx]);
        }
    }
    return cv;
}

int make_bat(const std::string &out) {
    for (int i = 0; i < 4; i++) {
        ArtCanvas cv = bat_canvas(bat_sizes[i]);
        int ok = art_save(&cv, out, "gfx/bat_" + std::to_string(i + 1) + ".safi");
        art_free(&cv);
        if (!ok) {
            return 0;
        }
    }
    // The colours: the size-4 shape with the real keys. The end lights are bright and nearly
    // white, since the game tints them by their green channel.
    ArtCanvas cv = bat_canvas(bat_sizes[3]);
    const uint32_t light[9] = {0xC8D0E0, 0xF4F8FF, 0xB8C0D4, 0xE0E8F8, 0xFFFFFF,
                               0xD0D8EC, 0x8E96AC, 0xB0B8CC, 0x848CA2};
    const uint32_t collar[9] = {0x7A8498, 0x9CA6BA, 0x7A8498, 0x4A5266, 0x5E687C,
                                0x4A5266, 0x262C3A, 0x323A4A, 0x262C3A};
    const uint32_t body[9] = {0x9CC4FF, 0xB8D6FF, 0x9CC4FF, 0x3A6EE4, 0x4A7EF0,
                              0x3A6EE4, 0x16286E, 0x1C3280, 0x16286E};
    cv.paints[1] = art_grid3(light);
    cv.paints[2] = art_grid3(collar);
    cv.paints[3] = art_grid3(body);
    cv.paints[4] = art_grid3(collar);
    cv.paints[5] = art_grid3(light);
    int ok = art_save(&cv, out, "gfx/bat2.safi");
    art_free(&cv);
    return ok;
}

// ----- The title sun: a glowing disc in a soft halo with tapering rays. Everything of the top-left
// pixel's colour becomes transparent, so the outside is one flat colour, that of the title sky
// where the sun comes to rest. The halo fades out to it, and every ray fades into it towards its
// tip and towards its sides, so no edge of the sun stands hard against the sky.
const uint32_t SUN_SKY = 0xE0907A;

int make_sun(const std::string &out) {
    const int size = 300;
    const double c = size / 2;
    ArtCanvas cv = art_canvas(size, size, art_flat(SUN_SKY));
    const uint32_t gold = 0xFFC65E, ray_gold = 0xFFCE66;
    // The disc: cream in the middle, a little towards the upper left, gold towards the rim.
    const double disc_r = 96;
    int disc = art_paint_field(&cv, [=](double x, double y) {
        double d = std::min(1.0, hypot(x - c + 6, y - c + 6) / disc_r);
        return art_mix(0xFFFCEE, 0xFFD676, int(100 * d * d));
    });
    // The halo under the rays' bases: from the disc's gold out to the sky colour. The rays cut it
    // into pieces, and each piece takes its part of the fall-off.
    const double halo_r = 122;
    auto halo_at = [=](double x, double y) {
        return art_mix(gold, SUN_SKY,
                       int(100 * smoothstep01(float(disc_r), float(halo_r), float(hypot(x - c, y - c)))));
    };
    int halo = art_paint_field(&cv, halo_at);
    // Rays: each bright along its axis near the disc, falling off towards its tip and towards its
    // sides to what lies around it, the halo or the sky.
    const int rays = 16;
    const double r0 = 100, r1 = 149, half0 = 11;
    std::vector<std::vector<int>> polys;
    std::vector<int> ray_paint;
    for (int k = 0; k < rays; k++) {
        const double a = k * 2 * M_PI / rays + M_PI / rays, dx = cos(a), dy = sin(a);
        const double side = half0 / r0;
        polys.push_back({int(lround(c + r0 * cos(a - side))), int(lround(c + r0 * sin(a - side))),
                         int(lround(c + r1 * dx)), int(lround(c + r1 * dy)),
                         int(lround(c + r0 * cos(a + side))), int(lround(c + r0 * sin(a + side)))});
        ray_paint.push_back(art_paint_field(&cv, [=](double x, double y) {
            double along = (x - c) * dx + (y - c) * dy, across = fabs((x - c) * dy - (y - c) * dx);
            double left = std::max(0.0, std::min(1.0, (r1 - along) / (r1 - r0 + 4)));
            double t = std::min(1.0, across / (half0 * std::max(0.05, left)));
            return art_mix(halo_at(x, y), ray_gold, int(100 * pow(left, 0.6) * (1 - 0.85 * t * t) + 0.5));
        }));
    }
    art_circle(&cv, int(c), int(c), int(halo_r), halo);
    for (int k = 0; k < rays; k++) {
        art_polygon(&cv, polys[size_t(k)], ray_paint[size_t(k)]);
    }
    art_circle(&cv, int(c), int(c), int(disc_r), disc);
    int ok = art_save(&cv, out, "gfx/title/sun.safi");
    art_free(&cv);
    return ok;
}

// A bump that leaves the ground and comes back to it tangentially: 0 outside 0..1, 1 in the middle.
double bump(double t) {
    return t <= 0 || t >= 1 ? 0 : pow(sin(M_PI * t), 2);
}

// Land resting on the horizon: every column from the profile's top down to the row above the sea,
// from x0 to x1. The land runs out along the horizon in a spit one pixel high on either side, so
// that it ends in a point rather than a step (a shorter spit would be trimmed back to a step
// before the map is saved, since one-pixel spikes do not survive the game's doubling).
void mound(ArtCanvas *cv, int horizon, int x0, int x1, const std::function<double(int)> &height, int index) {
    for (int x = std::max(0, x0); x <= x1 && x < cv->bmp->w; x++) {
        int top = horizon - std::max(1, int(lround(height(x))));
        if (top < horizon) {
            vline(cv->bmp, x, top, horizon - 1, index);
        }
    }
}

// A seascape at sunrise for the front end. The sun rests at glow_x (its centre, in picture
// pixels) near the top, in a rosy glow of the sun's own outside colour; away from it the sky is
// deep blue, so that the menus' light texts stand out. The left edge, where the title's sun
// rises, is open sky and sea; hills and the palm island stand further right.
ArtCanvas title_scene(int glow_x) {
    const int horizon = 352, glow_y = 83;
    ArtCanvas cv = art_canvas(640, 480, art_flat(SUN_SKY));
    art_rect(&cv, 0, 0, 639, 479, art_paint_field(&cv, [=](double x, double y) {
        uint32_t base = y < 200 ? art_mix(0x181C50, 0x2C2866, int(y * 100 / 200))
                                : art_mix(0x2C2866, 0x5A4284, int((y - 200) * 100 / (horizon - 200)));
        double d = hypot(x - glow_x, (y - glow_y) * 1.15);
        double warm = d <= 82 ? 1 : d >= 225 ? 0 : 1 - smoothstep01(82, 225, float(d));
        return art_mix(base, SUN_SKY, int(100 * warm));
    }));
    // The sea mirrors the glow in a warm path below the sun.
    int sea = art_paint_field(&cv, [=](double x, double y) {
        double depth = (y - horizon) / (479.0 - horizon);
        uint32_t base = art_mix(0x4C4084, 0x0E0E2E, int(100 * depth));
        double path = std::max(0.0, 1 - fabs(x - glow_x) / 150) * std::max(0.0, 1 - depth * 1.2);
        return art_mix(base, art_mix(SUN_SKY, 0x4C4084, 35), int(100 * path * path));
    });
    int glint = art_paint(&cv, art_horizontal(0x5A4C8C, 0xC8A0B4, 0x5A4C8C));
    int warm_glint = art_paint(&cv, art_horizontal(0x9A6C8C, 0xF8D0A8, 0x9A6C8C));
    int hills = art_paint(&cv, art_vertical(0x3A2E66, 0x2E2658, 0x241E4A));
    int isle = art_paint(&cv, art_vertical(0x1E1838, 0x16102C, 0x100A22));
    int palm = art_paint(&cv, art_flat(0x0E0A1E));
    art_rect(&cv, 0, horizon, 639, 479, sea);
    ArtRandom rnd(uint32_t(41 + glow_x));
    for (int i = 0; i < 34; i++) {
        int y = horizon + 12 + rnd.next(114);
        int half = 8 + (y - horizon) / 5 + rnd.next(14), x = 20 + rnd.next(600);
        if (art_space_free(&cv, x - half, y, 5) && art_space_free(&cv, x, y, 5) &&
            art_space_free(&cv, x + half, y, 5)) {
            art_ellipse(&cv, x, y, half, 2, std::abs(x - glow_x) < 110 ? warm_glint : glint);
        }
    }
    // Far hills in the middle: two rounded backs that sink into the horizon at both ends.
    mound(
        &cv, horizon, 170, 436,
        [](int x) { return 30 * bump((x - 196) / 190.0) + 16 * bump((x - 300) / 150.0); }, hills);
    // The palm island at the right, running off the edge.
    mound(
        &cv, horizon, 452, 639, [](int x) { return 28 * bump((x - 466) / 330.0); }, isle);
    // A palm: a curved, tapering trunk and a crown of drooping fronds that end in points.
    auto palm_tree = [&cv, palm](int x, int y, int h, int lean) {
        std::vector<int> left, right;
        for (int k = 0; k <= h; k += 3) {
            double t = double(k) / h;
            double px = x + lean * t * t, half = 4.5 - 2.5 * t;
            left.push_back(int(lround(px - half)));
            left.push_back(y - k);
            right.insert(right.begin(), y - k);
            right.insert(right.begin(), int(lround(px + half)));
        }
        left.insert(left.end(), right.begin(), right.end());
        art_polygon(&cv, left, palm);
        int tx = x + lean, ty = y - h;
        const double angles[6] = {-2.9, -2.3, -1.75, -1.25, -0.75, -0.2};
        for (double a : angles) {
            std::vector<int> upper, lower;
            const int steps = 10;
            double len = 58;
            for (int i = 0; i <= steps; i++) {
                double t = double(i) / steps;
                double fx = tx + cos(a) * len * t;
                double fy = ty + sin(a) * len * t + 30 * t * t; // the frond droops towards its tip
                double half = 6.5 * pow(1 - t, 0.8);            // tapering to a point
                upper.push_back(int(lround(fx)));
                upper.push_back(int(lround(fy - half)));
                lower.insert(lower.begin(), int(lround(fy + half)));
                lower.insert(lower.begin(), int(lround(fx)));
            }
            upper.insert(upper.end(), lower.begin(), lower.end());
            art_polygon(&cv, upper, palm);
        }
        art_circle(&cv, tx, ty, 6, palm);
    };
    palm_tree(540, horizon - 20, 90, 26);
    palm_tree(594, horizon - 18, 64, -18);
    return cv;
}

int make_titles(const std::string &out) {
    // The title screen: the sun rests at the top left, at ([1 K], [1 L]), 150 pixels wide.
    ArtCanvas cv = title_scene(8 + 75);
    int ok = art_save(&cv, out, "background/title2.safi");
    art_free(&cv);
    if (!ok) {
        return 0;
    }
    // The highscore page: the name entry puts the sun higher in the middle, at ([30 K], [1 L]).
    cv = title_scene(240 + 75);
    ok = art_save(&cv, out, "background/title.safi");
    art_free(&cv);
    return ok;
}

// ----- Pack completed: a golden cup in a burst of light with confetti, over a dark gradient
// (the first key, of material Background, fills the whole screen as a gradient).
int make_completed(const std::string &out) {
    const uint32_t back[9] = {0x1E1A5A, 0x2A1E6A, 0x1E1A5A, 0x141444, 0x1A1850,
                              0x141444, 0x0A0A2A, 0x0E0C32, 0x0A0A2A};
    ArtCanvas cv = art_canvas(640, 480, art_grid3(back, 0));
    int ray = art_paint(&cv, art_glow(0x7A66C8, 0x3E3490));
    int cup = art_paint(&cv, art_corners(0xFFF0A0, 0xF0C040, 0xD89A20, 0x8A5A10));
    int cup_dark = art_paint(&cv, art_vertical(0xC08A20, 0xA07018, 0x6A4610));
    int base = art_paint(&cv, art_vertical(0x8A5A30, 0x6A4020, 0x4A2C14));
    int gem = art_paint(&cv, art_glow(0xFF8A9A, 0xC0203A));
    const uint32_t confetti_colours[6] = {0xFF5A6A, 0xFFD040, 0x5AD0FF, 0x7AE070, 0xC080FF, 0xFF9A40};
    int confetti[6];
    for (int i = 0; i < 6; i++) {
        confetti[i] = art_paint(&cv, art_vertical(art_mix(confetti_colours[i], 0xFFFFFF, 35),
                                                  confetti_colours[i], art_mix(confetti_colours[i], 0, 35)));
    }
    const int cx = 320, cy = 122;
    // A burst of light behind the cup, inside a ring, above the texts.
    int burst_bg = art_paint(&cv, art_glow(0x3A3488, 0x241E66));
    art_circle(&cv, cx, cy, 118, burst_bg);
    for (int k = 0; k < 18; k++) {
        double a0 = k * M_PI / 9, a1 = a0 + M_PI / 18;
        art_polygon(&cv,
                    {cx, cy, cx + int(114 * cos(a0)), cy + int(114 * sin(a0)), cx + int(114 * cos(a1)),
                     cy + int(114 * sin(a1))},
                    ray);
    }
    // The cup: bowl, handles, stem and plinth.
    art_ellipse(&cv, cx - 62, cy - 20, 26, 30, cup_dark);
    art_ellipse(&cv, cx - 62, cy - 20, 14, 18, 0);
    art_ellipse(&cv, cx + 62, cy - 20, 26, 30, cup_dark);
    art_ellipse(&cv, cx + 62, cy - 20, 14, 18, 0);
    art_polygon(&cv,
                {cx - 64, cy - 66, cx + 64, cy - 66, cx + 56, cy - 10, cx + 30, cy + 24, cx - 30, cy + 24,
                 cx - 56, cy - 10},
                cup);
    art_rect(&cv, cx - 10, cy + 24, cx + 10, cy + 46, cup_dark);
    art_polygon(&cv, {cx - 34, cy + 46, cx + 34, cy + 46, cx + 44, cy + 58, cx - 44, cy + 58}, cup);
    art_rect(&cv, cx - 50, cy + 58, cx + 50, cy + 78, base);
    art_circle(&cv, cx, cy - 30, 12, gem);
    // A frame of the background keeps the top-left area, key 1, the backdrop gradient.
    art_rect(&cv, 0, 0, 639, 3, 0);
    art_rect(&cv, 0, 0, 3, 479, 0);
    ArtRandom rnd(61);
    for (int i = 0; i < 160; i++) {
        int x = 10 + rnd.next(620), y = 10 + rnd.next(460);
        if ((y > 214 && y < 336) || cv.bmp->line[y][x] != 0 || !art_space_free(&cv, x, y, 14)) {
            continue;
        }
        double a = rnd.next(628) / 100.0;
        int l = 5 + rnd.next(4), w = 2 + rnd.next(2);
        int dx = int(l * cos(a)), dy = int(l * sin(a)), ex = int(-w * sin(a)), ey = int(w * cos(a));
        art_polygon(&cv,
                    {x - dx - ex, y - dy - ey, x + dx - ex, y + dy - ey, x + dx + ex, y + dy + ey,
                     x - dx + ex, y - dy + ey},
                    confetti[i % 6]);
    }
    int ok = art_save(&cv, out, "gfx/completed.safi");
    art_free(&cv);
    return ok;
}

int make_ui(const std::string &out) {
    return make_border(out) && make_status(out) && make_bat(out) && make_sun(out) && make_titles(out) &&
           make_completed(out);
}

} // namespace

MKDATA_GENERATOR("saf_ui", make_ui);
