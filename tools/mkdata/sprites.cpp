// Default data: the ball, bullet, particle and pointer sprites in the four size classes, the two
// particle colour ramps and the explosive-brick animation strips.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"
#include "tools/mkdata/sprites.h"

const int SIZE_CLASS_WIDTH[5] = {0, 640, 800, 1024, 1280};
const int SIZE_CLASS_CELL_H[5] = {0, 20, 25, 32, 40};

int size_scaled(int size_class, float length_1280, int min) {
    int v = static_cast<int>(std::lround(length_1280 * SIZE_CLASS_WIDTH[size_class] / 1280.0f));
    return v < min ? min : v;
}

// ---------------------------------------------------------------- balls

// Ball diameters: about W / 64.
static const int BALL_SIZE[5] = {0, 10, 13, 16, 20};

static BITMAP *draw_ball(int look, int d) {
    Canvas c = canvas_make(d, d);
    float r = d * 0.5f;
    float cx = r, cy = r;
    float rr = r - 0.15f;
    if (look == 0) {
        // Polished steel with a cool tint: bright on dark boards, outlined on light ones.
        canvas_sphere(c, cx, cy, rr, rgb_hex(0xE4ECFA), 1.0f);
        return canvas_to_sprite(c, rgb_hex(0x1A2232));
    }
    if (look == 1) {
        // A ball of fire: a ring of flame tongues round a white-hot core set off-centre towards
        // the light, burning out to red.
        Sdf corona = [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx);
            // Taller tongues on top, where flames rise.
            float tongue = 0.5f + 0.5f * std::sin(a * 6.0f + 0.8f);
            float up = 0.55f - 0.45f * std::sin(a);
            return std::hypot(x - cx, y - cy) - rr * (0.86f + 0.14f * tongue * up);
        };
        canvas_fill(c, corona,
                    paint_radial_stops(
                        cx, cy, rr,
                        {{0.7f, rgb_hex(0xFFC040)}, {0.9f, rgb_hex(0xFF7018)}, {1.0f, rgb_hex(0xD03800)}}));
        rr *= 0.86f;
        canvas_fill(c, sdf_circle(cx, cy, rr),
                    paint_radial_stops(cx - r * 0.25f, cy - r * 0.3f, r * 1.3f,
                                       {{0.0f, rgb_hex(0xFFFFE8)},
                                        {0.22f, rgb_hex(0xFFF080)},
                                        {0.5f, rgb_hex(0xFFA020)},
                                        {0.85f, rgb_hex(0xF04A08)},
                                        {1.0f, rgb_hex(0xC02800)}}));
        // Flickering tongues: brighter bands swirling round the core.
        Sdf swirl = [=](float x, float y) {
            float a = std::atan2(y - cy, x - cx);
            float q = std::hypot(x - cx, y - cy) / r;
            return std::fabs(std::sin(a * 3.0f + q * 4.0f)) * 1.4f - 0.55f + (q > 0.9f ? 4.0f : 0.0f);
        };
        canvas_fill(c, sdf_intersect(swirl, sdf_circle(cx, cy, rr * 0.86f)),
                    paint_solid(rgb_hex(0xFFE070, 0.35f)));
        canvas_fill(c, sdf_circle(cx - r * 0.32f, cy - r * 0.36f, r * 0.22f),
                    paint_solid(rgb_hex(0xFFFFFF, 0.85f)));
        return canvas_to_sprite(c, rgb_hex(0x5A0C00));
    }
    // Ice: a frosted crystal sphere, pale cyan with facet glints.
    canvas_fill(c, sdf_circle(cx, cy, rr),
                paint_radial_stops(cx - r * 0.3f, cy - r * 0.35f, r * 1.5f,
                                   {{0.0f, rgb_hex(0xFFFFFF)},
                                    {0.3f, rgb_hex(0xC8F4FF)},
                                    {0.65f, rgb_hex(0x6CC8F4)},
                                    {1.0f, rgb_hex(0x2060B0)}}));
    Sdf inside = sdf_circle(cx, cy, rr * 0.92f);
    float w = std::max(0.35f, r * 0.07f);
    Sdf facets =
        sdf_union(sdf_union(sdf_segment(cx - r * 0.7f, cy + r * 0.1f, cx + r * 0.2f, cy - r * 0.75f, w),
                            sdf_segment(cx - r * 0.2f, cy + r * 0.75f, cx + r * 0.75f, cy - r * 0.1f, w)),
                  sdf_segment(cx - r * 0.6f, cy - r * 0.45f, cx + r * 0.55f, cy + r * 0.6f, w));
    canvas_fill(c, sdf_intersect(facets, inside), paint_solid(rgb_hex(0xFFFFFF, 0.45f)));
    canvas_fill(c, sdf_circle(cx - r * 0.34f, cy - r * 0.38f, r * 0.2f),
                paint_solid(rgb_hex(0xFFFFFF, 0.95f)));
    return canvas_to_sprite(c, rgb_hex(0x0C2850));
}

// ---------------------------------------------------------------- bullets

// A glowing bolt along its length axis: bright core, coloured body, soft halo. head 1 puts the
// blunt bright end at the far end of the axis (the direction of flight).
static void draw_bolt(Canvas &c, bool vertical, int head_at_end, const Rgba &halo, const Rgba &body,
                      const Rgba &core) {
    float len = vertical ? c.h : c.w;
    float thick = vertical ? c.w : c.h;
    float mid = thick * 0.5f;
    auto seg = [&](float a, float b, float hw) {
        return vertical ? sdf_segment(mid, a, mid, b, hw) : sdf_segment(a, mid, b, mid, hw);
    };
    float e0 = thick * 0.5f, e1 = len - thick * 0.5f;
    canvas_glow(c, seg(e0, e1, thick * 0.18f), halo, thick * 0.34f);
    // The body tapers from the head to the tail.
    float head = head_at_end ? e1 : e0;
    float tail = head_at_end ? e0 : e1;
    Sdf taper = [=](float x, float y) {
        float along = vertical ? y : x;
        float across = std::fabs((vertical ? x : y) - mid);
        float t = clamp01((along - tail) / (head - tail));
        float hw = thick * (0.16f + 0.24f * t);
        float ends = std::max(std::min(head, tail) - along, along - std::max(head, tail));
        return std::max(across - hw, ends);
    };
    canvas_fill(c, taper, paint_solid(body));
    canvas_fill(c,
                seg(head_at_end ? e1 - len * 0.55f : e0, head_at_end ? e1 : e0 + len * 0.55f, thick * 0.12f),
                paint_solid(core));
}

static BITMAP *draw_bullet(int kind, int sc) {
    if (kind == 0) {
        // The bat's laser: a red energy bolt with a white-hot core, pointing up.
        Canvas c = canvas_make(size_scaled(sc, 8, 4), size_scaled(sc, 24, 10));
        draw_bolt(c, true, 0, rgb_hex(0xFF2040, 0.9f), rgb_hex(0xFF5060), rgb_hex(0xFFF4F4));
        return canvas_to_sprite(c, rgb_hex(0x600010), 0.28f);
    }
    if (kind == 1) {
        // A rain drop: clear blue water with a highlight, round end down (it falls).
        int w = size_scaled(sc, 10, 5), h = size_scaled(sc, 16, 8);
        Canvas c = canvas_make(w, h);
        float r = w * 0.5f - 0.4f;
        float cx = w * 0.5f, cy = h - r - 0.4f;
        Sdf drop =
            sdf_union(sdf_circle(cx, cy, r),
                      sdf_polygon({cx, 0.3f, cx + r * 0.86f, cy - r * 0.5f, cx - r * 0.86f, cy - r * 0.5f}));
        canvas_fill(c, drop,
                    paint_linear_stops(
                        0, 0, 0, static_cast<float>(h),
                        {{0.0f, rgb_hex(0xC8F0FF)}, {0.55f, rgb_hex(0x50B4F8)}, {1.0f, rgb_hex(0x1C60D0)}}));
        canvas_fill(c, sdf_ellipse(cx - r * 0.35f, cy - r * 0.15f, r * 0.22f, r * 0.42f),
                    paint_solid(rgb_hex(0xFFFFFF, 0.85f)));
        return canvas_to_sprite(c, rgb_hex(0x0C2A60));
    }
    // Shots of the XFIRE and YFIRE bricks: fire comets, a hot round head in the direction of
    // flight and a tail that tapers and reddens behind it.
    bool vertical = kind >= 4;
    int along = size_scaled(sc, 24, 10), across = size_scaled(sc, 8, 4);
    Canvas c = vertical ? canvas_make(across, along) : canvas_make(along, across);
    bool forward = kind == 3 || kind == 5; // right and down fly towards the far end
    float len = static_cast<float>(along), mid = across * 0.5f;
    float hr = across * 0.5f - 0.3f;
    float head = forward ? len - hr - 0.3f : hr + 0.3f;
    float tail = forward ? 0.4f : len - 0.4f;
    auto at = [&](float a, float b) { return vertical ? std::make_pair(b, a) : std::make_pair(a, b); };
    Sdf comet = [=](float x, float y) {
        float u = vertical ? y : x, v = (vertical ? x : y) - mid;
        float t = clamp01((u - tail) / (head - tail)); // 0 at the tail tip, 1 at the head
        float body = std::fabs(v) - hr * (0.15f + 0.85f * t);
        float ends = (u - tail) * (head > tail ? -1.0f : 1.0f);
        float d = std::max(body, ends);
        auto h = at(head, mid);
        return std::min(d, std::hypot(x - h.first, y - h.second) - hr);
    };
    auto h0 = at(head, mid), t0 = at(tail, mid);
    canvas_fill(c, comet,
                paint_linear_stops(h0.first, h0.second, t0.first, t0.second,
                                   {{0.0f, rgb_hex(0xFFFFE8)},
                                    {0.25f, rgb_hex(0xFFD040)},
                                    {0.6f, rgb_hex(0xFF8018)},
                                    {1.0f, rgb_hex(0xD03008)}}));
    canvas_fill(c, sdf_circle(h0.first, h0.second, hr * 0.5f), paint_solid(rgb_hex(0xFFFFFF)));
    return canvas_to_sprite(c, rgb_hex(0x602000), 0.28f);
}

// ---------------------------------------------------------------- particles (strength pictures)

// Small pictures put the centre between pixels; lifting the strongest pixel to full strength
// keeps a particle's brightest point at its colour exactly.
static BITMAP *full_strength(Canvas &c) {
    float top = 0;
    for (size_t i = 0; i < c.px.size(); i += 4) {
        top = std::max(top, c.px[i]);
    }
    if (top > 0) {
        for (float &v : c.px) {
            v = std::min(1.0f, v / top);
        }
    }
    return canvas_to_strength(c);
}

static BITMAP *draw_particle(int kind, int sc) {
    if (kind == 0) {
        // The common spark: a hot dot with a soft halo.
        int s = size_scaled(sc, 16, 5);
        Canvas c = canvas_make(s, s);
        float r = s * 0.5f;
        canvas_glow(c, sdf_circle(r, r, r * 0.3f), rgb_hex(0xFFFFFF, 0.7f), r * 0.7f);
        canvas_fill(c, sdf_circle(r, r, r * 0.42f), paint_solid(rgb_hex(0xFFFFFF)));
        return full_strength(c);
    }
    if (kind == 1) {
        // The spray of a caught item: a small soft droplet.
        int s = size_scaled(sc, 10, 4);
        Canvas c = canvas_make(s, s);
        float r = s * 0.5f;
        canvas_fill(
            c, sdf_circle(r, r, r * 0.8f),
            paint_radial_stops(
                r, r, r, {{0.0f, rgb_hex(0xFFFFFF)}, {0.4f, rgb_hex(0xFFFFFF)}, {1.0f, rgb_hex(0x505050)}}));
        return full_strength(c);
    }
    if (kind == 2) {
        // The burst of an appearing item: a five-pointed star with a glow.
        int s = size_scaled(sc, 24, 8);
        Canvas c = canvas_make(s, s);
        float r = s * 0.5f;
        Sdf star = sdf_star(r, r + r * 0.06f, r * 0.86f, r * 0.38f, 5);
        canvas_glow(c, star, rgb_hex(0xFFFFFF, 0.35f), r * 0.25f);
        canvas_fill(c, star,
                    paint_radial_stops(
                        r, r, r * 0.9f,
                        {{0.0f, rgb_hex(0xFFFFFF)}, {0.45f, rgb_hex(0xFFFFFF)}, {1.0f, rgb_hex(0xB0B0B0)}}));
        return full_strength(c);
    }
    // The ice sparkle: a four-rayed twinkle.
    int s = size_scaled(sc, 20, 6);
    Canvas c = canvas_make(s, s);
    float r = s * 0.5f;
    float w = std::max(0.45f, s * 0.05f);
    Sdf cross = sdf_union(sdf_segment(r, 0.6f, r, s - 0.6f, w), sdf_segment(0.6f, r, s - 0.6f, r, w));
    Sdf diag = sdf_union(sdf_segment(r - r * 0.45f, r - r * 0.45f, r + r * 0.45f, r + r * 0.45f, w * 0.7f),
                         sdf_segment(r - r * 0.45f, r + r * 0.45f, r + r * 0.45f, r - r * 0.45f, w * 0.7f));
    canvas_glow(c, sdf_circle(r, r, r * 0.12f), rgb_hex(0xFFFFFF, 0.6f), r * 0.55f);
    canvas_fill(c, diag, paint_radial(r, r, r * 0.5f, rgb_hex(0xC0C0C0), rgb_hex(0x202020)));
    canvas_fill(c, cross, paint_radial(r, r, r, rgb_hex(0xFFFFFF), rgb_hex(0x303030)));
    canvas_fill(c, sdf_circle(r, r, std::max(0.9f, r * 0.16f)), paint_solid(rgb_hex(0xFFFFFF)));
    return full_strength(c);
}

// ---------------------------------------------------------------- pointer

static BITMAP *draw_cursor(int sc) {
    // The tip is the top-left pixel: the selector uses this picture with its focus there.
    int s = size_scaled(sc, 32, 14);
    float k = s / 32.0f;
    Canvas c = canvas_make(s, s);
    std::vector<float> arrow = {0.0f,  0.0f,  0.0f,  24.5f, 6.2f,  19.3f, 10.4f,
                                28.6f, 15.0f, 26.6f, 10.9f, 17.6f, 18.6f, 17.6f};
    for (float &v : arrow) {
        v = v * k + 0.5f * k;
    }
    Sdf shape = sdf_polygon(arrow);
    float outline = std::max(0.8f, 1.3f * k);
    canvas_fill(c, sdf_grow(shape, outline), paint_solid(rgb_hex(0x10182C)));
    canvas_fill(c, shape,
                paint_linear_stops(
                    0, 0, 10 * k, 26 * k,
                    {{0.0f, rgb_hex(0xFFFFFF)}, {0.6f, rgb_hex(0xE8F2FF)}, {1.0f, rgb_hex(0xA8C4E8)}}));
    return canvas_to_sprite(c, rgb_hex(0x10182C), 0.4f);
}

// ---------------------------------------------------------------- colour ramps

// 256 entries of red, green, blue bytes (0..255); the entry is the particle's remaining life,
// so 255 is a fresh particle and 0 one about to vanish.
static std::vector<uint8_t> make_ramp(const std::vector<std::pair<float, Rgba>> &stops) {
    Paint p = paint_linear_stops(0, 0, 255, 0, stops);
    std::vector<uint8_t> out;
    for (int i = 0; i < 256; i++) {
        Rgba c = p(static_cast<float>(i), 0);
        out.push_back(static_cast<uint8_t>(std::lround(clamp01(c.r) * 255)));
        out.push_back(static_cast<uint8_t>(std::lround(clamp01(c.g) * 255)));
        out.push_back(static_cast<uint8_t>(std::lround(clamp01(c.b) * 255)));
    }
    return out;
}

// ---------------------------------------------------------------- explosive brick

// One frame of the explosive brick: a dark crimson brick with its own bevel and a pulsing ember
// core with crackling rays. Twenty frames loop seamlessly.
static void draw_explosive_frame(Canvas &c, int ox, int fw, int fh, int frame) {
    float ph = frame / 20.0f * 2.0f * static_cast<float>(M_PI);
    float pulse = 0.5f + 0.5f * std::cos(ph);
    float x0 = static_cast<float>(ox);
    float x1 = x0 + fw;
    float cx = x0 + fw * 0.5f, cy = fh * 0.5f;
    canvas_fill(c, sdf_box(x0, 0, x1, static_cast<float>(fh)),
                paint_linear_stops(
                    0, 0, 0, static_cast<float>(fh),
                    {{0.0f, rgb_hex(0xB02418)}, {0.5f, rgb_hex(0x801008)}, {1.0f, rgb_hex(0x500804)}}));
    // Hazard stripes, faint, across the brick.
    float period = fh * 0.5f;
    Sdf stripes = [=](float x, float y) {
        float u = std::fmod(x - x0 + y + 1000.0f * period, period);
        return std::fabs(u - period * 0.5f) - period * 0.18f;
    };
    canvas_fill(c, sdf_intersect(stripes, sdf_box(x0, 0, x1, static_cast<float>(fh))),
                paint_solid(rgb_hex(0x200000, 0.28f)));
    // Bevel: light top and left, dark bottom and right.
    float b = std::max(1.0f, fh / 12.0f);
    canvas_fill(c, sdf_box(x0, 0, x1, b), paint_solid(rgb_hex(0xFF9070, 0.55f)));
    canvas_fill(c, sdf_box(x0, b, x0 + b, static_cast<float>(fh)), paint_solid(rgb_hex(0xFF9070, 0.4f)));
    canvas_fill(c, sdf_box(x0 + b, fh - b, x1, static_cast<float>(fh)), paint_solid(rgb_hex(0x200000, 0.6f)));
    canvas_fill(c, sdf_box(x1 - b, 0, x1, fh - b), paint_solid(rgb_hex(0x200000, 0.5f)));
    // The core: glow, rays that turn slowly, and a hot centre.
    float rc = fh * (0.2f + 0.05f * pulse);
    Sdf clip = sdf_box(x0 + b, b, x1 - b, fh - b);
    canvas_fill(
        c, sdf_intersect(sdf_circle(cx, cy, fh * 0.48f), clip),
        paint_radial(cx, cy, fh * 0.48f, rgb_hex(0xFF6010, 0.35f + 0.4f * pulse), rgb_hex(0xFF2000, 0.0f)));
    float turn = frame / 20.0f * static_cast<float>(M_PI) / 2.0f;
    Sdf rays = sdf_star(cx, cy, fh * (0.36f + 0.08f * pulse), rc * 0.55f, 8, turn);
    canvas_fill(c, sdf_intersect(rays, clip),
                paint_radial(cx, cy, fh * 0.42f, rgb_hex(0xFFF0A0), rgb_hex(0xFF6010, 0.5f)));
    canvas_fill(c, sdf_circle(cx, cy, rc), paint_radial(cx, cy, rc, rgb_hex(0xFFFFF0), rgb_hex(0xFFB030)));
}

static BITMAP *draw_explosive_strip(int sc) {
    static const int frame_w[5] = {0, 32, 40, 52, 64};
    int fw = frame_w[sc], fh = SIZE_CLASS_CELL_H[sc];
    Canvas c = canvas_make(fw * 20, fh);
    for (int f = 0; f < 20; f++) {
        // Each frame on its own small canvas: a fill visits every pixel of its canvas.
        Canvas frame = canvas_make(fw, fh);
        draw_explosive_frame(frame, 0, fw, fh, f);
        canvas_draw(c, frame, f * fw, 0);
    }
    return canvas_to_opaque(c, rgb_hex(0x500804));
}

// ---------------------------------------------------------------- generator

static int make_sprites(const std::string &out) {
    int ok = 1;
    char name[64];
    for (int sc = 1; sc <= 4; sc++) {
        for (int look = 0; look < 3; look++) {
            snprintf(name, sizeof name, "gfx/ball_%d%d.bmp", look + 1, sc);
            ok &= write_picture(out, name, draw_ball(look, BALL_SIZE[sc]));
        }
        for (int kind = 0; kind < 6; kind++) {
            snprintf(name, sizeof name, "gfx/bullet_%d%d.bmp", kind + 1, sc);
            ok &= write_picture(out, name, draw_bullet(kind, sc));
        }
        for (int kind = 0; kind < 4; kind++) {
            snprintf(name, sizeof name, "gfx/particle_%d%d.bmp", kind + 1, sc);
            ok &= write_picture(out, name, draw_particle(kind, sc));
        }
        snprintf(name, sizeof name, "gfx/cursor_%d.bmp", sc);
        ok &= write_picture(out, name, draw_cursor(sc));
        snprintf(name, sizeof name, "Gfx/explode_brick%d.bmp", sc);
        ok &= write_picture(out, name, draw_explosive_strip(sc));
    }
    // Fire: white-hot when fresh, through yellow and orange to a dull red ember.
    ok &= write_bytes(out, "gfx/fireball_ramp.pal",
                      make_ramp({{0.0f, rgb_hex(0x300000)},
                                 {0.25f, rgb_hex(0xA01800)},
                                 {0.5f, rgb_hex(0xFF6000)},
                                 {0.75f, rgb_hex(0xFFB828)},
                                 {1.0f, rgb_hex(0xFFFFD8)}}));
    // Ice and sparkle: white, then cyan, deepening to blue and violet as it fades.
    ok &= write_bytes(out, "gfx/collect_ramp.pal",
                      make_ramp({{0.0f, rgb_hex(0x281060)},
                                 {0.3f, rgb_hex(0x2850D8)},
                                 {0.6f, rgb_hex(0x48B8FF)},
                                 {0.85f, rgb_hex(0xB8F0FF)},
                                 {1.0f, rgb_hex(0xFFFFFF)}}));
    return ok;
}
MKDATA_GENERATOR("sprites", make_sprites);
