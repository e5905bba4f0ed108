// The SAF pictures around play: side borders, status bar, bat, title pictures, sun, pack completed.
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdlib>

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

// ----- The title sun: a glowing disc in a soft halo. Everything of the top-left pixel's colour
// becomes transparent, so the outside is one flat colour close to the halo's rim, which keeps the
// softened edge from showing a dark fringe over the sky.
int make_sun(const std::string &out) {
    const int size = 300, c = size / 2;
    ArtCanvas cv = art_canvas(size, size, art_flat(0xEC9A5E));
    int corona = art_paint(&cv, art_glow(0xFFC470, 0xF0A062));
    int disc = art_paint(&cv, art_glow(0xFFFCEA, 0xFFD470));
    // Short rays around a bright disc; the space between them is the transparent outside.
    for (int k = 0; k < 16; k++) {
        double a = k * M_PI / 8 + M_PI / 16, w = 0.075;
        std::vector<int> ray = {c + int(104 * cos(a - w)), c + int(104 * sin(a - w)),
                                c + int(146 * cos(a)),     c + int(146 * sin(a)),
                                c + int(104 * cos(a + w)), c + int(104 * sin(a + w))};
        art_polygon(&cv, ray, corona);
    }
    art_circle(&cv, c, c, 112, corona);
    art_circle(&cv, c, c, 100, disc);
    int ok = art_save(&cv, out, "gfx/title/sun.safi");
    art_free(&cv);
    return ok;
}

// A seascape at sunrise for the front end: warm in the corner where the sun rests, deep blue
// where the lettering and the menus stand.
ArtCanvas title_scene(bool evening, int sun_x) {
    uint32_t warm = evening ? 0xC86A5E : 0xD07A5C;
    const uint32_t sky[9] = {sun_x < 320 ? warm : 0x1A1E52,
                             sun_x >= 200 && sun_x < 440 ? warm : 0x1C2058,
                             sun_x >= 440 ? warm : 0x141848,
                             art_mix(warm, 0x3A2C70, 60),
                             0x2C2A66,
                             0x22245C,
                             0x4A3A7A,
                             0x3A3272,
                             0x2E2A66};
    ArtCanvas cv = art_canvas(640, 480, art_grid3(sky));
    int sea = art_paint(&cv, art_vertical(0x3A3474, 0x221F56, 0x0E0E2E), true);
    int glint = art_paint(&cv, art_horizontal(0x4A4282, 0xA88AA8, 0x4A4282));
    int hills = art_paint(&cv, art_vertical(0x2C2456, 0x221C48, 0x18143A));
    int isle = art_paint(&cv, art_vertical(0x1A1434, 0x140E2A, 0x0C081C));
    int palm = art_paint(&cv, art_flat(0x0C081C));
    int horizon = 352;
    art_rect(&cv, 0, horizon, 639, 479, sea);
    ArtRandom rnd(evening ? 41 : 43);
    for (int i = 0; i < 30; i++) {
        int y = horizon + 8 + rnd.next(118);
        int half = 8 + (y - horizon) / 5 + rnd.next(14), x = 20 + rnd.next(600);
        if (art_space_free(&cv, x - half, y, 4) && art_space_free(&cv, x + half, y, 4)) {
            art_ellipse(&cv, x, y, half, 2, glint);
        }
    }
    std::vector<int> far = {0,   horizon - 26, 60,  horizon - 34, 130, horizon - 20,
                            200, horizon - 8,  240, horizon + 2,  0,   horizon + 2};
    art_polygon(&cv, far, hills);
    // An island with two palms at the right.
    std::vector<int> island = {420, horizon + 4,  470, horizon - 14, 540, horizon - 24,
                               600, horizon - 16, 639, horizon - 6,  639, horizon + 8};
    art_polygon(&cv, island, isle);
    // A palm: a curved trunk of stacked segments and a crown of drooping, tapering fronds.
    auto palm_tree = [&cv, palm](int x, int y, int h, int lean) {
        for (int k = 0; k < h; k += 2) {
            int px = x + lean * k * k / (h * h);
            int half = 4 - k * 2 / h;
            art_rect(&cv, px - half, y - k - 3, px + half, y - k, palm);
        }
        int tx = x + lean, ty = y - h;
        const double angles[6] = {-2.9, -2.3, -1.75, -1.25, -0.75, -0.2};
        for (double a : angles) {
            std::vector<int> upper, lower;
            const int steps = 8;
            double len = 58;
            for (int i = 0; i <= steps; i++) {
                double t = double(i) / steps;
                double fx = tx + cos(a) * len * t;
                double fy = ty + sin(a) * len * t + 30 * t * t; // the frond droops towards its tip
                double half = 6 * (1 - t) + 1;
                upper.push_back(int(fx));
                upper.push_back(int(fy - half));
                lower.insert(lower.begin(), int(fy + half));
                lower.insert(lower.begin(), int(fx));
            }
            upper.insert(upper.end(), lower.begin(), lower.end());
            art_polygon(&cv, upper, palm);
        }
        art_circle(&cv, tx, ty, 6, palm);
    };
    palm_tree(520, horizon - 20, 90, 26);
    palm_tree(580, horizon - 14, 64, -18);
    return cv;
}

int make_titles(const std::string &out) {
    // The title screen: the sun rests at the top left.
    ArtCanvas cv = title_scene(false, 100);
    int ok = art_save(&cv, out, "background/title2.safi");
    art_free(&cv);
    if (!ok) {
        return 0;
    }
    // The highscore page: the sun stands higher in the middle.
    cv = title_scene(true, 330);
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
