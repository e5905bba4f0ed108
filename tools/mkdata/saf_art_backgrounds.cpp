// The board backgrounds: eight scenes drawn as region pictures, each with a plain companion. Where
// the bricks stand, in the upper two thirds of the playfield, every scene is light, so that the
// bricks' shadows darken it to a deeper colour rather than to black; the scenes keep their mood
// by their colours.
#include <allegro.h>
#include <cmath>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/saf_art.h"

namespace {

const int W = 640, H = 480;

// How much of a light centred in an ellipse reaches (x, y): all of it up to `inner` (a part of
// the way out), then less and less, none from the rim out.
double light_at(double x, double y, double cx, double cy, double rx, double ry, double inner = 0) {
    double d = hypot((x - cx) / rx, (y - cy) / ry);
    return d >= 1 ? 0 : 1 - smoothstep01(float(inner), 1, float(d));
}

// A soft light over the picture's background style `under`: `centre` in the middle of an
// ellipse, fading to exactly the colours beneath at its rim, so that its outline never shows.
ArtField glow_over(const SafKeyStyle &under, double cx, double cy, double rx, double ry, uint32_t centre,
                   double inner = 0) {
    return [=](double x, double y) {
        return art_mix(art_sample(under, x / (W - 1), y / (H - 1)), centre,
                       int(100 * light_at(x, y, cx, cy, rx, ry, inner) + 0.5));
    };
}

// A gently rolling line: base height plus two sine waves.
std::vector<int> rolling(int base, int a1, double f1, double p1, int a2, double f2, double p2) {
    std::vector<int> tops(W);
    for (int x = 0; x < W; x++) {
        tops[size_t(x)] = base + int(a1 * sin(x * f1 + p1) + a2 * sin(x * f2 + p2));
    }
    return tops;
}

// A jagged mountain line through the given peaks and valleys (x, y pairs), straight between.
std::vector<int> ridge(const std::vector<int> &points) {
    std::vector<int> tops(W, H);
    for (size_t i = 0; i + 3 < points.size(); i += 2) {
        int x0 = points[i], y0 = points[i + 1], x1 = points[i + 2], y1 = points[i + 3];
        for (int x = x0; x <= x1 && x < W; x++) {
            if (x >= 0) {
                tops[size_t(x)] = y0 + (y1 - y0) * (x - x0) / (x1 > x0 ? x1 - x0 : 1);
            }
        }
    }
    return tops;
}

// Snow on the peaks of a ridge: the part of the mountain within depth pixels of each peak top.
void snow_caps(ArtCanvas *cv, const std::vector<int> &points, int depth, int index) {
    for (size_t i = 2; i + 2 < points.size(); i += 2) {
        int px = points[i], py = points[i + 1];
        if (py > points[i - 1] || py > points[i + 3]) {
            continue; // a valley
        }
        int lx = points[i - 2], ly = points[i - 1], rx = points[i + 2], ry = points[i + 3];
        int y = py + depth;
        if (y >= ly || y >= ry) {
            continue;
        }
        int xl = px + (lx - px) * (y - py) / (ly - py);
        int xr = px + (rx - px) * (y - py) / (ry - py);
        // A ragged lower edge, as snow lies in gullies.
        std::vector<int> poly = {
            px, py, xr, y, (px + xr) / 2, y - depth / 4, px, y + depth / 5, (xl + px) / 2, y - depth / 4,
            xl, y};
        art_polygon(cv, poly, index);
    }
}

void stars(ArtCanvas *cv, uint32_t seed, int count, int y_max, int bright, int dim) {
    ArtRandom rnd(seed);
    for (int i = 0; i < count; i++) {
        int x = 4 + rnd.next(W - 8), y = 4 + rnd.next(y_max);
        int big = rnd.next(5) == 0;
        if (art_space_free(cv, x, y, 5)) {
            art_circle(cv, x, y, big ? 2 : 1, big ? bright : dim);
        }
    }
}

// ----- dawn: sunrise over a calm sea between two islands, in the pastels of early light.
ArtCanvas dawn() {
    const std::vector<uint32_t> sky = {0xB4C0EE, 0xC0C2EC, 0xCCC4EA, 0xD4C6EC, 0xE0C8E6,
                                       0xEECAE0, 0xE2C6E6, 0xF0C8DC, 0xFCCCD0, 0xF4CCD6,
                                       0xFCD2C8, 0xFFD8B8, 0xFCDCC0, 0xFFE2B4, 0xFFE8A8};
    ArtCanvas cv = art_canvas(W, H, art_grid(3, 5, sky));
    int sun = art_paint(&cv, art_glow(0xFFFAE6, 0xFFDCA4));
    int sea = art_paint(&cv, art_stops({0xF4C8C4, 0xDCB0C8, 0xB498C4, 0x8474B0, 0x5C5294}), true);
    int glint = art_paint(&cv, art_horizontal(0xE4B4C6, 0xFAE2D4, 0xE4B4C6));
    int isle_far = art_paint(&cv, art_vertical(0xD4B4D8, 0xC8A8D0, 0xC0A0CA));
    int isle = art_paint(&cv, art_corners(0xB48CC4, 0xA884BC, 0x9C78B2, 0x8C6CA8));
    int horizon = 300;
    art_circle(&cv, 452, horizon + 8, 58, sun);
    art_rect(&cv, 0, horizon, W - 1, H - 1, sea);
    ArtRandom rnd(7);
    for (int i = 0; i < 26; i++) {
        int y = horizon + 10 + rnd.next(150);
        int x = 40 + rnd.next(W - 80);
        // Glints widen towards the viewer and gather under the sun.
        if (i < 10) {
            x = 452 + rnd.next(90) - 45;
        }
        int half = 8 + (y - horizon) / 6 + rnd.next(10);
        if (art_space_free(&cv, x, y, 4) && art_space_free(&cv, x - half, y, 4) &&
            art_space_free(&cv, x + half, y, 4)) {
            art_ellipse(&cv, x, y, half, 2, glint);
        }
    }
    // A low far island and two near ones framing the sea.
    std::vector<int> far_isle;
    for (int x = 250; x <= 380; x += 10) {
        far_isle.push_back(x);
        far_isle.push_back(horizon - int(16 * sin((x - 250) * M_PI / 130.0)));
    }
    far_isle.push_back(380);
    far_isle.push_back(horizon + 3);
    far_isle.push_back(250);
    far_isle.push_back(horizon + 3);
    art_polygon(&cv, far_isle, isle_far);
    std::vector<int> left = {0, 196, 40, 206, 90, 230, 140, 262, 200, 292, 232, 318, 0, 330};
    art_polygon(&cv, left, isle);
    std::vector<int> right = {W - 1, 232, 600, 240, 560, 262, 520, 290, 490, 322, W - 1, 334};
    art_polygon(&cv, right, isle);
    return cv;
}

// ----- lagoon: under the water of a sunny lagoon, light falling through, a sandy floor.
ArtCanvas lagoon() {
    const uint32_t water[9] = {0x9AE6F2, 0xB0EEF6, 0x9AE6F2, 0x5CC6E0, 0x6ACEE6,
                               0x5CC6E0, 0x2C8CB8, 0x3296C0, 0x2C8CB8};
    ArtCanvas cv = art_canvas(W, H, art_grid3(water));
    int ray = art_paint(&cv, art_vertical(0xC6F4F8, 0x8EDCEE, 0x46AACE));
    int sand = art_paint(&cv, art_vertical(0xF0E0B0, 0xD8C28E, 0xAA9466), true);
    int rock = art_paint(&cv, art_corners(0x9AA8B4, 0x7E8C9C, 0x5E6A7A, 0x46505E));
    int weed = art_paint(&cv, art_vertical(0x7ADC96, 0x48B070, 0x2E8656));
    int bubble = art_paint(&cv, art_glow(0xF4FFFF, 0xA8E8F4));
    // Rays from the bright surface, each a long narrowing quad.
    const int ray_x[5] = {60, 170, 300, 420, 540};
    for (int i = 0; i < 5; i++) {
        int x = ray_x[i], spread = 30 + i * 6;
        std::vector<int> quad = {x, 0, x + 34, 0, x + 34 + spread + 70, 380, x + spread + 30, 380};
        art_polygon(&cv, quad, ray);
    }
    art_skyline(&cv, rolling(424, 10, 0.013, 0.4, 5, 0.041, 1.7), sand);
    art_ellipse(&cv, 96, 430, 46, 20, rock);
    art_ellipse(&cv, 560, 436, 58, 22, rock);
    art_ellipse(&cv, 512, 442, 30, 14, rock);
    // Swaying weed: each strand a wavy ribbon from the floor.
    const int weed_x[6] = {40, 140, 230, 380, 470, 610};
    for (int i = 0; i < 6; i++) {
        std::vector<int> left, right;
        int height = 70 + (i * 37) % 60;
        for (int k = 0; k <= 10; k++) {
            int y = 440 - height * k / 10;
            int sway = int(8 * sin(k * 0.7 + i));
            int half = 5 - k * 4 / 10;
            left.push_back(weed_x[i] + sway - half);
            left.push_back(y);
            right.insert(right.begin(), y);
            right.insert(right.begin(), weed_x[i] + sway + half);
        }
        left.insert(left.end(), right.begin(), right.end());
        art_polygon(&cv, left, weed);
    }
    ArtRandom rnd(21);
    for (int i = 0; i < 40; i++) {
        int x = 20 + rnd.next(W - 40), y = 30 + rnd.next(360), r = 3 + rnd.next(4);
        if (art_space_free(&cv, x, y, r + 4)) {
            art_circle(&cv, x, y, r, bubble);
        }
    }
    return cv;
}

// ----- aurora: a polar night lit blue by the snow, curtains of light over the mountains.
ArtCanvas aurora() {
    const uint32_t sky[9] = {0x5664C8, 0x5E6ACE, 0x6A66CC, 0x7488DA, 0x7C94E0,
                             0x8A8CDC, 0x9CBCE8, 0xA4C8EC, 0xAAB8E8};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    const uint32_t veil[9] = {0x7AD0D8, 0x8CF0C4, 0x9CA8F0, 0x9CF4C8, 0xC8FFDC,
                              0xC8A8FA, 0x7CC0E4, 0x84E0C8, 0x9AA4EE};
    int curtain = art_paint(&cv, art_grid3(veil));
    int curtain2 = art_paint(&cv, art_vertical(0xC0A4F4, 0xE4C0FF, 0x9C98EC));
    int star = art_paint(&cv, art_flat(0xFFFFFF));
    int dim_star = art_paint(&cv, art_flat(0xC8D4FF));
    int far = art_paint(&cv, art_vertical(0x8C9CD8, 0x7486C8, 0x5A6CB0), true);
    int near = art_paint(&cv, art_vertical(0x3E5094, 0x2E3E7C, 0x202C62), true);
    int snow = art_paint(&cv, art_vertical(0xF4F8FF, 0xD4DEF6, 0xA8B8E4));
    stars(&cv, 5, 90, 330, star, dim_star);
    // Curtains: a wavy upper edge and a lower edge that follows it at a varying depth.
    auto ribbon = [&cv](int base, int amp, double f, double p, int depth, int index, int x0, int x1) {
        std::vector<int> top, bottom;
        for (int x = x0; x <= x1; x += 8) {
            int y = base + int(amp * sin(x * f + p) + amp * 0.4 * sin(x * f * 2.7 + p * 1.3));
            int d = depth + int(depth * 0.45 * sin(x * f * 1.9 + p * 0.7));
            // A curtain that does not cross the whole sky thins out to points at its ends.
            if (x0 > 0) {
                double t = double(x - x0) / (x1 - x0);
                d = int(d * pow(sin(M_PI * (t < 0 ? 0 : t > 1 ? 1 : t)), 0.7)) + 1;
            }
            top.push_back(x);
            top.push_back(y);
            bottom.insert(bottom.begin(), y + d);
            bottom.insert(bottom.begin(), x);
        }
        top.insert(top.end(), bottom.begin(), bottom.end());
        art_polygon(&cv, top, index);
    };
    ribbon(70, 30, 0.011, 0.3, 70, curtain, -8, W + 8);
    ribbon(190, 22, 0.015, 2.1, 40, curtain2, 120, 560);
    std::vector<int> far_pts = {0,   360, 70,  318, 130, 352, 210, 300, 290,   356,
                                360, 322, 430, 344, 520, 292, 600, 340, W - 1, 326};
    art_skyline(&cv, ridge(far_pts), far);
    snow_caps(&cv, far_pts, 18, snow);
    art_skyline(&cv, ridge({0, 404, 90, 380, 180, 410, 260, 392, 340, 418, 440, 386, 530, 412, W - 1, 396}),
                near);
    return cv;
}

// ----- forest: pines in a green evening mist under a pale moon.
ArtCanvas forest() {
    const uint32_t sky[9] = {0xB4DCD0, 0xBEE2D4, 0xC6E6D6, 0xD0ECD0, 0xD8F0D0,
                             0xDCF0CC, 0xE8F2C4, 0xF0F4C0, 0xE8F0C4};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int moon = art_paint(&cv, art_glow(0xFFFFF6, 0xECF4DC));
    int fly = art_paint(&cv, art_glow(0xFFFFC0, 0xD8F080));
    const uint32_t layer[3][3] = {
        {0xA8D4B8, 0x9CCCB0, 0x92C4A8}, {0x7CBC94, 0x70B08A, 0x64A480}, {0x3C7458, 0x30644A, 0x24543C}};
    int layers[3];
    for (int i = 0; i < 3; i++) {
        layers[i] = art_paint(&cv, art_vertical(layer[i][0], layer[i][1], layer[i][2]));
    }
    art_circle(&cv, 506, 92, 36, moon);
    ArtRandom rnd(3);
    const int base_y[3] = {330, 380, 430};
    for (int l = 0; l < 3; l++) {
        int y = base_y[l];
        art_skyline(&cv, rolling(y, 6, 0.02, l * 1.3, 3, 0.05, l * 0.7), layers[l]);
        // A row of pines standing on the layer, each one a stack of three widening triangles.
        for (int x = -10 + rnd.next(30); x < W + 20; x += 34 + l * 10 + rnd.next(26)) {
            int h = 60 + l * 22 + rnd.next(40), w = 24 + l * 8 + rnd.next(12);
            int top = y - h;
            for (int t = 0; t < 3; t++) {
                int ty = top + t * h / 4, by = top + (t + 2) * h / 4 + 4;
                int half = w * (t + 2) / 8;
                art_polygon(&cv, {x, ty, x + half, by, x - half, by}, layers[l]);
            }
            art_rect(&cv, x - 2, top + h * 3 / 4, x + 2, y + 8, layers[l]);
        }
    }
    for (int i = 0; i < 30; i++) {
        int x = 20 + rnd.next(W - 40), y = 300 + rnd.next(150);
        if (art_space_free(&cv, x, y, 6)) {
            art_circle(&cv, x, y, 2, fly);
        }
    }
    return cv;
}

// ----- crystal: a cave of amethyst, lit through its crystals.
ArtCanvas crystal() {
    const uint32_t rock[9] = {0xD4C4F0, 0xDCCCF4, 0xD4C4F0, 0xC4B0E8, 0xCCB8EC,
                              0xC4B0E8, 0x8E76BE, 0x9680C4, 0x8E76BE};
    const SafKeyStyle walls = art_grid3(rock);
    ArtCanvas cv = art_canvas(W, H, walls);
    int lit = art_paint(&cv, art_corners(0xF6E0FF, 0xE2C0FF, 0xC89CF4, 0xA878E0));
    int shade = art_paint(&cv, art_corners(0xBC94EC, 0xAC84E0, 0x9470D0, 0x7A58BC));
    int pink_lit = art_paint(&cv, art_corners(0xFFE0F4, 0xFFC4EA, 0xF4A0D8, 0xD47CC0));
    int pink_shade = art_paint(&cv, art_corners(0xE8A0D4, 0xDC8CC8, 0xC474B4, 0xA85C9C));
    int floor = art_paint(&cv, art_vertical(0x8A6CB8, 0x6A4E9A, 0x4C347A), true);
    int spark = art_paint(&cv, art_flat(0xFFFFFF));
    // The big crystals light the rock around them.
    art_ellipse(&cv, 60, 262, 92, 124, art_paint_field(&cv, glow_over(walls, 60, 262, 92, 124, 0xF4ECFF)));
    art_ellipse(&cv, 584, 250, 100, 136,
                art_paint_field(&cv, glow_over(walls, 584, 250, 100, 136, 0xF4ECFF)));
    // A crystal: a pointed prism leaning by lean, split into a lit face and a shaded face.
    auto shard = [&cv](int x, int y, int len, int width, int lean, int lit_i, int shade_i) {
        int tipx = x + lean, tipy = y - len;
        int midx = x + lean * 8 / 10, midy = y - len * 8 / 10;
        art_polygon(&cv, {x - width, y, x, y + 6, midx, midy, tipx, tipy, midx - width, midy}, shade_i);
        art_polygon(&cv, {x, y + 6, x + width, y, midx + width, midy, tipx, tipy, midx, midy}, lit_i);
    };
    shard(70, 420, 210, 26, -30, lit, shade);
    shard(130, 430, 140, 18, 20, pink_lit, pink_shade);
    shard(30, 440, 110, 16, -10, pink_lit, pink_shade);
    shard(560, 420, 240, 30, 36, lit, shade);
    shard(500, 436, 130, 18, -26, pink_lit, pink_shade);
    shard(616, 444, 120, 16, 8, pink_lit, pink_shade);
    shard(300, 452, 90, 14, -12, lit, shade);
    shard(352, 456, 70, 12, 14, pink_lit, pink_shade);
    // Hanging crystals from the roof.
    art_polygon(&cv, {200, 0, 240, 0, 222, 70}, shade);
    art_polygon(&cv, {222, 0, 240, 0, 222, 70}, lit);
    art_polygon(&cv, {380, 0, 410, 0, 398, 50}, shade);
    art_polygon(&cv, {398, 0, 410, 0, 398, 50}, lit);
    art_polygon(&cv, {440, 0, 462, 0, 452, 36}, pink_shade);
    art_polygon(&cv, {100, 0, 124, 0, 114, 44}, pink_shade);
    art_polygon(&cv, {530, 0, 552, 0, 538, 58}, shade);
    art_skyline(&cv, rolling(446, 8, 0.017, 0.9, 4, 0.06, 0.2), floor);
    ArtRandom rnd(11);
    for (int i = 0; i < 40; i++) {
        int x = 10 + rnd.next(W - 20), y = 10 + rnd.next(400);
        if (art_space_free(&cv, x, y, 5)) {
            art_circle(&cv, x, y, 2, spark);
        }
    }
    return cv;
}

// ----- dunes: a golden desert evening with a low sun.
ArtCanvas dunes() {
    const uint32_t sky[9] = {0x9CBCEC, 0xA4C0EC, 0xB0C4EA, 0xF4C8C0, 0xEEC6C4,
                             0xE4C4CC, 0xFFDCA0, 0xFFD4A4, 0xF8CCA8};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int sun = art_paint(&cv, art_glow(0xFFFCE4, 0xFFE2A4));
    int far = art_paint(&cv, art_corners(0xF4C890, 0xEAB886, 0xE4B07E, 0xDCA476), true);
    int mid = art_paint(&cv, art_corners(0xE8A870, 0xDC9C66, 0xC6864E, 0xB87A46), true);
    int near = art_paint(&cv, art_corners(0xB47A48, 0xC0844E, 0x8E5A30, 0x7A4C28), true);
    int cactus = art_paint(&cv, art_vertical(0x5E8A4E, 0x4A7440, 0x3A5E32));
    art_circle(&cv, 170, 262, 50, sun);
    art_skyline(&cv, rolling(300, 14, 0.009, 0.5, 6, 0.025, 2.0), far);
    art_skyline(&cv, rolling(352, 22, 0.007, 2.6, 8, 0.02, 0.3), mid);
    art_skyline(&cv, rolling(414, 20, 0.006, 4.0, 6, 0.018, 1.1), near);
    // Two cacti on the near dune.
    auto saguaro = [&cv, cactus](int x, int base, int h) {
        art_rect(&cv, x - 5, base - h, x + 5, base + 10, cactus);
        art_circle(&cv, x, base - h, 5, cactus);
        art_rect(&cv, x - 20, base - h / 2, x - 14, base - h / 4, cactus);
        art_rect(&cv, x - 20, base - h / 4 - 4, x - 5, base - h / 4 + 2, cactus);
        art_circle(&cv, x - 17, base - h / 2, 3, cactus);
        art_rect(&cv, x + 14, base - h * 2 / 3, x + 20, base - h / 3, cactus);
        art_rect(&cv, x + 5, base - h / 3 - 4, x + 20, base - h / 3 + 2, cactus);
        art_circle(&cv, x + 17, base - h * 2 / 3, 3, cactus);
    };
    saguaro(540, 420, 70);
    saguaro(86, 424, 50);
    return cv;
}

// ----- nebula: inside a glowing nebula, with a ringed planet and clouds of gas.
ArtCanvas nebula() {
    const uint32_t space[9] = {0x8C7CE4, 0x9880E8, 0xA480E4, 0x9A86E6, 0xAC8AE8,
                               0xB888E0, 0x6A5AB8, 0x7260C0, 0x6658B4};
    const SafKeyStyle deep = art_grid3(space);
    ArtCanvas cv = art_canvas(W, H, deep);
    int planet = art_paint(&cv, art_corners(0xFFE0A8, 0xF8B478, 0xE48C58, 0xB86448));
    int ring = art_paint(&cv, art_horizontal(0xD8CCF0, 0xFFF4E0, 0xC4B8E8));
    int moon = art_paint(&cv, art_corners(0xF0F2FA, 0xD4D8EC, 0xB4B8D4, 0x9498BC));
    int star = art_paint(&cv, art_flat(0xFFFFFF));
    int dim_star = art_paint(&cv, art_flat(0xDCD8FF));
    ArtRandom rnd(17);
    // Clouds of gas: chains of overlapping puffs, each chain a thin veil around a brighter core.
    // Both are fields that fade into what lies around them, the veil into space and the core
    // into the veil, so the clouds have no outline.
    struct Puff {
        double x, y, rx, ry;
    };
    auto cloud = [&cv, &deep](const std::vector<Puff> &puffs, uint32_t veil_colour, uint32_t core_colour) {
        const double spread = 1.4;
        auto veil = [=](double x, double y) {
            double w = 0;
            for (const Puff &p : puffs) {
                w = std::max(w, light_at(x, y, p.x, p.y, p.rx * spread, p.ry * spread));
            }
            return art_mix(art_sample(deep, x / (W - 1), y / (H - 1)), veil_colour,
                           int(100 * std::min(1.0, 1.6 * w)));
        };
        auto core = [=](double x, double y) {
            double w = 0;
            for (const Puff &p : puffs) {
                w = std::max(w, light_at(x, y, p.x, p.y, p.rx, p.ry));
            }
            return art_mix(veil(x, y), core_colour, int(100 * std::min(1.0, 1.8 * w)));
        };
        int veil_i = art_paint_field(&cv, veil), core_i = art_paint_field(&cv, core);
        for (const Puff &p : puffs) {
            art_ellipse(&cv, int(p.x), int(p.y), int(p.rx * spread), int(p.ry * spread), veil_i);
        }
        for (const Puff &p : puffs) {
            art_ellipse(&cv, int(p.x), int(p.y), int(p.rx), int(p.ry), core_i);
        }
    };
    std::vector<Puff> pink, blue;
    for (int i = 0; i < 9; i++) {
        pink.push_back(
            {40.0 + i * 34, 300.0 - i * 18 + rnd.next(20), 60.0 + rnd.next(30), 26.0 + rnd.next(14)});
    }
    for (int i = 0; i < 6; i++) {
        blue.push_back({380.0 + i * 40, 360.0 + rnd.next(30), 50.0 + rnd.next(20), 22.0 + rnd.next(10)});
    }
    cloud(pink, 0xD8A4F0, 0xFAC0F4);
    cloud(blue, 0xA0BEF2, 0xB0F0FA);
    // The planet with its ring: the ring's far half hides behind the planet, the near half in front.
    const int px = 500, py = 118, pr = 52, rx = 104, ry = 20;
    // A faint haze of the planet's air, and of the moon's light, between them and space.
    art_circle(&cv, px, py, pr + 8,
               art_paint_field(&cv, glow_over(deep, px, py, pr + 8, pr + 8, 0xE4AAB4, 0.8)));
    art_circle(&cv, px, py, pr, planet);
    for (int y = py - ry; y <= py + ry; y++) {
        for (int x = px - rx; x <= px + rx; x++) {
            double dx = double(x - px) / rx, dy = double(y - py) / ry;
            double d = dx * dx + dy * dy;
            double ix = double(x - px) / (rx * 0.74), iy = double(y - py) / (ry * 0.60);
            bool in_ring = d <= 1.0 && ix * ix + iy * iy > 1.0;
            bool behind = y < py && (x - px) * (x - px) + (y - py) * (y - py) < pr * pr;
            if (in_ring && !behind) {
                putpixel(cv.bmp, x, y, ring);
            }
        }
    }
    art_circle(&cv, 120, 86, 30, art_paint_field(&cv, glow_over(deep, 120, 86, 30, 30, 0xC4C4E8, 0.6)));
    art_circle(&cv, 120, 86, 20, moon);
    stars(&cv, 29, 110, 460, star, dim_star);
    return cv;
}

// ----- peaks: snowy mountains under a clear blue sky.
ArtCanvas peaks() {
    const uint32_t sky[9] = {0x84AEE8, 0x8CB4EA, 0x84AEE8, 0xACCCF2, 0xB4D2F4,
                             0xACCCF2, 0xD4E6F8, 0xDCEAFA, 0xD0E2F6};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int far = art_paint(&cv, art_vertical(0xB0C0E4, 0xA2B4DC, 0x96A8D2), true);
    int far_snow = art_paint(&cv, art_vertical(0xFCFEFF, 0xEAF0FA, 0xD0DCF0));
    int mist = art_paint(&cv, art_horizontal(0xB8CCEC, 0xD2E0F4, 0xB8CCEC));
    int near = art_paint(&cv, art_vertical(0x8CA2D4, 0x6C84BC, 0x4A5E94), true);
    int near_snow = art_paint(&cv, art_vertical(0xF4F8FF, 0xD8E2F4, 0xB4C4E4));
    int pines = art_paint(&cv, art_vertical(0x2E5A5E, 0x22484E, 0x16363C), true);
    std::vector<int> far_pts = {0,   250, 60,  206, 120, 240, 200, 170, 270, 236,   330,
                                196, 400, 246, 470, 160, 550, 228, 600, 200, W - 1, 232};
    art_skyline(&cv, ridge(far_pts), far);
    snow_caps(&cv, far_pts, 34, far_snow);
    art_ellipse(&cv, 160, 300, 180, 14, mist);
    art_ellipse(&cv, 470, 292, 200, 12, mist);
    std::vector<int> near_pts = {0,   330, 90,  262, 170, 330, 250, 290,   330,
                                 344, 420, 276, 500, 336, 580, 286, W - 1, 320};
    art_skyline(&cv, ridge(near_pts), near);
    snow_caps(&cv, near_pts, 30, near_snow);
    // A band of pines along the bottom.
    std::vector<int> tops(W);
    for (int x = 0; x < W; x++) {
        int t = x % 22;
        tops[size_t(x)] = 418 - (t < 11 ? t * 2 : (22 - t) * 2) - int(6 * sin(x * 0.03));
    }
    art_skyline(&cv, tops, pines);
    return cv;
}

struct Background {
    const char *name;
    ArtCanvas (*draw)();
    // The plain companion: one gradient over the whole board, taken from the scene's colours.
    uint32_t plain[9];
};

const Background backgrounds[] = {
    {"dawn",
     dawn,
     {0xBCC2EE, 0xC8C4EC, 0xD4C6EA, 0xE8CAE2, 0xF4CCD8, 0xFCD0CC, 0xD8AAC4, 0xC09CC4, 0x9C84B8}},
    {"lagoon",
     lagoon,
     {0x98E4F2, 0xAAEAF4, 0x98E4F2, 0x66CCE4, 0x72D2E8, 0x66CCE4, 0x2E90BA, 0x3498C2, 0x2E90BA}},
    {"aurora",
     aurora,
     {0x6270D0, 0x7890DC, 0x7070D0, 0x7E98E0, 0x8CB8E4, 0x8E92DE, 0x4C5CA8, 0x5468B0, 0x4A56A4}},
    {"forest",
     forest,
     {0xB8DED2, 0xC0E2D4, 0xC6E6D4, 0xD4EECE, 0xDCF0CC, 0xD8EECC, 0x88B894, 0x8EBE98, 0x82B290}},
    {"crystal",
     crystal,
     {0xD0C0F0, 0xDAC8F4, 0xD0C0F0, 0xC4AEE8, 0xCCB6EC, 0xC4AEE8, 0x8A72BC, 0x927AC2, 0x8A72BC}},
    {"dunes",
     dunes,
     {0xA0BCEC, 0xA8C0EC, 0xB4C4EA, 0xF0C8C4, 0xF8D0BC, 0xF0C8C0, 0xE4AC78, 0xDCA272, 0xD09A6C}},
    {"nebula",
     nebula,
     {0x9080E4, 0x9C84E8, 0xA882E4, 0x9E8AE8, 0xB090EA, 0xBA8CE2, 0x6E5EBC, 0x7664C4, 0x6A5CB8}},
    {"peaks",
     peaks,
     {0x88B0E8, 0x90B6EA, 0x88B0E8, 0xACCCF2, 0xB6D4F4, 0xACCCF2, 0x7E96C8, 0x8AA0CE, 0x7A92C4}},
};

int make_backgrounds(const std::string &out_dir) {
    int all = 1;
    for (const Background &bg : backgrounds) {
        ArtCanvas cv = bg.draw();
        int ok = art_save(&cv, out_dir, std::string("background/") + bg.name + ".safi");
        art_free(&cv);
        if (!ok) {
            all = 0;
            continue;
        }
        // The plain picture is only ever drawn as its first key's gradient over the whole board.
        ArtCanvas plain = art_canvas(W, H, art_grid3(bg.plain));
        ok = art_save(&plain, out_dir, std::string("background/") + bg.name + "_plain.safi");
        art_free(&plain);
        all = all && ok;
    }
    return all;
}

} // namespace

MKDATA_GENERATOR("saf_backgrounds", make_backgrounds);
