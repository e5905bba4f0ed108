// The board backgrounds: eight scenes drawn as region pictures, each with a plain companion.
#include <allegro.h>
#include <cmath>

#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/saf_art.h"

namespace {

const int W = 640, H = 480;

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

// ----- dawn: sunrise over a calm sea between two islands.
ArtCanvas dawn() {
    const uint32_t sky[9] = {0x1A1C48, 0x20215A, 0x2A2460, 0x4E3674, 0x62407E,
                             0x5A3A76, 0xB0646E, 0xC9786E, 0xA85E6A};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int sun = art_paint(&cv, art_glow(0xFFE0B0, 0xE89878));
    int sea = art_paint(&cv, art_vertical(0x4A3A72, 0x2A2758, 0x121434), true);
    int glint = art_paint(&cv, art_horizontal(0x5A4678, 0xB07C8A, 0x5A4678));
    int isle_far = art_paint(&cv, art_vertical(0x3E2C5C, 0x2E2250, 0x241A44));
    int isle = art_paint(&cv, art_vertical(0x24183A, 0x1A1230, 0x120C22));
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

// ----- lagoon: under the water, light falling through, a sandy floor.
ArtCanvas lagoon() {
    const uint32_t water[9] = {0x1E6F8E, 0x2480A0, 0x1E6F8E, 0x145A80, 0x186490,
                               0x145A80, 0x0A2746, 0x0C2C50, 0x0A2746};
    ArtCanvas cv = art_canvas(W, H, art_grid3(water));
    int ray = art_paint(&cv, art_vertical(0x3690AE, 0x226E94, 0x175680));
    int sand = art_paint(&cv, art_vertical(0x5E5C50, 0x4A4638, 0x322E24), true);
    int rock = art_paint(&cv, art_corners(0x4A5260, 0x3A404C, 0x2A2E38, 0x1E2028));
    int weed = art_paint(&cv, art_vertical(0x2E8A5E, 0x1E6A4A, 0x14503A));
    int bubble = art_paint(&cv, art_glow(0x8ACCE0, 0x3A88AE));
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

// ----- aurora: a night sky with curtains of light over dark mountains.
ArtCanvas aurora() {
    const uint32_t sky[9] = {0x060A1C, 0x080C22, 0x0A0A26, 0x0C1634, 0x0E1A3C,
                             0x121838, 0x16284C, 0x1A3050, 0x1C2A4C};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    const uint32_t veil[9] = {0x154A5C, 0x1E7A6A, 0x2E3E7A, 0x28A07A, 0x48D29A,
                              0x5A62C0, 0x0E2A44, 0x124A4E, 0x1A2456};
    int curtain = art_paint(&cv, art_grid3(veil));
    int curtain2 = art_paint(&cv, art_vertical(0x3A2E6E, 0x6A4AA8, 0x1E1A44));
    int star = art_paint(&cv, art_flat(0xD8E4FF));
    int dim_star = art_paint(&cv, art_flat(0x8090B8));
    int far = art_paint(&cv, art_vertical(0x2E4274, 0x22345C, 0x182644), true);
    int near = art_paint(&cv, art_vertical(0x0E1628, 0x0A101E, 0x060A14), true);
    int snow = art_paint(&cv, art_vertical(0x8A9ABC, 0x5E6E94, 0x3E4C70));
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

// ----- forest: pines under a green dusk and a pale moon.
ArtCanvas forest() {
    const uint32_t sky[9] = {0x14283A, 0x182E40, 0x1C3444, 0x244A4E, 0x2A5452,
                             0x2E5A54, 0x4E7460, 0x5A7E64, 0x4E7460};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int moon = art_paint(&cv, art_glow(0xF4F2D8, 0xC4CCB0));
    int fly = art_paint(&cv, art_glow(0xF0F8A0, 0xA8C060));
    const uint32_t layer[3][3] = {
        {0x2E5452, 0x284A4A, 0x223E40}, {0x1C3A36, 0x18322E, 0x142A28}, {0x0E221E, 0x0A1A18, 0x061210}};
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

// ----- crystal: a cave of glowing violet crystals.
ArtCanvas crystal() {
    const uint32_t rock[9] = {0x1E1232, 0x24143A, 0x1E1232, 0x160C28, 0x1A0E2E,
                              0x160C28, 0x0C0616, 0x0E0818, 0x0C0616};
    ArtCanvas cv = art_canvas(W, H, art_grid3(rock));
    int lit = art_paint(&cv, art_corners(0xB070E0, 0x8A4EC8, 0x6A34A8, 0x40207A));
    int shade = art_paint(&cv, art_corners(0x5A2C8E, 0x48227A, 0x321660, 0x22104A));
    int pink_lit = art_paint(&cv, art_corners(0xE070C0, 0xC050A8, 0x9A3A8A, 0x6A2464));
    int pink_shade = art_paint(&cv, art_corners(0x8A3478, 0x742A66, 0x5A1E50, 0x3E143A));
    int floor = art_paint(&cv, art_vertical(0x2C1A44, 0x201234, 0x140A22), true);
    int spark = art_paint(&cv, art_flat(0xF0D8FF));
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
    art_polygon(&cv, {380, 0, 410, 0, 398, 50}, shade);
    art_polygon(&cv, {440, 0, 462, 0, 452, 36}, pink_shade);
    art_skyline(&cv, rolling(446, 8, 0.017, 0.9, 4, 0.06, 0.2), floor);
    ArtRandom rnd(11);
    for (int i = 0; i < 40; i++) {
        int x = 10 + rnd.next(W - 20), y = 10 + rnd.next(400);
        if (art_space_free(&cv, x, y, 5)) {
            art_circle(&cv, x, y, 1, spark);
        }
    }
    return cv;
}

// ----- dunes: a desert evening with a low sun.
ArtCanvas dunes() {
    const uint32_t sky[9] = {0x241C4A, 0x2A1E52, 0x30205A, 0x7A4068, 0x6A3A68,
                             0x5A3462, 0xD8885E, 0xC07060, 0xA05E5E};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int sun = art_paint(&cv, art_glow(0xFFE2A0, 0xF0A070));
    int far = art_paint(&cv, art_corners(0xA8685A, 0x8E5852, 0x7E4C48, 0x6A4040), true);
    int mid = art_paint(&cv, art_corners(0x8E5A42, 0x7A4C3A, 0x5E3A2E, 0x4E3028), true);
    int near = art_paint(&cv, art_corners(0x5E3C2C, 0x6A4432, 0x3A2418, 0x2E1C14), true);
    int cactus = art_paint(&cv, art_vertical(0x2A3A2A, 0x203020, 0x182418));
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

// ----- nebula: deep space with a ringed planet and clouds of gas.
ArtCanvas nebula() {
    const uint32_t space[9] = {0x05060F, 0x070818, 0x0A0A22, 0x0A0818, 0x0C0A22,
                               0x100C2A, 0x120A26, 0x140A2A, 0x0E0820};
    ArtCanvas cv = art_canvas(W, H, art_grid3(space));
    int gas1 = art_paint(&cv, art_glow(0x5A2470, 0x220C34));
    int gas2 = art_paint(&cv, art_glow(0x1E4A6E, 0x0A1A30));
    int planet = art_paint(&cv, art_corners(0xF0B070, 0xC07848, 0x8A4A2E, 0x3A1A14));
    int ring = art_paint(&cv, art_horizontal(0x8A7A9A, 0xD8C8B0, 0x6A5A7A));
    int moon = art_paint(&cv, art_corners(0xB8C0D0, 0x8A90A4, 0x5A6070, 0x2A2E3A));
    int star = art_paint(&cv, art_flat(0xE8ECFF));
    int dim_star = art_paint(&cv, art_flat(0x7A80A8));
    ArtRandom rnd(17);
    // Clouds: chains of overlapping ellipses, one area each.
    for (int i = 0; i < 9; i++) {
        art_ellipse(&cv, 40 + i * 34, 300 - i * 18 + rnd.next(20), 60 + rnd.next(30), 26 + rnd.next(14),
                    gas1);
    }
    for (int i = 0; i < 6; i++) {
        art_ellipse(&cv, 380 + i * 40, 360 + rnd.next(30), 50 + rnd.next(20), 22 + rnd.next(10), gas2);
    }
    stars(&cv, 29, 110, 460, star, dim_star);
    // The planet with its ring: the ring's far half hides behind the planet, the near half in front.
    const int px = 500, py = 118, pr = 52, rx = 104, ry = 20;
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
    art_circle(&cv, 120, 86, 20, moon);
    return cv;
}

// ----- peaks: snowy mountains in a clear blue evening.
ArtCanvas peaks() {
    const uint32_t sky[9] = {0x1E2E58, 0x223462, 0x1E2E58, 0x3A5482, 0x40608C,
                             0x3A5482, 0x607EA4, 0x6A88AC, 0x5A789E};
    ArtCanvas cv = art_canvas(W, H, art_grid3(sky));
    int far = art_paint(&cv, art_vertical(0x4E6288, 0x44587C, 0x3A4C6E), true);
    int far_snow = art_paint(&cv, art_vertical(0xD4DEEE, 0xB0BED6, 0x8E9EBC));
    int mist = art_paint(&cv, art_horizontal(0x5A6E92, 0x6E82A4, 0x5A6E92));
    int near = art_paint(&cv, art_vertical(0x2C3858, 0x242E4A, 0x1C243C), true);
    int near_snow = art_paint(&cv, art_vertical(0xC4D0E6, 0x9AAAC8, 0x7888A8));
    int pines = art_paint(&cv, art_vertical(0x142030, 0x101A28, 0x0A1018), true);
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
     {0x1E1E4C, 0x24225A, 0x2A2460, 0x3E2E6A, 0x4A3472, 0x44306C, 0x2A2458, 0x30285E, 0x241E4E}},
    {"lagoon",
     lagoon,
     {0x1A6284, 0x1E6E92, 0x1A6284, 0x124E74, 0x145680, 0x124E74, 0x0A2442, 0x0C2A4C, 0x0A2442}},
    {"aurora",
     aurora,
     {0x0A1830, 0x0E2A3C, 0x101A3A, 0x0C1632, 0x0E1A3A, 0x101836, 0x0A1026, 0x0C1228, 0x0A0E22}},
    {"forest",
     forest,
     {0x14283A, 0x182E40, 0x1A3242, 0x1E3E44, 0x22464A, 0x204248, 0x142A28, 0x16302C, 0x122624}},
    {"crystal",
     crystal,
     {0x24143C, 0x2C1846, 0x24143C, 0x1A0E2E, 0x1E1034, 0x1A0E2E, 0x0E0818, 0x10081C, 0x0E0818}},
    {"dunes",
     dunes,
     {0x281E4C, 0x2E2054, 0x30205A, 0x5A3460, 0x563262, 0x4E2E5E, 0x6A4038, 0x5E3834, 0x4E2E2C}},
    {"nebula",
     nebula,
     {0x060714, 0x080A1C, 0x0C0A24, 0x0E0A22, 0x120C2A, 0x140C2E, 0x120A26, 0x140A2A, 0x0E0820}},
    {"peaks",
     peaks,
     {0x1E2E58, 0x223462, 0x1E2E58, 0x2E4470, 0x34507C, 0x2E4470, 0x1E2A44, 0x222E4A, 0x1C2640}},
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
