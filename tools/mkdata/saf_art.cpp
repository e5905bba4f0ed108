// The region canvas of the default artwork and its colour key styles.
#include "tools/mkdata/saf_art.h"

#include <algorithm>
#include <allegro.h>
#include <cstdio>

#include "tools/mkdata/mkdata.h"

// Builds an 8-bit picture whose pixel values are paint numbers rather than colours, and writes it
// out with a colour grid for each area. A caller makes a canvas, adds paints, draws shapes with
// the returned indices, then saves and frees it. The canvas keeps parallel vectors, so one index
// reaches a paint's style, its spanning flag and its field. Saving first tidies the pixels, then
// labels the connected patches, and last answers style queries from those labels, so the picture
// must not change between labelling and writing.
ArtCanvas art_canvas(int w, int h, const SafKeyStyle &base) {
    ArtCanvas canvas;
    canvas.bmp = create_bitmap_ex(8, w, h);
    clear_to_color(canvas.bmp, 0);
    canvas.paints.push_back(base);
    canvas.spanning.push_back(true);
    canvas.fields.emplace_back();
    return canvas;
}

// Copies of an ArtCanvas share one bitmap pointer, so only one of them may be passed here. The
// pointer is nulled, so a second call on the same canvas skips the destroy.
void art_free(ArtCanvas *canvas) {
    if (canvas->bmp) {
        destroy_bitmap(canvas->bmp);
    }
    canvas->bmp = nullptr;
    canvas->paints.clear();
    canvas->spanning.clear();
    canvas->fields.clear();
}

// All three vectors grow together, with an empty field as filler, so the returned index is valid
// in each of them. On a fresh canvas the first call returns 1, since the base paint holds 0.
int art_paint(ArtCanvas *canvas, const SafKeyStyle &style, bool spanning) {
    canvas->paints.push_back(style);
    canvas->spanning.push_back(spanning);
    canvas->fields.emplace_back();
    return int(canvas->paints.size()) - 1;
}

// Only the material of this style matters in the end: art_save replaces its grid with colours
// taken from the field, separately for each patch.
int art_paint_field(ArtCanvas *canvas, const ArtField &field, int material) {
    SafKeyStyle s;
    s.material = material;
    int index = art_paint(canvas, s);
    canvas->fields[size_t(index)] = field;
    return index;
}

void art_rect(ArtCanvas *canvas, int x1, int y1, int x2, int y2, int index) {
    rectfill(canvas->bmp, x1, y1, x2, y2, index);
}

void art_circle(ArtCanvas *canvas, int x, int y, int r, int index) {
    circlefill(canvas->bmp, x, y, r, index);
}

void art_ellipse(ArtCanvas *canvas, int x, int y, int rx, int ry, int index) {
    ellipsefill(canvas->bmp, x, y, rx, ry, index);
}

void art_polygon(ArtCanvas *canvas, const std::vector<int> &xy, int index) {
    // The list holds x, y pairs, so six values make the smallest polygon, a triangle. Shorter
    // lists draw nothing.
    if (xy.size() < 6) {
        return;
    }
    polygon(canvas->bmp, int(xy.size() / 2), const_cast<int *>(xy.data()), index);
}

void art_skyline(ArtCanvas *canvas, const std::vector<int> &tops, int index) {
    int w = canvas->bmp->w, h = canvas->bmp->h;
    for (int x = 0; x < w && x < int(tops.size()); x++) {
        // A column whose top is at or below the bottom edge stays untouched. Without this test a
        // top equal to h would still paint the last row, because vline takes its ends in either
        // order.
        if (tops[size_t(x)] < h) {
            vline(canvas->bmp, x, tops[size_t(x)] < 0 ? 0 : tops[size_t(x)], h - 1, index);
        }
    }
}

bool art_space_free(ArtCanvas *canvas, int x, int y, int r) {
    BITMAP *b = canvas->bmp;
    // The whole square of side 2r + 1 must lie inside the picture, because the loops below read
    // the rows directly, without clipping. With r = 2 that is 25 pixels.
    if (x - r < 0 || y - r < 0 || x + r >= b->w || y + r >= b->h) {
        return false;
    }
    int v = b->line[y][x];
    for (int yy = y - r; yy <= y + r; yy++) {
        for (int xx = x - r; xx <= x + r; xx++) {
            if (b->line[yy][xx] != v) {
                return false;
            }
        }
    }
    return true;
}

// The game doubles maps with smoothed edges before drawing them. Spikes and lines one pixel
// thin, and regions that touch only at a corner, may come out of that split or joined, which
// would shift the binding of keys to areas. Blunt the spikes and join the corners first: each
// pass looks at the picture as the previous pass left it, so a pass takes one pixel off each tip
// and a long one-pixel spit along an edge is shortened, not eaten whole.
static void tidy(BITMAP *b) {
    BITMAP *before = create_bitmap_ex(8, b->w, b->h);
    // The loop normally ends when a pass changes nothing. The cap bounds the work and also how
    // much a thin line can lose: about 12 pixels from each free end.
    for (int pass = 0; pass < 12; pass++) {
        blit(b, before, 0, 0, 0, 0, b->w, b->h);
        int changed = 0;
        for (int y = 0; y < b->h; y++) {
            for (int x = 0; x < b->w; x++) {
                int v = before->line[y][x];
                // A neighbour beyond the edge counts as equal to the pixel itself, so shapes that
                // run off the picture are not worn away at the border.
                int nb[4] = {x > 0 ? before->line[y][x - 1] : v, x + 1 < b->w ? before->line[y][x + 1] : v,
                             y > 0 ? before->line[y - 1][x] : v, y + 1 < b->h ? before->line[y + 1][x] : v};
                int same = 0;
                for (int k = 0; k < 4; k++) {
                    same += nb[k] == v;
                }
                // One equal neighbour or none means a tip or a lone dot. The inner pixels of a
                // one-pixel line have two and stay until the tip reaches them.
                if (same <= 1) {
                    // Take the index most of the neighbours share.
                    int best = nb[0], best_n = 0;
                    for (int k = 0; k < 4; k++) {
                        int n = 0;
                        for (int j = 0; j < 4; j++) {
                            n += nb[j] == nb[k];
                        }
                        // At least three neighbours differ here, so a replacement is always found.
                        // A 5 with neighbours 5, 2, 2, 3 becomes 2. On a tie the first in the
                        // order left, right, up, down wins.
                        if (nb[k] != v && n > best_n) {
                            best = nb[k];
                            best_n = n;
                        }
                    }
                    b->line[y][x] = uint8_t(best);
                    changed++;
                }
            }
        }
        // Regions that meet only at a corner are joined, in the picture as it now is.
        for (int y = 0; y + 1 < b->h; y++) {
            for (int x = 0; x + 1 < b->w; x++) {
                int a = b->line[y][x], r = b->line[y][x + 1], d = b->line[y + 1][x],
                    e = b->line[y + 1][x + 1];
                // With 1 2 over 3 1, the top right pixel becomes 1 and the two 1s now share a
                // side. In a checkerboard both tests would hold, and this diagonal wins.
                if (a == e && r != a && d != a) {
                    b->line[y][x + 1] = uint8_t(a);
                    changed++;
                } else if (r == d && a != r && e != r) {
                    b->line[y][x] = uint8_t(r);
                    changed++;
                }
            }
        }
        if (!changed) {
            break;
        }
    }
    destroy_bitmap(before);
}

// Bilinear blend of the four grid colours around the point, one channel at a time; fx and fy must
// be within 0 to 1. With three columns, fx = 0.75 gives gx = 1.5, halfway between columns 1 and 2.
uint32_t art_sample(const SafKeyStyle &s, double fx, double fy) {
    double gx = fx * (s.grid_w - 1), gy = fy * (s.grid_h - 1);
    // The cell start stops one short of the last column or row, so fx = 1 gives weight 1 on the
    // last column instead of reading past it. A single column or row blends with itself.
    int c0 = s.grid_w > 1 ? std::min(int(gx), s.grid_w - 2) : 0,
        r0 = s.grid_h > 1 ? std::min(int(gy), s.grid_h - 2) : 0;
    int c1 = s.grid_w > 1 ? c0 + 1 : c0, r1 = s.grid_h > 1 ? r0 + 1 : r0;
    double tx = gx - c0, ty = gy - r0;
    uint32_t out = 0;
    for (int sh = 0; sh <= 16; sh += 8) {
        auto ch = [&](int r, int c) { return double((s.colours[r * s.grid_w + c] >> sh) & 0xFF); };
        double v = (ch(r0, c0) * (1 - tx) + ch(r0, c1) * tx) * (1 - ty) +
                   (ch(r1, c0) * (1 - tx) + ch(r1, c1) * tx) * ty;
        out |= uint32_t(v + 0.5) << sh;
    }
    return out;
}

// The box ends are inclusive, so a single pixel has x1 == x2. A patch's position in the vector is
// also its id in the label array.
struct Patch {
    int index, x1, y1, x2, y2, pixels;
};

// The 4-connected patches of equal index, as the conversion will find them.
static std::vector<Patch> find_patches(BITMAP *b, std::vector<int> *label) {
    std::vector<Patch> patches;
    label->assign(size_t(b->w * b->h), -1);
    std::vector<int> stack;
    for (int y = 0; y < b->h; y++) {
        for (int x = 0; x < b->w; x++) {
            if ((*label)[size_t(y * b->w + x)] >= 0) {
                continue;
            }
            Patch p{b->line[y][x], x, y, x, y, 0};
            int id = int(patches.size());
            stack.assign(1, y * b->w + x);
            (*label)[size_t(y * b->w + x)] = id;
            // Flood fill with its own stack, so a large area cannot exhaust the call stack. Pixels
            // are labelled when pushed, not when popped, so each enters the stack once.
            while (!stack.empty()) {
                int q = stack.back();
                stack.pop_back();
                int qx = q % b->w, qy = q / b->w;
                p.x1 = std::min(p.x1, qx);
                p.x2 = std::max(p.x2, qx);
                p.y1 = std::min(p.y1, qy);
                p.y2 = std::max(p.y2, qy);
                p.pixels++;
                const int nx[4] = {qx - 1, qx + 1, qx, qx}, ny[4] = {qy, qy, qy - 1, qy + 1};
                for (int i = 0; i < 4; i++) {
                    if (nx[i] >= 0 && ny[i] >= 0 && nx[i] < b->w && ny[i] < b->h &&
                        (*label)[size_t(ny[i] * b->w + nx[i])] < 0 && b->line[ny[i]][nx[i]] == p.index) {
                        (*label)[size_t(ny[i] * b->w + nx[i])] = id;
                        stack.push_back(ny[i] * b->w + nx[i]);
                    }
                }
            }
            patches.push_back(p);
        }
    }
    return patches;
}

int art_save(ArtCanvas *canvas, const std::string &out_dir, const std::string &relative) {
    mkdata_make_dirs(out_dir, relative);
    tidy(canvas->bmp);
    std::vector<int> label;
    std::vector<Patch> patches = find_patches(canvas->bmp, &label);
    // For each spanning paint, its largest patch carries the whole gradient.
    std::vector<int> main_patch(canvas->paints.size(), -1);
    // On equal size the patch found first in row order stays the main one. Indices without a paint
    // are passed over.
    for (size_t i = 0; i < patches.size(); i++) {
        int idx = patches[i].index;
        if (idx < int(main_patch.size()) &&
            (main_patch[size_t(idx)] < 0 ||
             patches[i].pixels > patches[size_t(main_patch[size_t(idx)])].pixels)) {
            main_patch[size_t(idx)] = int(i);
        }
    }
    std::string error;
    const int w = canvas->bmp->w;
    auto style = [&](int x, int y, int index, SafKeyStyle *out) {
        // An index that has no paint is shown with the base paint.
        if (index < 0 || index >= int(canvas->paints.size())) {
            index = 0;
        }
        *out = canvas->paints[size_t(index)];
        int id = label[size_t(y * w + x)];
        if (canvas->fields[size_t(index)]) {
            // The field's colours on a 16 x 16 grid over this area's own box.
            const Patch &p = patches[size_t(id)];
            const int n = 16;
            out->grid_w = out->grid_h = n;
            // The grid's end points fall on the box's outer pixels: for x from 10 to 40 the 16
            // columns sample at 10, 12, 14 and so on to 40.
            for (int r = 0; r < n; r++) {
                for (int c = 0; c < n; c++) {
                    out->colours[r * n + c] =
                        canvas->fields[size_t(index)](p.x1 + (p.x2 - p.x1) * double(c) / (n - 1),
                                                      p.y1 + (p.y2 - p.y1) * double(r) / (n - 1));
                }
            }
            return;
        }
        int m = main_patch[size_t(index)];
        // The main patch, and every patch of a paint that does not span, keeps the full gradient
        // as given.
        if (!canvas->spanning[size_t(index)] || m < 0 || id == m) {
            return;
        }
        // A pocket: the corners of its box sampled from the gradient over the main patch's box.
        const Patch &big = patches[size_t(m)], &p = patches[size_t(id)];
        auto f = [](int v, int a, int b) {
            // Position within the main box as a fraction: 25 in a box from 0 to 100 gives 0.25. A
            // pocket may lie outside that box, so the result is clamped to what art_sample
            // accepts, and a box one pixel wide gives 0.
            return b > a ? std::max(0.0, std::min(1.0, double(v - a) / (b - a))) : 0.0;
        };
        const SafKeyStyle s = *out;
        *out = art_corners(art_sample(s, f(p.x1, big.x1, big.x2), f(p.y1, big.y1, big.y2)),
                           art_sample(s, f(p.x2, big.x1, big.x2), f(p.y1, big.y1, big.y2)),
                           art_sample(s, f(p.x1, big.x1, big.x2), f(p.y2, big.y1, big.y2)),
                           art_sample(s, f(p.x2, big.x1, big.x2), f(p.y2, big.y1, big.y2)), s.material);
    };
    if (!packc_save_region_picture(canvas->bmp, style, out_dir + "/" + relative, nullptr, &error)) {
        fprintf(stderr, "mkdata: %s: %s\n", relative.c_str(), error.c_str());
        return 0;
    }
    return 1;
}

// Works in signed ints because cb - ca may be negative, and the division drops the fraction: 255
// towards 0 at 50 percent gives 128. Keep percent_b within 0 to 100, or a channel can spill into
// its neighbours. Bits above the low 24 are dropped.
uint32_t art_mix(uint32_t a, uint32_t b, int percent_b) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        int ca = int((a >> s) & 0xFF), cb = int((b >> s) & 0xFF);
        out |= uint32_t(ca + (cb - ca) * percent_b / 100) << s;
    }
    return out;
}

SafKeyStyle art_flat(uint32_t c, int material) {
    SafKeyStyle s;
    s.colours[0] = c;
    s.material = material;
    return s;
}

// One column of three rows: the colour is constant across, and the middle one sits at half height.
SafKeyStyle art_vertical(uint32_t top, uint32_t middle, uint32_t bottom, int material) {
    SafKeyStyle s;
    s.grid_w = 1;
    s.grid_h = 3;
    s.colours[0] = top;
    s.colours[1] = middle;
    s.colours[2] = bottom;
    s.material = material;
    return s;
}

SafKeyStyle art_horizontal(uint32_t left, uint32_t middle, uint32_t right, int material) {
    SafKeyStyle s;
    s.grid_w = 3;
    s.grid_h = 1;
    s.colours[0] = left;
    s.colours[1] = middle;
    s.colours[2] = right;
    s.material = material;
    return s;
}

SafKeyStyle art_corners(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, int material) {
    SafKeyStyle s;
    s.grid_w = 2;
    s.grid_h = 2;
    s.colours[0] = tl;
    s.colours[1] = tr;
    s.colours[2] = bl;
    s.colours[3] = br;
    s.material = material;
    return s;
}

SafKeyStyle art_grid3(const uint32_t c[9], int material) {
    SafKeyStyle s;
    s.grid_w = 3;
    s.grid_h = 3;
    for (int i = 0; i < 9; i++) {
        s.colours[i] = c[i];
    }
    s.material = material;
    return s;
}

SafKeyStyle art_grid(int w, int h, const std::vector<uint32_t> &c, int material) {
    SafKeyStyle s;
    s.grid_w = std::max(1, std::min(w, 16));
    s.grid_h = std::max(1, std::min(h, 16));
    for (int r = 0; r < s.grid_h; r++) {
        for (int k = 0; k < s.grid_w; k++) {
            // The source is read with the caller's width w and stored with the clamped one, so a
            // wider table loses its right-hand columns but its rows stay aligned. Colours missing
            // from a short list become 0.
            size_t i = size_t(r * w + k);
            s.colours[r * s.grid_w + k] = i < c.size() ? c[i] : 0;
        }
    }
    s.material = material;
    return s;
}

// The limits come from art_grid: colours after the sixteenth are ignored, and an empty list gives
// a single cell of 0.
SafKeyStyle art_stops(const std::vector<uint32_t> &top_to_bottom, int material) {
    return art_grid(1, int(top_to_bottom.size()), top_to_bottom, material);
}

SafKeyStyle art_glow(uint32_t centre, uint32_t edge, int material) {
    // The side midpoints lie slightly nearer the centre colour than the edge: a channel going from
    // 0 to 200 has 110 there. The corners keep the pure edge colour, which rounds the glow.
    uint32_t mid = art_mix(edge, centre, 55);
    const uint32_t c[9] = {edge, mid, edge, mid, centre, mid, edge, mid, edge};
    return art_grid3(c, material);
}
