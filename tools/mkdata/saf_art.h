// Drawing the default SAF artwork: region pictures drawn by code, each region index with its key.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/packc/packc.h"

struct BITMAP;

// A colour at a point of the picture (picture pixels, x and y from 0).
using ArtField = std::function<uint32_t(double x, double y)>;

// An 8-bit region picture and the colour key style of each of its indices.
struct ArtCanvas {
    BITMAP *bmp = nullptr;
    std::vector<SafKeyStyle> paints;
    // Paints that span the picture, as a sky does: where shapes cut off a pocket of such a paint,
    // the pocket shows the part of the gradient it lies in, not the whole gradient again.
    std::vector<bool> spanning;
    // Paints given as a field: every area of the paint gets a 16 x 16 grid of the field's colours
    // over its own bounding box, so a field can follow a glow, a ray or the colours around it.
    std::vector<ArtField> fields;
};

// A new canvas filled with the first paint (index 0).
ArtCanvas art_canvas(int w, int h, const SafKeyStyle &base);
void art_free(ArtCanvas *canvas);
// Adds a paint and returns its index (at most 255 per picture). The first paint spans.
int art_paint(ArtCanvas *canvas, const SafKeyStyle &style, bool spanning = false);
int art_paint_field(ArtCanvas *canvas, const ArtField &field, int material = 1);

// Shapes in region indices, all filled, clipped to the canvas.
void art_rect(ArtCanvas *canvas, int x1, int y1, int x2, int y2, int index);
void art_circle(ArtCanvas *canvas, int x, int y, int r, int index);
void art_ellipse(ArtCanvas *canvas, int x, int y, int rx, int ry, int index);
void art_polygon(ArtCanvas *canvas, const std::vector<int> &xy, int index);
// The region under the skyline y = f(x) for x across the canvas, down to the bottom edge.
void art_skyline(ArtCanvas *canvas, const std::vector<int> &tops, int index);

// Whether everything within r pixels of (x, y) is one region: small shapes placed only in such
// spots stay apart from every edge, so the game's edge smoothing cannot join or split them.
bool art_space_free(ArtCanvas *canvas, int x, int y, int r);

// Converts and writes out_dir/relative (folders made as needed). Returns 1 on success.
int art_save(ArtCanvas *canvas, const std::string &out_dir, const std::string &relative);

// Styles.
uint32_t art_mix(uint32_t a, uint32_t b, int percent_b);
SafKeyStyle art_flat(uint32_t c, int material = 1);
SafKeyStyle art_vertical(uint32_t top, uint32_t middle, uint32_t bottom, int material = 1);
SafKeyStyle art_horizontal(uint32_t left, uint32_t middle, uint32_t right, int material = 1);
SafKeyStyle art_corners(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int material = 1);
// A 3 x 3 grid given row by row.
SafKeyStyle art_grid3(const uint32_t c[9], int material = 1);
// A grid of w x h control colours (up to 16 x 16) given row by row.
SafKeyStyle art_grid(int w, int h, const std::vector<uint32_t> &c, int material = 1);
// A vertical gradient through any number of colours (up to 16), top to bottom.
SafKeyStyle art_stops(const std::vector<uint32_t> &top_to_bottom, int material = 1);
// The colour of a style's gradient at (fx, fy), both 0 to 1 across its area.
uint32_t art_sample(const SafKeyStyle &s, double fx, double fy);
// A 3 x 3 grid brighter in the middle than at the edges (a glow or a sheen).
SafKeyStyle art_glow(uint32_t centre, uint32_t edge, int material = 1);

// A deterministic pseudo-random sequence for placing stars and such.
struct ArtRandom {
    uint32_t state;
    explicit ArtRandom(uint32_t seed) : state(seed) {}
    int next(int n) {
        state = state * 1103515245u + 12345u;
        return int((state >> 8) % uint32_t(n));
    }
};
