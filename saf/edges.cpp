// The boundary line scan: edge smoothing of doubled maps and the anti-aliasing of pictures.
#include <allegro.h>
#include <emmintrin.h>

#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf_local.h"

namespace {
// The values that live across the whole scan: prev is never reset, and a, b and along keep
// their last reads when a read would fall outside the map.
struct ScanState {
    int prev;
    int a, b, along;
};

// The map with lines and positions swapped for the column passes, so that every pass reads
// its lines from consecutive bytes. Grown once, then reused.
std::vector<uint8_t> transposed;
std::vector<uint8_t *> transposed_lines;

uint8_t *const *transpose(BITMAP *map) {
    const int w = map->w, h = map->h;
    transposed.resize(size_t(w) * size_t(h));
    transposed_lines.resize(size_t(w));
    for (int x = 0; x < w; x++) {
        transposed_lines[size_t(x)] = transposed.data() + size_t(x) * size_t(h);
    }
    // In tiles, so that reads and writes both stay within a few cache lines.
    constexpr int TILE = 32;
    for (int y0 = 0; y0 < h; y0 += TILE) {
        int y1 = y0 + TILE < h ? y0 + TILE : h;
        for (int x0 = 0; x0 < w; x0 += TILE) {
            int x1 = x0 + TILE < w ? x0 + TILE : w;
            for (int y = y0; y < y1; y++) {
                const uint8_t *row = map->line[y];
                for (int x = x0; x < x1; x++) {
                    transposed[size_t(x) * size_t(h) + size_t(y)] = row[x];
                }
            }
        }
    }
    return transposed_lines.data();
}

// One pass of the scan. lines[line][position] is the map value at (position, line) of the pass:
// (x, y) for the row passes 0 and 1, (y, x) for the column passes 2 and 3. Smoothing draws
// single values into `doubled`; anti-aliasing blends the pixels of `dest` (the picture drawn
// from the map at ox, oy).
template <bool ANTIALIAS, int PASS>
void scan_pass(uint8_t *const *lines, int last_pos, int last_line, int m_size, ScanState &st, BITMAP *doubled,
               BITMAP *dest, int ox, int oy) {
    constexpr bool BY_ROWS = PASS < 2;
    constexpr bool FORWARD = (PASS & 1) == 0;
    constexpr int STEP = FORWARD ? 1 : -1;
    constexpr int BACK = -STEP;
    constexpr int LIMIT = ANTIALIAS ? 32 : 16;
    int prev = st.prev;
    int a = st.a, b = st.b, along = st.along;
    // Lines beyond the map do nothing at all.
    const int line_end = last_line + 1 < m_size ? last_line + 1 : m_size;
    for (int line = 0; line < line_end; line++) {
        const uint8_t *here = lines[line];
        const uint8_t *below = line + 1 <= last_line ? lines[line + 1] : nullptr;
        const uint8_t *above = line > 0 ? lines[line - 1] : nullptr;
        int last_zero = 0;
        int position = FORWARD ? 0 : m_size;
        int k = 0;
        if (!FORWARD && m_size > last_pos) {
            // The first steps of a backward line lie beyond the map.
            k = m_size - last_pos;
            position = last_pos;
        }
        for (; k < m_size; k++) {
            if (FORWARD && position > last_pos) {
                break;
            }
            int cur = here[position];
            if (cur == prev) {
                // Inside a run nothing happens but the step: cross it sixteen values at a time,
                // as far as the values stay equal and the line's steps last.
                const __m128i same = _mm_set1_epi8(char(prev));
                int avail = FORWARD ? last_pos - position : position;
                if (avail > m_size - k - 1) {
                    avail = m_size - k - 1;
                }
                while (avail >= 16) {
                    const uint8_t *at = FORWARD ? here + position + 1 : here + position - 16;
                    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
                    unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, same)));
                    int n = 16;
                    if (equal != 0xFFFF) {
                        unsigned differ = ~equal & 0xFFFF;
                        n = FORWARD ? __builtin_ctz(differ) : __builtin_clz(differ) - 16;
                    }
                    position += n * STEP;
                    k += n;
                    avail -= n;
                    if (n < 16) {
                        break;
                    }
                }
                position += STEP;
                continue;
            }
            int saved = prev;
            prev = cur;
            if (cur == 0 && saved > 0) {
                last_zero = k;
            }
            if (cur <= saved) {
                position += STEP;
                continue;
            }
            // An edge up from saved to cur: measure the step behind it.
            int len = k - last_zero < LIMIT ? k - last_zero : LIMIT;
            int up = 0, down = 0;
            int j = 1;
            while (j <= len) {
                int q = position + BACK * j;
                if (q >= 0 && q <= last_pos) {
                    if (below) {
                        a = below[q];
                    }
                    if (above) {
                        b = above[q];
                    }
                    if (ANTIALIAS) {
                        along = here[q];
                    }
                }
                if (a == cur && up == j - 1) {
                    up = j;
                }
                if (b == cur && down == j - 1) {
                    down = j;
                }
                if (ANTIALIAS && along != saved) {
                    break;
                }
                if (up < j && down < j) {
                    break;
                }
                j++;
            }
            int run = j - 1;
            int m = 0;
            if ((up == 0) != (down == 0)) {
                int d = (up == 0) ? 1 : -1;
                m = 1;
                int t = line + d;
                for (;;) {
                    if (t >= 0 && t <= last_line) {
                        a = lines[t][position];
                    }
                    if (a != cur) {
                        break;
                    }
                    m++;
                    t += d;
                    if (m > 7) {
                        break;
                    }
                }
            } else if (up != 0 && down != 0) {
                m = j;
            }
            bool act = run >= 1 && m == 1;
            if (!ANTIALIAS) {
                if (act) {
                    int off = up > 0 ? 1 : 0;
                    switch (PASS) {
                        case 0:
                            hline(doubled, 2 * position - run, 2 * line + off, 2 * position - 1, cur);
                            break;
                        case 1:
                            hline(doubled, 2 * position + 1, 2 * line + off, 2 * position + run + 1, cur);
                            break;
                        case 2:
                            vline(doubled, 2 * line + off, 2 * position - run, 2 * position - 1, cur);
                            break;
                        default:
                            vline(doubled, 2 * line + off, 2 * position + 1, 2 * position + run + 1, cur);
                            break;
                    }
                }
                position += STEP;
                continue;
            }
            if (!act) {
                // The position is looked at again in the next step.
                continue;
            }
            last_zero = k;
            int n = run + 1;
            int fade = 255 / n;
            int alpha = 255;
            int bx = BY_ROWS ? ox + position : ox + line;
            int by = BY_ROWS ? oy + line : oy + position;
            if (bx >= 0 && by >= 0 && bx < dest->w && by < dest->h) {
                uint32_t base = reinterpret_cast<uint32_t *>(dest->line[by])[bx];
                int br = (base >> 16) & 0xFF, bg = (base >> 8) & 0xFF, bb = base & 0xFF;
                for (int i = 1; i < n; i++) {
                    alpha = alpha - fade > 0 ? alpha - fade : 0;
                    int q = position + BACK * i;
                    if (q < 0 || q > last_pos) {
                        break;
                    }
                    int px = BY_ROWS ? ox + q : ox + line;
                    int py = BY_ROWS ? oy + line : oy + q;
                    if (px < 0 || py < 0 || px >= dest->w || py >= dest->h) {
                        continue;
                    }
                    uint32_t &p = reinterpret_cast<uint32_t *>(dest->line[py])[px];
                    int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
                    int inv = 255 - alpha;
                    pr = (alpha * br + inv * pr) >> 8;
                    pg = (alpha * bg + inv * pg) >> 8;
                    pb = (alpha * bb + inv * pb) >> 8;
                    p = uint32_t(pr << 16 | pg << 8 | pb);
                }
            }
            position += STEP;
        }
    }
    st.prev = prev;
    st.a = a;
    st.b = b;
    st.along = along;
}

// The four passes: rows forward and backward, then columns forward and backward.
template <bool ANTIALIAS> void line_scan(BITMAP *map, BITMAP *doubled, BITMAP *dest, int ox, int oy) {
    const int w = map->w;
    const int h = map->h;
    if (w <= 0 || h <= 0) {
        return;
    }
    const int m_size = w > h ? w : h;
    ScanState st = {0, 0, 0, 0};
    scan_pass<ANTIALIAS, 0>(map->line, w - 1, h - 1, m_size, st, doubled, dest, ox, oy);
    scan_pass<ANTIALIAS, 1>(map->line, w - 1, h - 1, m_size, st, doubled, dest, ox, oy);
    uint8_t *const *columns = transpose(map);
    scan_pass<ANTIALIAS, 2>(columns, h - 1, w - 1, m_size, st, doubled, dest, ox, oy);
    scan_pass<ANTIALIAS, 3>(columns, h - 1, w - 1, m_size, st, doubled, dest, ox, oy);
}
} // namespace

BITMAP *double_area_map(BITMAP *map, int new_w, int new_h) {
    if (map->w == new_w && map->h == new_h) {
        return map;
    }
    BITMAP *doubled = rm_create_bitmap_ex(8, map->w * 2, map->h * 2);
    if (!doubled) {
        log_line("cannot double the area map of %d x %d", map->w, map->h);
        return map;
    }
    clear_bitmap(doubled);
    for (int y = 0; y < map->h; y++) {
        const uint8_t *src = map_row(map, y);
        uint8_t *d0 = map_row(doubled, 2 * y);
        uint8_t *d1 = map_row(doubled, 2 * y + 1);
        for (int x = 0; x < map->w; x++) {
            uint8_t v = src[x];
            if (v != 0) {
                d0[2 * x] = d0[2 * x + 1] = v;
                d1[2 * x] = d1[2 * x + 1] = v;
            }
        }
    }
    line_scan<false>(map, doubled, nullptr, 0, 0);
    rm_destroy(map);
    return doubled;
}

void antialias_saf(BITMAP *map, BITMAP *dest, int ox, int oy) {
    // Pictures are 32-bit 0x00RRGGBB; anything else is left alone.
    if (map && dest && bitmap_color_depth(dest) == 32) {
        line_scan<true>(map, nullptr, dest, ox, oy);
    }
}
