// flood_select: the scanline selection of one area into the SAF buffer, with its bounding box.
#include <allegro.h>
#include <cstring>

#include "frame/log.h"
#include "saf/saf_local.h"

SafRect saf_prev_rect = {0, 0, 0, 0};
int saf_neighbours[SAF_NEIGHBOUR_VALUES];

namespace {
constexpr uint16_t SEG_IN_USE = 1;
constexpr uint16_t SEG_CHECK_ABOVE = 2;
constexpr uint16_t SEG_CHECK_BELOW = 4;

// One flooded run. Record i < map height is the first of row i; more of a row are appended and
// chained through next. Wider than 16 bits, so that any map that fits the buffer is handled.
struct Segment {
    uint16_t flags;
    int32_t left;
    int32_t right; // inclusive
    int32_t y;
    int32_t next; // 0 for none
};

// Kept between calls: once grown, selections allocate nothing.
std::vector<Segment> segments;
int segments_used = 0;
// Rows whose first record belongs to this selection. A region is connected, so they are always
// one band of rows; the first records of all other rows count as free and are set up only when
// their row is reached, instead of all of them before every selection.
int rows_lo = 0;
int rows_hi = -1;
int seed_y = 0;

inline bool row_in_use(int y) {
    return y >= rows_lo && y <= rows_hi;
}

void take_row(int y) {
    if (rows_lo > rows_hi) {
        rows_lo = rows_hi = y;
    } else {
        while (y < rows_lo) {
            segments[--rows_lo] = Segment{0, 32767, -32768, seed_y, 0};
        }
        while (y > rows_hi) {
            segments[++rows_hi] = Segment{0, 32767, -32768, seed_y, 0};
        }
        return;
    }
    segments[y] = Segment{0, 32767, -32768, seed_y, 0};
}

struct Fill {
    BITMAP *map;
    BITMAP *neighbour_map;
    int seed_value;
    int mask_value;
};

inline void mark_neighbour(const Fill &f, int x, int y) {
    int v = f.neighbour_map->line[y][x];
    if (v < SAF_NEIGHBOUR_VALUES) {
        saf_neighbours[v] = 1;
    }
}

void add_segment(const Fill &f, int left, int right, int y) {
    if (!row_in_use(y)) {
        take_row(y);
    }
    int index = y;
    if (segments[y].flags != 0) {
        int last = y;
        while (segments[last].next != 0) {
            last = segments[last].next;
        }
        index = segments_used++;
        if (size_t(index) >= segments.size()) {
            // Grows in steps of about 1 KB, as the selection needs.
            segments.resize(segments.size() + 1024 / sizeof(Segment) + 1);
        }
        segments[last].next = index;
    }
    Segment &seg = segments[index];
    seg.left = left;
    seg.right = right;
    seg.y = y;
    seg.next = 0;
    seg.flags = SEG_IN_USE;
    if (y > f.map->ct) {
        seg.flags |= SEG_CHECK_ABOVE;
    }
    if (y + 1 < f.map->cb) {
        seg.flags |= SEG_CHECK_BELOW;
    }
}

// Floods the run through (x, y); returns the first x worth trying after it.
int run_flood(const Fill &f, int x, int y) {
    if (f.neighbour_map) {
        mark_neighbour(f, x, y);
    }
    const uint8_t *row = f.map->line[y];
    if (row[x] != f.seed_value) {
        return x + 1;
    }
    int left = x - 1;
    while (left >= f.map->cl && row[left] == f.seed_value) {
        left--;
    }
    int right = x + 1;
    while (right < f.map->cr && row[right] == f.seed_value) {
        right++;
    }
    if (f.neighbour_map) {
        if (left >= f.map->cl) {
            mark_neighbour(f, left, y);
        }
        if (right < f.map->cr) {
            mark_neighbour(f, right, y);
        }
    }
    left++;
    right--;
    memset(saf_buffer->line[y] + left, f.mask_value, size_t(right - left + 1));
    add_segment(f, left, right, y);
    return right + 2;
}

// Floods every run of row r between a and b that is not flooded yet; true if any was tried.
bool row_check(const Fill &f, int r, int a, int b) {
    bool tried = false;
    const bool has_records = row_in_use(r);
    int x = a;
    while (x <= b) {
        bool inside = false;
        for (int i = r; has_records; i = segments[i].next) {
            const Segment &seg = segments[i];
            if (x >= seg.left && x <= seg.right) {
                x = seg.right + 2;
                inside = true;
                break;
            }
            if (seg.next == 0) {
                break;
            }
        }
        if (!inside) {
            x = run_flood(f, x, r);
            tried = true;
        }
    }
    return tried;
}
} // namespace

void flood_select(BITMAP *map, BITMAP *neighbour_map, int x, int y, int mask_value) {
    if (x < map->cl || x >= map->cr || y < map->ct || y >= map->cb) {
        return;
    }
    if (!saf_buffer) {
        // Selecting clears the mask first; without a buffer that is the fatal error it always was.
        clear_saf_buffer();
    }
    if (map->w > saf_buffer->w || map->h > saf_buffer->h ||
        (neighbour_map && (neighbour_map->w < map->w || neighbour_map->h < map->h))) {
        log_line("flood_select: the map of %d x %d does not fit the saf buffer", map->w, map->h);
        return;
    }
    Fill f = {map, neighbour_map, map->line[y][x], mask_value};
    if (saf_prev_rect.x2 == 0) {
        clear_saf_buffer();
    } else {
        clear_saf_buffer_rect(saf_prev_rect.x1, saf_prev_rect.y1, saf_prev_rect.x2, saf_prev_rect.y2);
    }
    saf_rect = SafRect{9999, -1, 9999, -1};
    for (int &n : saf_neighbours) {
        n = -1;
    }
    if (segments.size() < size_t(map->h)) {
        segments.resize(size_t(map->h) + 1024 / sizeof(Segment) + 1);
    }
    rows_lo = 0;
    rows_hi = -1;
    seed_y = y;
    segments_used = map->h;
    run_flood(f, x, y);
    bool flooded = true;
    while (flooded) {
        flooded = false;
        // Records of rows outside the band are free and change nothing: they are passed over.
        for (int c = rows_lo; c < segments_used; c++) {
            if (c < map->h && !row_in_use(c)) {
                if (c < rows_lo) {
                    continue;
                }
                c = map->h;
                if (c >= segments_used) {
                    break;
                }
            }
            if (segments[c].flags & SEG_CHECK_BELOW) {
                segments[c].flags &= ~SEG_CHECK_BELOW;
                if (row_check(f, segments[c].y + 1, segments[c].left, segments[c].right)) {
                    flooded = true;
                }
            }
            int here = c;
            if (segments[c].flags & SEG_CHECK_ABOVE) {
                segments[c].flags &= ~SEG_CHECK_ABOVE;
                if (row_check(f, segments[c].y - 1, segments[c].left, segments[c].right)) {
                    flooded = true;
                    // Look at the record before again, then this one.
                    if (c > 0 && c < map->cb) {
                        c -= 2;
                    }
                }
            }
            const Segment &seg = segments[here];
            if (seg.left < saf_rect.x1) {
                saf_rect.x1 = seg.left;
            }
            if (seg.right > saf_rect.x2) {
                saf_rect.x2 = seg.right;
            }
            if (seg.y < saf_rect.y1) {
                saf_rect.y1 = seg.y;
            }
            if (seg.y > saf_rect.y2) {
                saf_rect.y2 = seg.y;
            }
        }
    }
    saf_prev_rect = saf_rect;
}
