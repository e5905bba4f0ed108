// Shading and blending of 32-bit 0xRRGGBB pictures: rectangles changed in place, two blits.
#include <allegro.h>

#include "saf/saf_local.h"

namespace {
// Changes 32-bit pictures pixel by pixel, either shading a rectangle in place or blending one
// picture onto another. The shading calls differ only in the signs they hand to shift_rect, which
// limits the corners before touching a row. Both blits first pass through clip_blit, which
// rewrites their coordinates by reference, so the loops after it use the trimmed values and need
// no bounds tests of their own.
constexpr uint32_t MAGENTA = 0xFF00FF;

// Limits the corners to the picture; false when nothing is left.
bool limit_rect(BITMAP *bmp, int &x1, int &y1, int &x2, int &y2) {
    auto limit = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
    x1 = limit(x1, bmp->w - 1);
    x2 = limit(x2, bmp->w - 1);
    y1 = limit(y1, bmp->h - 1);
    y2 = limit(y2, bmp->h - 1);
    // Corners are inclusive. The size tests matter because an empty picture can still end up with
    // both corners at 0.
    return x1 <= x2 && y1 <= y2 && bmp->w > 0 && bmp->h > 0;
}

inline int clamp_channel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Adds dr, dg, db to every pixel of the rectangle, each channel limited to 0 to 255.
void shift_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int dr, int dg, int db) {
    if (!bmp || bitmap_color_depth(bmp) != 32 || !limit_rect(bmp, x1, y1, x2, y2)) {
        return;
    }
    for (int y = y1; y <= y2; y++) {
        uint32_t *row = pixel_row(bmp, y);
        for (int x = x1; x <= x2; x++) {
            uint32_t p = row[x];
            // Limiting comes before packing, since 250 + 10 = 260 would otherwise carry into the
            // channel above.
            int r = clamp_channel(int((p >> 16) & 0xFF) + dr);
            int g = clamp_channel(int((p >> 8) & 0xFF) + dg);
            int b = clamp_channel(int(p & 0xFF) + db);
            row[x] = uint32_t(r << 16 | g << 8 | b);
        }
    }
}

// The blits' clipping against dest; the source block is also kept inside the source.
bool clip_blit(BITMAP *src, BITMAP *dst, int &sx, int &sy, int &dx, int &dy, int &w, int &h, int alpha) {
    // Equal depths here and the 32-bit test on dst at the end together guarantee that both
    // pictures are 32-bit.
    if (!src || !dst || alpha <= 0 || bitmap_color_depth(src) != bitmap_color_depth(dst)) {
        return false;
    }
    // What hangs over the left edge is skipped in the source too: dx -5, sx 0, w 20 become dx 0,
    // sx 5, w 15.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    // A dx beyond the right edge makes w zero or negative, which the final test rejects.
    if (dx + w >= dst->w) {
        w = dst->w - dx;
    }
    if (dy + h >= dst->h) {
        h = dst->h - dy;
    }
    // Reads never leave the source picture.
    if (sx < 0 || sy < 0) {
        return false;
    }
    if (sx + w > src->w) {
        w = src->w - sx;
    }
    if (sy + h > src->h) {
        h = src->h - sy;
    }
    return w > 0 && h > 0 && bitmap_color_depth(dst) == 32;
}
} // namespace

void brighten_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount) {
    shift_rect(bmp, x1, y1, x2, y2, amount, amount, amount);
}

void darken_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount) {
    shift_rect(bmp, x1, y1, x2, y2, -amount, -amount, -amount);
}

void warm_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount) {
    // Red and green rise while blue falls: grey 100, 100, 100 with amount 20 becomes 120, 120, 80.
    shift_rect(bmp, x1, y1, x2, y2, amount, amount, -amount);
}

void trans_masked_blit(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h, int alpha) {
    if (!clip_blit(src, dst, sx, sy, dx, dy, w, h, alpha)) {
        return;
    }
    // The blend below divides by 256, so at 255 it would not quite reach the source: 255 over 0
    // gives 254. Full opacity is therefore a plain masked copy.
    if (alpha >= 255) {
        masked_blit(src, dst, sx, sy, dx, dy, w, h);
        return;
    }
    acquire_bitmap(dst);
    const uint32_t a = uint32_t(alpha);
    for (int y = 0; y < h; y++) {
        const uint32_t *s_row = pixel_row(src, sy + y) + sx;
        uint32_t *d_row = pixel_row(dst, dy + y) + dx;
        if (alpha == 127 || alpha == 128) {
            for (int x = 0; x < w; x++) {
                uint32_t s = s_row[x] & 0xFFFFFF;
                if (s == MAGENTA) {
                    continue;
                }
                uint32_t d = d_row[x] & 0xFFFFFF;
                // Averages all three channels at once. Clearing each low bit keeps the shift from
                // leaking into the channel below, and the last term restores the 1 lost when both
                // are odd: 5 and 7 give 2 + 3 + 1 = 6.
                d_row[x] = ((s & 0xFEFEFE) >> 1) + ((d & 0xFEFEFE) >> 1) + (s & d & 0x010101);
            }
            continue;
        }
        for (int x = 0; x < w; x++) {
            uint32_t s = s_row[x] & 0xFFFFFF;
            if (s == MAGENTA) {
                continue;
            }
            uint32_t d = d_row[x];
            // Red and blue together, then green: the products of each stay apart in 32 bits.
            uint32_t rb = ((((s & 0xFF00FF) - (d & 0xFF00FF)) * a >> 8) + (d & 0xFF00FF)) & 0xFF00FF;
            // The unsigned difference wraps when the source is darker, and the final mask drops
            // the wrapped high bits: 0 over 100 at alpha 64 still gives 75.
            uint32_t g = ((((s & 0xFF00) - (d & 0xFF00)) * a >> 8) + (d & 0xFF00)) & 0xFF00;
            d_row[x] = rb | g;
        }
    }
    release_bitmap(dst);
}

void tinted_blit(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h, int alpha,
                 int colour) {
    if (!clip_blit(src, dst, sx, sy, dx, dy, w, h, alpha)) {
        return;
    }
    const int cr = (colour >> 16) & 0xFF;
    const int cg = (colour >> 8) & 0xFF;
    const int cb = colour & 0xFF;
    acquire_bitmap(dst);
    for (int y = 0; y < h; y++) {
        const uint32_t *s_row = pixel_row(src, sy + y) + sx;
        uint32_t *d_row = pixel_row(dst, dy + y) + dx;
        for (int x = 0; x < w; x++) {
            uint32_t s = s_row[x];
            // Skipping leaves the pixel exactly as it was; going through the formula with k = 255
            // could still lower it, for example 100 to 99 under a colour channel of 0.
            if (s == 0) {
                continue;
            }
            // The source's low byte is the coverage and k the share of dst that stays: coverage
            // 255 at alpha 128 gives k = 127, at alpha 255 gives 0, the pure colour.
            int k = 255 - int((s & 0xFF) * uint32_t(alpha)) / 255;
            uint32_t d = d_row[x];
            // An arithmetic shift rounds toward minus infinity, as the rule asks.
            int r = cr + (((int((d >> 16) & 0xFF) - cr) * k) >> 8);
            int g = cg + (((int((d >> 8) & 0xFF) - cg) * k) >> 8);
            int b = cb + (((int(d & 0xFF) - cb) * k) >> 8);
            d_row[x] = uint32_t(r << 16 | g << 8 | b);
        }
    }
    release_bitmap(dst);
}
