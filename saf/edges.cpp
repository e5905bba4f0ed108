// The boundary line scan: edge smoothing of doubled maps and the anti-aliasing of pictures.
#include <allegro.h>

#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf_local.h"

namespace {
// One scan serves both uses. Smoothing draws single values into `doubled`; anti-aliasing
// blends the pixels of `dest` (the picture drawn from map at ox, oy).
template <bool ANTIALIAS> void line_scan(BITMAP *map, BITMAP *doubled, BITMAP *dest, int ox, int oy) {
    const int w = map->w;
    const int h = map->h;
    const int m_size = w > h ? w : h;
    const int limit = ANTIALIAS ? 32 : 16;
    uint8_t *const *rows = map->line;
    // These keep their values from one edge to the next, as the scan only reads inside the map.
    int prev = 0;
    int a = 0, b = 0, along = 0;
    for (int pass = 0; pass < 4; pass++) {
        const bool by_rows = pass < 2;
        const bool forward = (pass & 1) == 0;
        const int step = forward ? 1 : -1;
        const int back = -step;
        const int last_pos = by_rows ? w - 1 : h - 1;
        const int last_line = by_rows ? h - 1 : w - 1;
        auto at = [&](int position, int line) -> int {
            return by_rows ? rows[line][position] : rows[position][line];
        };
        for (int line = 0; line < m_size; line++) {
            int last_zero = 0;
            int position = forward ? 0 : m_size;
            for (int k = 0; k < m_size; k++) {
                if (position > last_pos || line > last_line) {
                    position += step;
                    continue;
                }
                int cur = at(position, line);
                int saved = prev;
                prev = cur;
                if (cur == 0 && saved > 0) {
                    last_zero = k;
                }
                if (cur <= saved) {
                    position += step;
                    continue;
                }
                // An edge up from saved to cur: measure the step behind it.
                int len = k - last_zero < limit ? k - last_zero : limit;
                int up = 0, down = 0;
                int j = 1;
                while (j <= len) {
                    int q = position + back * j;
                    if (q >= 0 && q <= last_pos) {
                        if (line + 1 <= last_line) {
                            a = at(q, line + 1);
                        }
                        if (line > 0) {
                            b = at(q, line - 1);
                        }
                        if (ANTIALIAS) {
                            along = at(q, line);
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
                            a = at(position, t);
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
                        switch (pass) {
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
                    position += step;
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
                int bx = by_rows ? ox + position : ox + line;
                int by = by_rows ? oy + line : oy + position;
                if (bx >= 0 && by >= 0 && bx < dest->w && by < dest->h) {
                    uint32_t base = pixel_row(dest, by)[bx];
                    int br = (base >> 16) & 0xFF, bg = (base >> 8) & 0xFF, bb = base & 0xFF;
                    for (int i = 1; i < n; i++) {
                        alpha = alpha - fade > 0 ? alpha - fade : 0;
                        int q = position + back * i;
                        if (q < 0 || q > last_pos) {
                            break;
                        }
                        int px = by_rows ? ox + q : ox + line;
                        int py = by_rows ? oy + line : oy + q;
                        if (px < 0 || py < 0 || px >= dest->w || py >= dest->h) {
                            continue;
                        }
                        uint32_t &p = pixel_row(dest, py)[px];
                        int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
                        int inv = 255 - alpha;
                        pr = (alpha * br + inv * pr) >> 8;
                        pg = (alpha * bg + inv * pg) >> 8;
                        pb = (alpha * bb + inv * pb) >> 8;
                        p = uint32_t(pr << 16 | pg << 8 | pb);
                    }
                }
                position += step;
            }
        }
    }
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
    line_scan<true>(map, nullptr, dest, ox, oy);
}
