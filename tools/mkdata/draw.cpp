// Drawing helpers of the data generator: shapes, gradients, glows, text and picture output.
#include "tools/mkdata/draw.h"

#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "tools/mkdata/mkdata.h"

// The header's extern declaration, included above, gives this const external linkage; on its own,
// a const at namespace scope would be private to this translation unit.
const char *const DRAW_FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// ---------------------------------------------------------------- colours

Rgba rgb_hex(uint32_t rrggbb, float alpha) {
    // Takes the bytes from the top down: 0x16224A gives r = 0x16 = 22, so 22 / 255 = 0.086.
    return {((rrggbb >> 16) & 0xFF) / 255.0f, ((rrggbb >> 8) & 0xFF) / 255.0f, (rrggbb & 0xFF) / 255.0f,
            alpha};
}

// Mixes straight channels and alpha alike, and t isn't clamped, so a t outside 0..1 extrapolates.
Rgba rgba_mix(const Rgba &x, const Rgba &y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// A k above 1 can push channels past 1; canvas_blend clamps them when the colour is drawn.
Rgba rgba_scale(const Rgba &c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}

Rgba rgba_lighten(const Rgba &c, float t) {
    // White takes c's own alpha, so the mix leaves alpha as it was. A channel of 0.2 with t 0.5
    // becomes 0.6.
    return rgba_mix(c, {1, 1, 1, c.a}, t);
}

float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float smoothstep01(float e0, float e1, float x) {
    float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- canvas

Canvas canvas_make(int w, int h) {
    Canvas c;
    c.w = w;
    c.h = h;
    // All zeros means fully transparent. The size is widened to size_t before multiplying, so a
    // large canvas doesn't overflow int.
    c.px.assign(static_cast<size_t>(w) * h * 4, 0.0f);
    return c;
}

Rgba canvas_get(const Canvas &c, int x, int y) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) {
        return {0, 0, 0, 0};
    }
    const float *p = &c.px[(static_cast<size_t>(y) * c.w + x) * 4];
    // An empty pixel has no colour to recover, and dividing by its alpha would be a division by
    // zero.
    if (p[3] <= 0.0f) {
        return {0, 0, 0, 0};
    }
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Every drawing routine here ends in this function, so its bounds check is what lets shapes, masks
// and text hang over the canvas edge.
void canvas_blend(Canvas &c, int x, int y, const Rgba &colour, float cov) {
    if (x < 0 || y < 0 || x >= c.w || y >= c.h) {
        return;
    }
    // Coverage simply scales alpha: a 0.7 colour on a half-covered pixel is laid on at 0.35.
    float a = clamp01(colour.a * cov);
    if (a <= 0.0f) {
        return;
    }
    float *p = &c.px[(static_cast<size_t>(y) * c.w + x) * 4];
    float k = 1.0f - a;
    // The incoming colour is multiplied by its alpha here, while the stored pixel already is, so
    // only the latter is faded by k. Alpha 0.5 over alpha 0.5 leaves 0.5 + 0.5 * 0.5 = 0.75.
    p[0] = clamp01(colour.r) * a + p[0] * k;
    p[1] = clamp01(colour.g) * a + p[1] * k;
    p[2] = clamp01(colour.b) * a + p[2] * k;
    p[3] = a + p[3] * k;
}

void canvas_draw(Canvas &dst, const Canvas &src, int ox, int oy) {
    for (int y = 0; y < src.h; y++) {
        for (int x = 0; x < src.w; x++) {
            // canvas_get returns straight colour and canvas_blend premultiplies it again; passing
            // the raw floats would apply alpha twice.
            Rgba s = canvas_get(src, x, y);
            if (s.a > 0) {
                canvas_blend(dst, x + ox, y + oy, s, 1.0f);
            }
        }
    }
}

// ---------------------------------------------------------------- shapes

Sdf sdf_circle(float cx, float cy, float r) {
    // The lambdas in this section capture by value, so a shape holds its own copy of its numbers
    // and of any shapes it is built from, and outlives the arguments.
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf sdf_ellipse(float cx, float cy, float rx, float ry) {
    // Scaled-circle distance, corrected by the gradient length: close enough for edges.
    return [=](float x, float y) {
        float px = (x - cx) / rx;
        float py = (y - cy) / ry;
        float k0 = std::hypot(px, py);
        float gx = px / rx;
        float gy = py / ry;
        float k1 = std::hypot(gx, gy);
        // At the centre the gradient vanishes and the formula below would be 0 / 0; the distance
        // to the nearest edge there is the shorter radius.
        if (k1 < 1e-6f) {
            return -std::min(rx, ry);
        }
        return k0 * (k0 - 1.0f) / k1;
    };
}

Sdf sdf_box(float x0, float y0, float x1, float y1, float radius) {
    float cx = (x0 + x1) * 0.5f;
    float cy = (y0 + y1) * 0.5f;
    // Half-sizes of the inner box left after taking the corner radius off; the radius comes back
    // as the final subtraction. For x from 0 to 10 with radius 2, hx is 3, and at x = 10, halfway
    // up, qx = 2 and 2 - 2 = 0, right on the edge. The radius shouldn't exceed half the shorter
    // side.
    float hx = (x1 - x0) * 0.5f - radius;
    float hy = (y1 - y0) * 0.5f - radius;
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hx;
        float qy = std::fabs(y - cy) - hy;
        float ox = std::max(qx, 0.0f);
        float oy = std::max(qy, 0.0f);
        // The hypot term measures outside the inner box and is 0 within it; the min term supplies
        // the negative depth inside. Without it a box of radius 0 would read 0 throughout its
        // interior, which canvas_fill would paint at half coverage.
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf sdf_segment(float ax, float ay, float bx, float by, float half_width) {
    return [=](float x, float y) {
        float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
        float len2 = bax * bax + bay * bay;
        // The clamp holds the nearest point between the two ends, which is what rounds them off. A
        // segment of zero length uses its start point and becomes a circle.
        float t = len2 > 0 ? clamp01((pax * bax + pay * bay) / len2) : 0.0f;
        return std::hypot(pax - bax * t, pay - bay * t) - half_width;
    };
}

Sdf sdf_polygon(std::vector<float> xy) {
    return [pts = std::move(xy)](float x, float y) {
        size_t n = pts.size() / 2;
        float d = 1e30f;
        float s = 1.0f;
        // j trails i by one vertex and starts at the last, so the closing edge is tested and the
        // caller needn't repeat the first point. With no points the loop doesn't run and the large
        // distance left in d paints nothing.
        for (size_t i = 0, j = n - 1; i < n; j = i, i++) {
            float vix = pts[2 * i], viy = pts[2 * i + 1];
            float vjx = pts[2 * j], vjy = pts[2 * j + 1];
            float ex = vjx - vix, ey = vjy - viy;
            float wx = x - vix, wy = y - viy;
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? clamp01((wx * ex + wy * ey) / len2) : 0.0f;
            float bx = wx - ex * t, by = wy - ey * t;
            // Squared distances are compared here, so one square root at the end is enough.
            d = std::min(d, bx * bx + by * by);
            // The sign flips each time an edge crosses the horizontal line through the point on
            // one particular side of it, so an odd number of crossings means inside. Using >= for
            // one end and < for the other makes a vertex shared by two edges count once.
            bool c1 = y >= viy;
            bool c2 = y < vjy;
            bool c3 = ex * wy > ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
                s = -s;
            }
        }
        return s * std::sqrt(d);
    };
}

Sdf sdf_star(float cx, float cy, float r_out, float r_in, int points, float turn) {
    std::vector<float> xy;
    for (int i = 0; i < points * 2; i++) {
        // Vertices are half a point apart, 36 degrees for a five-pointed star, alternating outer
        // and inner radius. Taking off a quarter turn puts the first tip straight up, because y
        // grows downwards.
        float a = turn + static_cast<float>(M_PI) * i / points - static_cast<float>(M_PI) / 2;
        float r = (i % 2 == 0) ? r_out : r_in;
        xy.push_back(cx + r * std::cos(a));
        xy.push_back(cy + r * std::sin(a));
    }
    return sdf_polygon(xy);
}

Sdf sdf_ring(const Sdf &s, float half_width) {
    return [=](float x, float y) { return std::fabs(s(x, y)) - half_width; };
}

Sdf sdf_union(const Sdf &a, const Sdf &b) {
    // A point is inside when either distance is negative, hence the minimum. The combined edge is
    // right, but values away from it may differ from the true distance, which matters if the
    // result then goes to sdf_ring, sdf_grow or canvas_glow.
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Sdf sdf_intersect(const Sdf &a, const Sdf &b) {
    return [=](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Sdf sdf_subtract(const Sdf &a, const Sdf &b) {
    // Negating b turns it inside out, so this is the intersection of a with everything outside b.
    return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Sdf sdf_grow(const Sdf &s, float d) {
    // Moves the zero line outwards by d. Outside a sharp corner the distance is measured to the
    // corner point, so a square box grown by 3 gets corners of radius 3.
    return [=](float x, float y) { return s(x, y) - d; };
}

// Works backwards: the queried point is rotated by -angle and shrunk about the centre, then looked
// up in the unchanged shape. A positive angle therefore turns the shape clockwise on screen, where
// y points down.
Sdf sdf_transform(const Sdf &s, float cx, float cy, float angle, float scale) {
    float ca = std::cos(-angle), sa = std::sin(-angle);
    return [=](float x, float y) {
        float dx = (x - cx) / scale, dy = (y - cy) / scale;
        // The inner shape answers in its own units, so the distance is scaled back to pixels;
        // otherwise the edge width in canvas_fill would vary with scale. The scale must be above
        // zero.
        return s(cx + dx * ca - dy * sa, cy + dx * sa + dy * ca) * scale;
    };
}

// ---------------------------------------------------------------- paints

Paint paint_solid(const Rgba &c) {
    return [=](float, float) { return c; };
}

Paint paint_linear(float x0, float y0, const Rgba &a, float x1, float y1, const Rgba &b) {
    return paint_linear_stops(x0, y0, x1, y1, {{0.0f, a}, {1.0f, b}});
}

// Needs at least one stop, in ascending order of position. Positions outside the stops take the
// nearest end's colour. With stops at 0, 0.3 and 1, t = 0.5 falls in the second span at k = 0.2 /
// 0.7 = 0.286. Two stops at one position make a hard step.
static Rgba stops_at(const std::vector<std::pair<float, Rgba>> &stops, float t) {
    if (t <= stops.front().first) {
        return stops.front().second;
    }
    for (size_t i = 1; i < stops.size(); i++) {
        if (t <= stops[i].first) {
            float span = stops[i].first - stops[i - 1].first;
            float k = span > 0 ? (t - stops[i - 1].first) / span : 1.0f;
            return rgba_mix(stops[i - 1].second, stops[i].second, k);
        }
    }
    return stops.back().second;
}

Paint paint_linear_stops(float x0, float y0, float x1, float y1, std::vector<std::pair<float, Rgba>> stops) {
    float dx = x1 - x0, dy = y1 - y0;
    float len2 = dx * dx + dy * dy;
    return [=](float x, float y) {
        // Projects the point onto the line, so colour is constant across it: from y = 40 to y =
        // 60, any point at y = 50 has t = 0.5. When both ends coincide, t stays 0.
        float t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0f;
        return stops_at(stops, t);
    };
}

Paint paint_radial(float cx, float cy, float r, const Rgba &a, const Rgba &b) {
    return paint_radial_stops(cx, cy, r, {{0.0f, a}, {1.0f, b}});
}

Paint paint_radial_stops(float cx, float cy, float r, std::vector<std::pair<float, Rgba>> stops) {
    // Divides by r, so the radius must not be zero.
    return [=](float x, float y) { return stops_at(stops, std::hypot(x - cx, y - cy) / r); };
}

// ---------------------------------------------------------------- filling

void canvas_fill(Canvas &c, const Sdf &shape, const Paint &paint) {
    // Each pixel is first judged by the distance at its centre. The sub-samples lie at most 0.53
    // pixels from there, so the 1.5 limit leaves slack for shapes whose distance is only
    // approximate, and only a thin band around the edge pays for 16 more evaluations.
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            float fx = x + 0.5f, fy = y + 0.5f;
            float d = shape(fx, fy);
            if (d >= 1.5f) {
                continue;
            }
            float cov;
            if (d <= -1.5f) {
                cov = 1.0f;
            } else {
                // Near an edge: 4 x 4 samples, each with its own distance-based coverage, so
                // corners and thin strokes keep their true area.
                cov = 0.0f;
                for (int sy = 0; sy < 4; sy++) {
                    for (int sx = 0; sx < 4; sx++) {
                        float px = x + (sx + 0.5f) / 4.0f;
                        float py = y + (sy + 0.5f) / 4.0f;
                        // A sub-sample is a quarter of a pixel wide, so multiplying by 4 expresses
                        // the distance in sample widths. On the edge a sample counts 0.5, and it
                        // reaches 0 or 1 an eighth of a pixel to either side.
                        cov += clamp01(0.5f - shape(px, py) * 4.0f);
                    }
                }
                cov /= 16.0f;
            }
            if (cov > 0.0f) {
                // The paint is evaluated once, at the pixel centre, even for edge pixels, so it
                // must give a sensible colour slightly outside the shape too.
                canvas_blend(c, x, y, paint(fx, fy), cov);
            }
        }
    }
}

void canvas_glow(Canvas &c, const Sdf &shape, const Rgba &colour, float radius) {
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            float d = shape(x + 0.5f, y + 0.5f);
            float k;
            // The inside is painted at full strength, so a glow is drawn before the shape it
            // surrounds, or it would cover it.
            if (d <= 0) {
                k = 1.0f;
            } else if (d >= radius) {
                continue;
            } else {
                float t = 1.0f - d / radius;
                // Squaring makes the light drop quickly near the shape and fade gently at the end:
                // 4 pixels out with radius 8, t is 0.5 and the strength 0.25.
                k = t * t;
            }
            canvas_blend(c, x, y, colour, k);
        }
    }
}

void canvas_sphere(Canvas &c, float cx, float cy, float r, const Rgba &base, float shine) {
    // Light from the upper left and a little in front.
    const float lx = -0.48f, ly = -0.62f, lz = 0.62f;
    Sdf disc = sdf_circle(cx, cy, r);
    Paint shade = [=](float x, float y) {
        float nx = (x - cx) / r, ny = (y - cy) / r;
        float q = nx * nx + ny * ny;
        // Edge pixels can have their centre just outside the disc. Pulling the normal back to the
        // rim keeps nz at 0 and the shading continuous there.
        if (q > 1.0f) {
            float k = 1.0f / std::sqrt(q);
            nx *= k;
            ny *= k;
            q = 1.0f;
        }
        float nz = std::sqrt(std::max(0.0f, 1.0f - q));
        float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
        // Specular: reflection of the light about the normal against the view (0, 0, 1).
        float dot = nx * lx + ny * ly + nz * lz;
        // Only the z part of the reflected ray matters, because the view direction is (0, 0, 1).
        // The high power then narrows the highlight to a small spot.
        float rz = 2 * dot * nz - lz;
        float specular = std::pow(std::max(0.0f, rz), 24.0f) * shine;
        // Bounce light from below keeps the shadow side from going flat.
        float bounce = std::max(0.0f, ny) * (1.0f - nz) * 0.35f;
        float k = 0.22f + 0.95f * diffuse + bounce;
        Rgba col = {base.r * k, base.g * k, base.b * k, 1.0f};
        col = rgba_mix(col, {1, 1, 1, 1}, clamp01(specular));
        // Darker towards the rim, for a clean edge against any background.
        float rim = smoothstep01(0.80f, 1.0f, std::sqrt(q));
        col = rgba_mix(col, rgba_scale(base, 0.25f), rim * 0.55f);
        // Shading works on an opaque colour; the base alpha is put back last so a translucent ball
        // keeps its transparency.
        col.a = base.a;
        return col;
    };
    canvas_fill(c, disc, shade);
}

// ---------------------------------------------------------------- masks

Mask mask_make(int w, int h) {
    Mask m;
    m.w = w;
    m.h = h;
    m.v.assign(static_cast<size_t>(w) * h, 0.0f);
    return m;
}

float mask_get(const Mask &m, int x, int y) {
    if (x < 0 || y < 0 || x >= m.w || y >= m.h) {
        return 0.0f;
    }
    return m.v[static_cast<size_t>(y) * m.w + x];
}

// Each output pixel takes the strongest weighted neighbour under the pen. The result has the same
// size as the input, so growth past the border is cut off and the caller must leave padding.
Mask mask_dilate(const Mask &m, float radius) {
    Mask out = mask_make(m.w, m.h);
    int r = static_cast<int>(std::ceil(radius)) + 1;
    std::vector<std::pair<std::pair<int, int>, float>> pen;
    for (int dy = -r; dy <= r; dy++) {
        for (int dx = -r; dx <= r; dx++) {
            // Gives the pen a soft rim one pixel wide: with radius 2, an offset of 1 weighs 1, an
            // offset of 2 weighs 0.5 and an offset of 3 weighs 0.
            float w = clamp01(radius + 0.5f - std::hypot(static_cast<float>(dx), static_cast<float>(dy)));
            if (w > 0) {
                pen.push_back({{dx, dy}, w});
            }
        }
    }
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            float best = 0;
            for (auto &p : pen) {
                best = std::max(best, mask_get(m, x + p.first.first, y + p.first.second) * p.second);
            }
            out.v[static_cast<size_t>(y) * m.w + x] = best;
        }
    }
    return out;
}

Mask mask_blur(const Mask &m, int radius) {
    Mask a = m;
    // Each pass averages along rows into b, then along columns back into a, which costs far less
    // than a full square window. The second pass turns the flat box into a smoother, tent-like
    // falloff.
    for (int pass = 0; pass < 2; pass++) {
        Mask b = mask_make(a.w, a.h);
        for (int y = 0; y < a.h; y++) {
            for (int x = 0; x < a.w; x++) {
                float s = 0;
                for (int k = -radius; k <= radius; k++) {
                    s += mask_get(a, x + k, y);
                }
                // The divisor is the full window width even at the border, where outside pixels
                // count as 0, so a mask that touches its edge fades there.
                b.v[static_cast<size_t>(y) * a.w + x] = s / (2 * radius + 1);
            }
        }
        for (int y = 0; y < a.h; y++) {
            for (int x = 0; x < a.w; x++) {
                float s = 0;
                for (int k = -radius; k <= radius; k++) {
                    s += mask_get(b, x, y + k);
                }
                a.v[static_cast<size_t>(y) * a.w + x] = s / (2 * radius + 1);
            }
        }
    }
    return a;
}

void canvas_fill_mask(Canvas &c, const Mask &m, int ox, int oy, const Paint &paint) {
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            float cov = m.v[static_cast<size_t>(y) * m.w + x];
            if (cov > 0) {
                // The paint receives canvas coordinates, not mask coordinates, so a gradient for
                // text is laid out in canvas pixels.
                canvas_blend(c, x + ox, y + oy, paint(x + ox + 0.5f, y + oy + 0.5f), cov);
            }
        }
    }
}

// ---------------------------------------------------------------- text

namespace {
// Owns the FreeType library and the opened faces until the program ends. The faces must be
// released first, because FT_Done_FreeType also destroys those still belonging to the library.
struct FontCache {
    FT_Library lib = nullptr;
    std::map<std::string, FT_Face> faces;
    ~FontCache() {
        for (auto &f : faces) {
            FT_Done_Face(f.second);
        }
        if (lib) {
            FT_Done_FreeType(lib);
        }
    }
};
FontCache font_cache;

// Returns a face that the cache owns, so callers must not release it. The size is set on every
// call because one face serves all sizes of its font; the result holds only until the next call
// for the same path. A font that fails to open isn't cached, so each attempt logs again.
FT_Face open_face(const char *path, float pixel_size) {
    if (!font_cache.lib && FT_Init_FreeType(&font_cache.lib) != 0) {
        fprintf(stderr, "mkdata: cannot start FreeType\n");
        return nullptr;
    }
    auto it = font_cache.faces.find(path);
    FT_Face face = nullptr;
    if (it == font_cache.faces.end()) {
        if (FT_New_Face(font_cache.lib, path, 0, &face) != 0) {
            fprintf(stderr, "mkdata: cannot open font %s\n", path);
            return nullptr;
        }
        font_cache.faces[path] = face;
    } else {
        face = it->second;
    }
    // FreeType takes sizes in 1/64 point, and at 72 dpi a point is one pixel: 13.5 pixels becomes
    // 864.
    FT_F26Dot6 size = static_cast<FT_F26Dot6>(std::lround(pixel_size * 64.0f));
    if (FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        return nullptr;
    }
    return face;
}
} // namespace

int text_glyph(const char *font_path, float pixel_size, int code, GlyphImage &out) {
    FT_Face face = open_face(font_path, pixel_size);
    if (!face) {
        return 0;
    }
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        return 0;
    }
    FT_GlyphSlot g = face->glyph;
    // The glyph slot is reused by the next load on this face, so the bitmap is copied out. Rows
    // are stepped by pitch, which may be larger than the width.
    out.mask = mask_make(static_cast<int>(g->bitmap.width), static_cast<int>(g->bitmap.rows));
    for (int y = 0; y < out.mask.h; y++) {
        for (int x = 0; x < out.mask.w; x++) {
            out.mask.v[static_cast<size_t>(y) * out.mask.w + x] =
                g->bitmap.buffer[y * g->bitmap.pitch + x] / 255.0f;
        }
    }
    out.left = g->bitmap_left;
    out.top = g->bitmap_top;
    out.advance = g->advance.x / 64.0f;
    return 1;
}

int text_metrics(const char *font_path, float pixel_size, float &ascender, float &descender) {
    FT_Face face = open_face(font_path, pixel_size);
    if (!face) {
        return 0;
    }
    ascender = face->size->metrics.ascender / 64.0f;
    // FreeType gives the descender as negative below the baseline, hence the sign change. On
    // failure neither output is written, so callers set them beforehand.
    descender = -face->size->metrics.descender / 64.0f;
    return 1;
}

float text_width(const char *font_path, float pixel_size, const std::string &text, float letter_spacing) {
    float pen = 0;
    GlyphImage g;
    for (size_t i = 0; i < text.size(); i++) {
        if (text_glyph(font_path, pixel_size, static_cast<unsigned char>(text[i]), g)) {
            // Spacing goes between glyphs, not after the last: three advances of 10 with spacing 2
            // make 34.
            pen += g.advance + (i + 1 < text.size() ? letter_spacing : 0.0f);
        }
    }
    return pen;
}

Mask text_line(const char *font_path, float pixel_size, const std::string &text, int &baseline, int pad,
               float letter_spacing) {
    float asc = 0, desc = 0;
    // The result isn't checked: if the font can't be opened, the metrics and width stay 0 and the
    // mask comes out empty, with just its padding.
    text_metrics(font_path, pixel_size, asc, desc);
    float width = text_width(font_path, pixel_size, text, letter_spacing);
    int w = static_cast<int>(std::ceil(width)) + 2 * pad;
    int h = static_cast<int>(std::ceil(asc + desc)) + 2 * pad;
    baseline = pad + static_cast<int>(std::ceil(asc));
    Mask m = mask_make(w, h);
    float pen = static_cast<float>(pad);
    GlyphImage g;
    for (char ch : text) {
        // Each byte is taken as one character code; the unsigned cast keeps bytes above 127 from
        // becoming negative.
        if (!text_glyph(font_path, pixel_size, static_cast<unsigned char>(ch), g)) {
            continue;
        }
        // Glyphs land on whole pixels, but pen keeps its fraction so rounding errors don't add up:
        // advances of 7.4 put the pen at 0, 7, 15 and 22.
        int ox = static_cast<int>(std::lround(pen)) + g.left;
        int oy = baseline - g.top;
        for (int y = 0; y < g.mask.h; y++) {
            for (int x = 0; x < g.mask.w; x++) {
                int tx = ox + x, ty = oy + y;
                if (tx >= 0 && ty >= 0 && tx < w && ty < h) {
                    float &dst = m.v[static_cast<size_t>(ty) * w + tx];
                    // Neighbouring glyphs can overlap, so coverage adds up to a limit of 1. Ink
                    // that reaches beyond the padding is dropped by the check above.
                    dst = std::min(1.0f, dst + g.mask.v[static_cast<size_t>(y) * g.mask.w + x]);
                }
            }
        }
        pen += g.advance + letter_spacing;
    }
    return m;
}

// All four bounds are inclusive. They start inverted, so x1 still being -1 at the end shows that
// nothing was found. Coverage of 0.02 or less is ignored, which for 8-bit glyph data means values
// up to 5.
int mask_bounds(const Mask &m, int &x0, int &y0, int &x1, int &y1) {
    x0 = m.w;
    y0 = m.h;
    x1 = -1;
    y1 = -1;
    for (int y = 0; y < m.h; y++) {
        for (int x = 0; x < m.w; x++) {
            if (m.v[static_cast<size_t>(y) * m.w + x] > 0.02f) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    return x1 >= 0;
}

void canvas_text(Canvas &c, const char *font_path, float pixel_size, const std::string &text, float cx,
                 float cy, const Paint &fill, const Rgba &outline, float outline_w, float letter_spacing) {
    int baseline = 0;
    // Room for the outline plus its soft rim, since mask_dilate can't grow past the mask.
    int pad = static_cast<int>(std::ceil(outline_w)) + 2;
    Mask m = text_line(font_path, pixel_size, text, baseline, pad, letter_spacing);
    int x0, y0, x1, y1;
    if (!mask_bounds(m, x0, y0, x1, y1)) {
        return;
    }
    // Centres the visible ink rather than the advance box; the + 1 turns the inclusive bound into
    // an outer edge. Ink in columns 4 to 13 with cx = 50 gives ox = 41, so it covers 45 to 55.
    int ox = static_cast<int>(std::lround(cx - (x0 + x1 + 1) * 0.5f));
    int oy = static_cast<int>(std::lround(cy - (y0 + y1 + 1) * 0.5f));
    if (outline_w > 0) {
        // The dilated mask keeps the size of m, so the same offset lines both up. It also covers
        // the letters' interior, so the fill has to come after it.
        canvas_fill_mask(c, mask_dilate(m, outline_w), ox, oy, paint_solid(outline));
    }
    canvas_fill_mask(c, m, ox, oy, fill);
}

// ---------------------------------------------------------------- output

static inline int to_byte(float v) {
    return static_cast<int>(std::lround(clamp01(v) * 255.0f));
}

static inline uint32_t pack(int r, int g, int b) {
    return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

static BITMAP *make_picture(int w, int h) {
    BITMAP *b = create_bitmap_ex(32, w, h);
    if (!b) {
        fprintf(stderr, "mkdata: cannot make a %d x %d picture\n", w, h);
    }
    return b;
}

// Writes the pixel straight into the bitmap's row with no bounds or depth check, so b must be
// 32-bit and the point inside it.
static void put(BITMAP *b, int x, int y, uint32_t v) {
    reinterpret_cast<uint32_t *>(b->line[y])[x] = v;
}

BITMAP *canvas_to_sprite(const Canvas &c, const Rgba &matte, float cut) {
    BITMAP *b = make_picture(c.w, c.h);
    if (!b) {
        return nullptr;
    }
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            const float *p = &c.px[(static_cast<size_t>(y) * c.w + x) * 4];
            float a = p[3];
            if (a < cut) {
                put(b, x, y, 0xFF00FF);
                continue;
            }
            float k = 1.0f - a;
            // The canvas is already premultiplied, so only the matte needs weighting: white at
            // alpha 0.4 over a black matte gives 0.4, or 102.
            uint32_t v =
                pack(to_byte(p[0] + matte.r * k), to_byte(p[1] + matte.g * k), to_byte(p[2] + matte.b * k));
            if (v == 0xFF00FF) {
                v = 0xFE00FE; // a drawn pixel must never read as transparent
            }
            put(b, x, y, v);
        }
    }
    return b;
}

BITMAP *canvas_to_strength(const Canvas &c) {
    BITMAP *b = make_picture(c.w, c.h);
    if (!b) {
        return nullptr;
    }
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            // Reads the premultiplied red as it stands, which is the same as composing it over
            // black.
            int v = to_byte(c.px[(static_cast<size_t>(y) * c.w + x) * 4]);
            put(b, x, y, pack(v, v, v));
        }
    }
    return b;
}

BITMAP *canvas_to_opaque(const Canvas &c, const Rgba &background) {
    BITMAP *b = make_picture(c.w, c.h);
    if (!b) {
        return nullptr;
    }
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            const float *p = &c.px[(static_cast<size_t>(y) * c.w + x) * 4];
            float k = 1.0f - p[3];
            put(b, x, y,
                pack(to_byte(p[0] + background.r * k), to_byte(p[1] + background.g * k),
                     to_byte(p[2] + background.b * k)));
        }
    }
    return b;
}

static void put_le(std::vector<uint8_t> &out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

int save_bmp32(const std::string &path, BITMAP *bmp) {
    if (!bmp || bitmap_color_depth(bmp) != 32) {
        return 0;
    }
    // Four bytes per pixel already meet BMP's rule that rows are multiples of 4 bytes, so no
    // padding is added.
    const uint32_t image = static_cast<uint32_t>(bmp->w) * bmp->h * 4;
    std::vector<uint8_t> out;
    out.reserve(54 + image);
    out.push_back('B');
    out.push_back('M');
    put_le(out, 54 + image, 4); // file size
    put_le(out, 0, 4);          // reserved
    put_le(out, 54, 4);         // offset of the pixels
    put_le(out, 40, 4);         // BITMAPINFOHEADER
    put_le(out, static_cast<uint32_t>(bmp->w), 4);
    put_le(out, static_cast<uint32_t>(bmp->h), 4); // positive: rows stored bottom-up
    put_le(out, 1, 2);                             // planes
    put_le(out, 32, 2);                            // bits per pixel
    put_le(out, 0, 4);                             // BI_RGB
    put_le(out, image, 4);
    // BMP counts pixels per metre: 72 / 0.0254 is about 2835.
    put_le(out, 2835, 4); // 72 dpi
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    for (int y = bmp->h - 1; y >= 0; y--) {
        const uint32_t *row = reinterpret_cast<const uint32_t *>(bmp->line[y]);
        for (int x = 0; x < bmp->w; x++) {
            put_le(out, row[x] & 0xFFFFFF, 4); // blue, green, red, 0
        }
    }
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    size_t written = fwrite(out.data(), 1, out.size(), f);
    // fclose stands first so the file is closed even after a short write; its result counts
    // because buffered data may only fail to reach the disk at that point.
    int ok = (fclose(f) == 0) && written == out.size();
    return ok;
}

int write_picture(const std::string &out_dir, const std::string &relative, BITMAP *bmp) {
    if (!bmp) {
        fprintf(stderr, "mkdata: no picture for %s\n", relative.c_str());
        return 0;
    }
    mkdata_make_dirs(out_dir, relative);
    int ok = save_bmp32(out_dir + "/" + relative, bmp);
    // Released whether or not the save worked, so the caller must not use or destroy bmp after
    // this call.
    destroy_bitmap(bmp);
    if (!ok) {
        fprintf(stderr, "mkdata: cannot write %s\n", relative.c_str());
    }
    return ok;
}

int write_bytes(const std::string &out_dir, const std::string &relative, const std::vector<uint8_t> &bytes) {
    mkdata_make_dirs(out_dir, relative);
    std::string path = out_dir + "/" + relative;
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "mkdata: cannot write %s\n", relative.c_str());
        return 0;
    }
    size_t written = fwrite(bytes.data(), 1, bytes.size(), f);
    // An empty vector counts as success and leaves an empty file, as 0 bytes written equals its
    // size.
    int ok = (fclose(f) == 0) && written == bytes.size();
    if (!ok) {
        fprintf(stderr, "mkdata: cannot write %s\n", relative.c_str());
    }
    return ok;
}
