// resize_bitmap: 32-bit pictures halved by 2 x 2 averages, copied, or scaled bilinearly.
#include <allegro.h>
#include <emmintrin.h>

#include "saf/saf_local.h"

namespace {
// A pixel's blue, green, red and top bytes as four 32-bit lanes.
inline __m128i channel_lanes(uint32_t p) {
    // Interleaving with zero widens bytes to 16 and then 32 bits: 0x00204060 becomes the lanes
    // 0x60, 0x40, 0x20, 0.
    const __m128i zero = _mm_setzero_si128();
    __m128i v = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero);
    return _mm_unpacklo_epi16(v, zero);
}

// Column sources of the bilinear path, the same for every row; grown once, then reused.
struct ColumnSource {
    // The two neighbouring source columns; fx is the weight of x1, and x0 gets the remainder.
    int x0, x1;
    double fx;
};
// Shared by all calls, so resize_bitmap must not run on two threads at once.
std::vector<ColumnSource> columns;
} // namespace

// Chooses between three paths by the requested size, not by dst's size. Bad sizes and other colour
// depths leave dst untouched.
void resize_bitmap(BITMAP *src, BITMAP *dst, int new_w, int new_h) {
    if (!src || !dst || new_w <= 0 || new_h <= 0 || bitmap_color_depth(src) != 32 ||
        bitmap_color_depth(dst) != 32) {
        return;
    }
    const int w = src->w;
    const int h = src->h;
    // Only what lands inside dst is written.
    const int out_w = new_w < dst->w ? new_w : dst->w;
    const int out_h = new_h < dst->h ? new_h : dst->h;
    // The halves are rounded down, so an odd last column or row is left out and 2 * x + 1 stays
    // inside src: a width of 5 gives 2 and reads columns 0 to 3.
    if (new_w == w / 2 && new_h == h / 2) {
        for (int y = 0; y < out_h; y++) {
            const uint32_t *s0 = pixel_row(src, 2 * y);
            const uint32_t *s1 = pixel_row(src, 2 * y + 1);
            uint32_t *out = pixel_row(dst, y);
            for (int x = 0; x < out_w; x++) {
                uint32_t p0 = s0[2 * x], p1 = s0[2 * x + 1], p2 = s1[2 * x], p3 = s1[2 * x + 1];
                // Averages round down: 255, 255, 255 and 254 sum to 1019 and give 254.
                uint32_t r =
                    (((p0 >> 16) & 0xFF) + ((p1 >> 16) & 0xFF) + ((p2 >> 16) & 0xFF) + ((p3 >> 16) & 0xFF)) >>
                    2;
                uint32_t g =
                    (((p0 >> 8) & 0xFF) + ((p1 >> 8) & 0xFF) + ((p2 >> 8) & 0xFF) + ((p3 >> 8) & 0xFF)) >> 2;
                uint32_t b = ((p0 & 0xFF) + (p1 & 0xFF) + (p2 & 0xFF) + (p3 & 0xFF)) >> 2;
                out[x] = r << 16 | g << 8 | b;
            }
        }
        return;
    }
    // The only path that keeps the pixels' top byte; the others write it as 0.
    if (new_w == w && new_h == h) {
        for (int y = 0; y < out_h; y++) {
            const uint32_t *s = pixel_row(src, y);
            uint32_t *out = pixel_row(dst, y);
            for (int x = 0; x < out_w; x++) {
                out[x] = s[x];
            }
        }
        return;
    }
    // Corners aligned; a one-pixel-wide or -high result takes the first column or row.
    const double sx_step = new_w > 1 ? double(w - 1) / (new_w - 1) : 0.0;
    // The steps come from the requested size, so a smaller dst cuts the picture off instead of
    // squeezing it. Height 3 scaled to 5 steps by 0.5 and samples rows 0, 0.5, 1, 1.5 and 2.
    const double sy_step = new_h > 1 ? double(h - 1) / (new_h - 1) : 0.0;
    // Entries past out_w may be left from a wider call; they are not read.
    if (columns.size() < size_t(out_w)) {
        columns.resize(size_t(out_w));
    }
    double sx = 0;
    for (int i = 0; i < out_w; i++, sx += sx_step) {
        int x0 = int(sx);
        if (x0 > w - 1) {
            x0 = w - 1;
        }
        // On the last column there is no right neighbour, so both sources are the same pixel and
        // the weights do not matter.
        int x1 = x0 + 1 > w - 1 ? w - 1 : x0 + 1;
        columns[size_t(i)] = ColumnSource{x0, x1, sx - x0};
    }
    double sy = 0;
    for (int j = 0; j < out_h; j++, sy += sy_step) {
        int y0 = int(sy);
        if (y0 > h - 1) {
            y0 = h - 1;
        }
        int y1 = y0 + 1 > h - 1 ? h - 1 : y0 + 1;
        // The weight of the lower row y1; gy is that of y0.
        const double fy = sy - y0;
        const double gy = 1 - fy;
        const __m128d fyv = _mm_set1_pd(fy);
        const __m128d gyv = _mm_set1_pd(gy);
        const uint32_t *row0 = pixel_row(src, y0);
        const uint32_t *row1 = pixel_row(src, y1);
        uint32_t *out = pixel_row(dst, j);
        for (int i = 0; i < out_w; i++) {
            const ColumnSource &c = columns[size_t(i)];
            uint32_t p00 = row0[c.x0], p10 = row0[c.x1], p01 = row1[c.x0], p11 = row1[c.x1];
            // With equal pixels across, only the rows need mixing: 100 above and 200 below with fy
            // = 0.25 give 125.
            if (p00 == p10 && p01 == p11) {
                // Four equal pixels are copied, so rounding in the weights cannot lower a channel
                // by one.
                if (p00 == p01) {
                    out[i] = p01 & 0xFFFFFF;
                    continue;
                }
                // The channels written out one by one, so that their sums run side by side.
                int r = int(double((p01 >> 16) & 0xFF) * fy + double((p00 >> 16) & 0xFF) * gy);
                int g = int(double((p01 >> 8) & 0xFF) * fy + double((p00 >> 8) & 0xFF) * gy);
                int b = int(double(p01 & 0xFF) * fy + double(p00 & 0xFF) * gy);
                out[i] = uint32_t(r << 16 | g << 8 | b);
                continue;
            }
            // All channels at once, two to a register: the same products and sums, in the same order,
            // as one channel at a time.
            const __m128d fx = _mm_set1_pd(c.fx);
            const __m128d gx = _mm_set1_pd(1 - c.fx);
            __m128i l00 = channel_lanes(p00), l10 = channel_lanes(p10);
            __m128i l01 = channel_lanes(p01), l11 = channel_lanes(p11);
            // Mixes the two low lanes of each argument, across the columns first and then between
            // the rows. Despite its name, top holds the share of the lower source row, weighted by
            // fy. The result is truncated like the int casts above, and its two upper lanes are
            // zero.
            auto mix = [&](__m128i a00, __m128i a10, __m128i a01, __m128i a11) {
                __m128d c00 = _mm_cvtepi32_pd(a00), c10 = _mm_cvtepi32_pd(a10);
                __m128d c01 = _mm_cvtepi32_pd(a01), c11 = _mm_cvtepi32_pd(a11);
                __m128d top = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(c11, fx), _mm_mul_pd(c01, gx)), fyv);
                __m128d bottom = _mm_mul_pd(_mm_add_pd(_mm_mul_pd(c10, fx), _mm_mul_pd(c00, gx)), gyv);
                return _mm_cvttpd_epi32(_mm_add_pd(top, bottom));
            };
            __m128i blue_green = mix(l00, l10, l01, l11);
            // The shift by 8 bytes brings red and the top byte into the low lanes, the only ones
            // mix converts.
            __m128i red_top = mix(_mm_srli_si128(l00, 8), _mm_srli_si128(l10, 8), _mm_srli_si128(l01, 8),
                                  _mm_srli_si128(l11, 8));
            __m128i all = _mm_unpacklo_epi64(blue_green, red_top);
            // The mixed values lie within 0 to 255, so the saturating packs narrow them to bytes
            // unchanged.
            all = _mm_packs_epi32(all, all);
            all = _mm_packus_epi16(all, all);
            uint32_t v = uint32_t(_mm_cvtsi128_si32(all)) & 0xFFFFFF;
            out[i] = v;
        }
    }
}
