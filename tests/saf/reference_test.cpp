// The fast rendering loops against plain step-by-step versions of the game's own rules: the
// boundary line scan (smoothing and anti-aliasing), the area gradient and the bilinear resize,
// on random pictures, with every pixel compared.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "frame/resources.h"
#include "tests/saf/saf_test_util.h"

namespace {
// Maps of a few values painted as overlapping rectangles, so that they have long edges,
// staircases and small islands.
BITMAP *random_map(std::mt19937 &rng, int w, int h) {
    BITMAP *map = create_bitmap_ex(8, w, h);
    clear_bitmap(map);
    for (int i = 0; i < 12; i++) {
        // The far corner can lie up to 11 columns and 7 rows further on, outside the map, and is
        // left to rectfill to clip.
        int x1 = int(rng() % unsigned(w)), y1 = int(rng() % unsigned(h));
        int x2 = x1 + int(rng() % 12), y2 = y1 + int(rng() % 8);
        rectfill(map, x1, y1, x2, y2, int(rng() % 5));
    }
    for (int i = 0; i < 6; i++) {
        map->line[rng() % unsigned(h)][rng() % unsigned(w)] = uint8_t(rng() % 5);
    }
    return map;
}

// The line scan exactly as the rules read, one step at a time, reading the map with bounds.
struct PlainScan {
    BITMAP *map;
    bool antialias;
    BITMAP *doubled; // smoothing target
    BITMAP *dest;    // anti-aliasing target
    int ox, oy;

    // Passes 0 and 1 scan rows, 2 and 3 scan columns; even passes walk towards higher positions,
    // odd ones back. position runs along the scan line and line counts across it, so one loop body
    // serves all four.
    int pass = 0;
    int last_pos() const { return pass < 2 ? map->w - 1 : map->h - 1; }
    int last_line() const { return pass < 2 ? map->h - 1 : map->w - 1; }
    int value(int position, int line) const {
        return pass < 2 ? map->line[line][position] : map->line[position][line];
    }
    void put8(int x, int y, int v) {
        if (x >= 0 && y >= 0 && x < doubled->w && y < doubled->h) {
            doubled->line[y][x] = uint8_t(v);
        }
    }
    // Null for a pixel outside dest, which happens when ox and oy push part of the map over an
    // edge.
    uint32_t *dest_pixel(int position, int line) {
        int x = pass < 2 ? ox + position : ox + line;
        int y = pass < 2 ? oy + line : oy + position;
        if (x < 0 || y < 0 || x >= dest->w || y >= dest->h) {
            return nullptr;
        }
        return reinterpret_cast<uint32_t *>(dest->line[y]) + x;
    }

    // Looks for places where the value rises along a scan line while a run of the higher value
    // lies beside the pixels just passed, on one side only. That is a step, and the length of the
    // run says how far back the higher value is extended (smoothing) or faded out (anti-aliasing).
    void run() {
        const int m_size = map->w > map->h ? map->w : map->h;
        const int limit = antialias ? 32 : 16;
        // These are not reset for a new pixel, line or pass. The first pixel of a line is compared
        // with the last one read before it, and a neighbour outside the map leaves the value read
        // last in place, which then takes part in the tests below.
        int prev = 0, a = 0, b = 0, along = 0;
        for (pass = 0; pass < 4; pass++) {
            const int step = (pass % 2 == 0) ? 1 : -1;
            const int back = -step;
            for (int line = 0; line < m_size; line++) {
                int last_zero = 0;
                // A backward pass starts one beyond the longest line, so its first turn is skipped
                // and m_size turns never bring it to position 0. For m_size = 4 the positions are
                // 4, 3, 2, 1.
                int position = step > 0 ? 0 : m_size;
                for (int k = 0; k < m_size; k++) {
                    // Turns outside the map leave prev alone but still count in k.
                    if (position > last_pos() || line > last_line()) {
                        position += step;
                        continue;
                    }
                    int cur = value(position, line);
                    int saved = prev;
                    prev = cur;
                    // Limits the walk back to where the line last dropped to 0, measured in turns,
                    // not positions.
                    if (cur == 0 && saved > 0) {
                        last_zero = k;
                    }
                    if (cur <= saved) {
                        position += step;
                        continue;
                    }
                    int len = k - last_zero < limit ? k - last_zero : limit;
                    // up counts matching pixels on line + 1, down those on line - 1. Each grows
                    // only while unbroken from j = 1, and the walk ends once neither has reached
                    // j.
                    int up = 0, down = 0, j = 1;
                    while (j <= len) {
                        int q = position + back * j;
                        // q can leave the map, since skipped turns count in len; a, b and along
                        // then keep their last values.
                        if (q >= 0 && q <= last_pos()) {
                            if (line + 1 <= last_line()) {
                                a = value(q, line + 1);
                            }
                            if (line > 0) {
                                b = value(q, line - 1);
                            }
                            if (antialias) {
                                along = value(q, line);
                            }
                        }
                        if (a == cur && up == j - 1) {
                            up = j;
                        }
                        if (b == cur && down == j - 1) {
                            down = j;
                        }
                        // For anti-aliasing, the pixels walked over must keep the value from
                        // before the rise; smoothing does not look at them.
                        if (antialias && along != saved) {
                            break;
                        }
                        if (up < j && down < j) {
                            break;
                        }
                        j++;
                    }
                    int run_len = j - 1;
                    int m = 0;
                    // With a run on one side, m measures how thick the higher value is at position
                    // towards the other side, up to 8. Only m = 1, a far neighbour of another
                    // value, makes a step.
                    if ((up == 0) != (down == 0)) {
                        int d = up == 0 ? 1 : -1;
                        m = 1;
                        int t = line + d;
                        for (;;) {
                            // The far-side read shares a's slot.
                            if (t >= 0 && t <= last_line()) {
                                a = value(position, t);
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
                        // Runs on both sides never act: m is 1 here only if j is 1, and then
                        // run_len is 0.
                        m = j;
                    }
                    bool act = run_len >= 1 && m == 1;
                    if (!antialias) {
                        if (act) {
                            int off = up > 0 ? 1 : 0;
                            // run_len doubled pixels are half the run's doubled length. At
                            // position 6 with run_len 3 an even pass fills 9 to 11 and an odd one
                            // 13 to 16, where 13 still belongs to the pixel's own block.
                            int from = (pass % 2 == 0) ? 2 * position - run_len : 2 * position + 1;
                            int to = (pass % 2 == 0) ? 2 * position - 1 : 2 * position + run_len + 1;
                            for (int p = from; p <= to; p++) {
                                if (pass < 2) {
                                    put8(p, 2 * line + off, cur);
                                } else {
                                    put8(2 * line + off, p, cur);
                                }
                            }
                        }
                        position += step;
                        continue;
                    }
                    // position stays put here. The next turn reads the same pixel, finds it equal
                    // to prev and moves on, so each such edge costs a turn, and a line as long as
                    // m_size can end before its last pixels are read.
                    if (!act) {
                        continue;
                    }
                    // Keeps the next walk back on this line from going past this edge.
                    last_zero = k;
                    // Dividing by one more than the run keeps alpha above 0 to its end. A run of 2
                    // gives n = 3, fade = 85 and alphas 170 and 85.
                    int n = run_len + 1;
                    int fade = 255 / n;
                    int alpha = 255;
                    // The base colour is read as earlier passes left it. If it falls outside dest,
                    // the whole run stays unblended, even pixels of it that lie inside.
                    uint32_t *base_at = dest_pixel(position, line);
                    if (base_at) {
                        uint32_t base = *base_at;
                        for (int i = 1; i <= n - 1; i++) {
                            alpha = alpha - fade > 0 ? alpha - fade : 0;
                            int q = position + back * i;
                            if (q < 0 || q > last_pos()) {
                                break;
                            }
                            uint32_t *p = dest_pixel(q, line);
                            // alpha has already dropped, so a run cut by the edge of dest keeps
                            // the shades of the full run.
                            if (!p) {
                                continue;
                            }
                            uint32_t out = 0;
                            // The weights add up to 255 but the shift divides by 256, so even
                            // equal colours lose a little: 255 * 240 >> 8 is 239.
                            for (int shift : {16, 8, 0}) {
                                int bc = int(base >> shift) & 0xFF;
                                int pc = int(*p >> shift) & 0xFF;
                                out |= uint32_t(((alpha * bc + (255 - alpha) * pc) >> 8) << shift);
                            }
                            *p = out;
                        }
                    }
                    position += step;
                }
            }
        }
    }
};

// A picture with a different colour in every pixel, so that every blend shows.
BITMAP *noise_picture(std::mt19937 &rng, int w, int h) {
    BITMAP *pic = create_bitmap_ex(32, w, h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            reinterpret_cast<uint32_t *>(pic->line[y])[x] = rng() & 0xFFFFFF;
        }
    }
    return pic;
}

// Walks the size of want, so got must be at least as large. It gives up after five bad pixels, and
// the caller still gets to free its bitmaps.
void expect_same32(BITMAP *got, BITMAP *want, const char *what, int round) {
    int bad = 0;
    for (int y = 0; y < want->h && bad < 5; y++) {
        for (int x = 0; x < want->w && bad < 5; x++) {
            if (pixel32(got, x, y) != pixel32(want, x, y)) {
                ADD_FAILURE() << what << " round " << round << " at " << x << "," << y;
                bad++;
            }
        }
    }
}
} // namespace

TEST(PlainRules, DoublingSmoothsAsTheLineScanReads) {
    saf_test_init();
    std::mt19937 rng(11);
    const int sizes[][2] = {{31, 17}, {17, 31}, {40, 40}, {64, 9}, {1, 12}, {12, 1}};
    for (int round = 0; round < 60; round++) {
        int w = sizes[round % 6][0], h = sizes[round % 6][1];
        BITMAP *map = random_map(rng, w, h);
        BITMAP *want = create_bitmap_ex(8, 2 * w, 2 * h);
        clear_bitmap(want);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (map->line[y][x] != 0) {
                    rectfill(want, 2 * x, 2 * y, 2 * x + 1, 2 * y + 1, map->line[y][x]);
                }
            }
        }
        // want already holds each map pixel as a 2 x 2 block. The scan reads map and only writes
        // want, so one pass does not see what another has smoothed.
        PlainScan plain{map, false, want, nullptr, 0, 0};
        plain.run();
        BITMAP *work = rm_create_bitmap_ex(8, w, h);
        blit(map, work, 0, 0, 0, 0, w, h);
        BITMAP *got = double_area_map(work, 2 * w, 2 * h);
        ASSERT_EQ(got->w, 2 * w);
        int bad = 0;
        for (int y = 0; y < 2 * h && bad < 5; y++) {
            for (int x = 0; x < 2 * w && bad < 5; x++) {
                if (got->line[y][x] != want->line[y][x]) {
                    ADD_FAILURE() << "round " << round << " at " << x << "," << y;
                    bad++;
                }
            }
        }
        rm_destroy(got);
        destroy_bitmap(want);
        destroy_bitmap(map);
    }
}

TEST(PlainRules, AntialiasingBlendsAsTheLineScanReads) {
    saf_test_init();
    std::mt19937 rng(23);
    const int sizes[][2] = {{31, 17}, {17, 31}, {48, 48}, {70, 6}};
    // Offsets that keep the picture inside dest, and ones that push parts of it out.
    const int offsets[][2] = {{0, 0}, {3, 2}, {-5, 4}, {6, -7}};
    // Sizes change every round and offsets every fourth, so 64 rounds meet each of the 16 pairs
    // four times. With 6 rows and oy = -7 no row lands in dest at all.
    for (int round = 0; round < 64; round++) {
        int w = sizes[round % 4][0], h = sizes[round % 4][1];
        int ox = offsets[(round / 4) % 4][0], oy = offsets[(round / 4) % 4][1];
        BITMAP *map = random_map(rng, w, h);
        BITMAP *got = noise_picture(rng, w + 4, h + 3);
        BITMAP *want = create_bitmap_ex(32, got->w, got->h);
        // Both sides blend in place, so the copy must be taken before got is changed.
        blit(got, want, 0, 0, 0, 0, got->w, got->h);
        PlainScan plain{map, true, nullptr, want, ox, oy};
        plain.run();
        antialias_saf(map, got, ox, oy);
        expect_same32(got, want, "antialias", round);
        destroy_bitmap(want);
        destroy_bitmap(got);
        destroy_bitmap(map);
    }
}

TEST(PlainRules, AreaGradientFollowsTheCellRules) {
    saf_test_init();
    std::mt19937 rng(5);
    for (int round = 0; round < 80; round++) {
        int w = 20 + int(rng() % 60), h = 10 + int(rng() % 40);
        BITMAP *map = random_map(rng, w, h);
        CKeyList *keys = create_ckeys(1);
        add_ckey(keys, 0, 0, 0);
        CKey &key = keys->key[1];
        key.grid_w = uint8_t(1 + rng() % 5);
        key.grid_h = uint8_t(1 + rng() % 5);
        // A single control point would give no gradient, so such a grid gets a second column.
        if (key.grid_w == 1 && key.grid_h == 1) {
            key.grid_w = 2;
        }
        for (int i = 0; i < SAF_COLOUR_BYTES; i++) {
            key.colours[i] = uint8_t(rng());
        }
        key.seed_x = int(rng() % unsigned(w));
        key.seed_y = int(rng() % unsigned(h));
        int ox = int(rng() % 9) - 4, oy = int(rng() % 9) - 4;
        BITMAP *got = noise_picture(rng, w, h);
        BITMAP *want = create_bitmap_ex(32, w, h);
        blit(got, want, 0, 0, 0, 0, w, h);
        draw_saf_area(map, got, keys, 1, ox, oy);

        // The mask is the area of the seed: a plain search of the map.
        std::vector<uint8_t> in(size_t(w * h), 0);
        std::vector<int> todo = {key.seed_y * w + key.seed_x};
        int s = map->line[key.seed_y][key.seed_x];
        int x1 = w, x2 = -1, y1 = h, y2 = -1;
        in[size_t(todo[0])] = 1;
        while (!todo.empty()) {
            int p = todo.back();
            todo.pop_back();
            int x = p % w, y = p / w;
            x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
            const int nx[] = {x - 1, x + 1, x, x}, ny[] = {y, y, y - 1, y + 1};
            for (int i = 0; i < 4; i++) {
                if (nx[i] >= 0 && ny[i] >= 0 && nx[i] < w && ny[i] < h && !in[size_t(ny[i] * w + nx[i])] &&
                    map->line[ny[i]][nx[i]] == s) {
                    in[size_t(ny[i] * w + nx[i])] = 1;
                    todo.push_back(ny[i] * w + nx[i]);
                }
            }
        }
        // Control points span one cell fewer than their number. A grid of one row or column still
        // gets one cell, and colour() then gives it the same colour at both ends.
        int rows = std::max(key.grid_h - 1, 1), cols = std::max(key.grid_w - 1, 1);
        double dy = double(y2 - y1) / rows, dx = double(x2 - x1) / cols;
        // Cells are whole pixels and can share an edge. For y1 = 3, y2 = 12 and four control rows,
        // dy = 3 and ch = 4: the cells cover 3 to 6, 6 to 9 and 9 to 12, and rows 6 and 9 keep the
        // later cell's colours, so the drawing order matters.
        int ch = int(dy + 1), cw = int(dx + 1);
        auto colour = [&](int r, int c, int channel) {
            r = key.grid_h == 1 ? 0 : r;
            c = key.grid_w == 1 ? 0 : c;
            // Control rows lie 16 points apart whatever the grid's width, at three bytes a point:
            // r = 1, c = 2 starts at byte 54. The shift leaves 16 bits for fractions.
            return int(key.colours[(r * 16 + c) * 3 + channel]) << 16;
        };
        double y_acc = 0;
        for (int r = 0; r < rows; r++) {
            double x_acc = 0;
            for (int c = 0; c < cols; c++) {
                // The last cell runs to the edge of the box and may be longer than ch: rows 0 to
                // 10 in three cells start at 0, 3 and 6, and the last covers five rows with ch =
                // 4.
                int ya = int(y1 + y_acc), yb = r == rows - 1 ? y2 + 1 : int(y1 + ch + y_acc);
                yb = std::min(yb, h);
                int xa = int(x1 + x_acc), xb = c == cols - 1 ? x2 + 1 : int(x1 + cw + x_acc);
                int left[3], right[3], dl[3], dr[3];
                for (int i = 0; i < 3; i++) {
                    left[i] = colour(r, c, i);
                    right[i] = colour(r, c + 1, i);
                    dl[i] = (colour(r + 1, c, i) - left[i]) / ch;
                    dr[i] = (colour(r + 1, c + 1, i) - right[i]) / ch;
                }
                for (int y = ya; y < yb; y++) {
                    int v[3], st[3];
                    for (int i = 0; i < 3; i++) {
                        st[i] = (right[i] - left[i]) / cw;
                        v[i] = left[i];
                    }
                    for (int x = xa; x < xb; x++) {
                        int px = x + ox, py = y + oy;
                        if (in[size_t(y * w + x)] && px >= 0 && py >= 0 && px < w && py < h) {
                            uint32_t out = 0;
                            for (int i = 0; i < 3; i++) {
                                out |= uint32_t((v[i] >> 16) & 0xFF) << (16 - 8 * i);
                            }
                            reinterpret_cast<uint32_t *>(want->line[py])[px] = out;
                        }
                        // Stepped for pixels left undrawn too, as the colour depends on the
                        // distance from the cell's left edge.
                        for (int i = 0; i < 3; i++) {
                            v[i] += st[i];
                        }
                    }
                    for (int i = 0; i < 3; i++) {
                        left[i] += dl[i];
                        right[i] += dr[i];
                    }
                }
                // Summed cell by cell: c * dx could round to the other side of a whole number and
                // move a cell's edge.
                x_acc += dx;
            }
            y_acc += dy;
        }
        expect_same32(got, want, "gradient", round);
        destroy_bitmap(want);
        destroy_bitmap(got);
        free_ckeys(keys);
        destroy_bitmap(map);
    }
}

TEST(PlainRules, BilinearResizeFollowsTheFormula) {
    saf_test_init();
    std::mt19937 rng(3);
    const int sizes[][4] = {{40, 30, 57, 41}, {40, 30, 25, 19}, {33, 20, 33, 47}, {16, 16, 100, 7}};
    for (int round = 0; round < 8; round++) {
        const int *s = sizes[round % 4];
        BITMAP *src = create_bitmap_ex(32, s[0], s[1]);
        // Blocks of equal colour, so that the flat and the one-direction rules are met too.
        for (int y = 0; y < s[1]; y++) {
            for (int x = 0; x < s[0]; x++) {
                uint32_t c = (x % 5 < 2 && y % 3 == 0) ? 0x808080u : uint32_t(rng() & 0xFFFFFF);
                // In the last four rounds these columns take their colour from the row alone, so
                // neighbours along x are equal while the rows differ.
                if (round >= 4 && x % 7 < 4) {
                    c = 0x204060u + uint32_t(y);
                }
                reinterpret_cast<uint32_t *>(src->line[y])[x] = c;
            }
        }
        BITMAP *got = create_bitmap_ex(32, s[2], s[3]);
        resize_bitmap(src, got, s[2], s[3]);
        BITMAP *want = create_bitmap_ex(32, s[2], s[3]);
        // Corners fall on corners. From 40 to 25 pixels the step is 39 / 24 = 1.625, so i = 1
        // reads columns 1 and 2 with fx = 0.625.
        double sx_step = double(s[0] - 1) / (s[2] - 1), sy_step = double(s[1] - 1) / (s[3] - 1);
        double sy = 0;
        for (int j = 0; j < s[3]; j++, sy += sy_step) {
            // The last row has none below it, so it stands in for its own neighbour; columns do
            // the same.
            int y0 = int(sy), y1 = std::min(y0 + 1, s[1] - 1);
            double fy = sy - y0;
            double sx = 0;
            for (int i = 0; i < s[2]; i++, sx += sx_step) {
                int x0 = int(sx), x1 = std::min(x0 + 1, s[0] - 1);
                double fx = sx - x0;
                uint32_t p00 = pixel32(src, x0, y0), p10 = pixel32(src, x1, y0);
                uint32_t p01 = pixel32(src, x0, y1), p11 = pixel32(src, x1, y1);
                uint32_t out = 0;
                // Four equal corners are copied, since a weighted sum of doubles could come out
                // just under the value and be cut to one less.
                if (p00 == p10 && p01 == p11 && p00 == p01) {
                    out = p01;
                } else {
                    for (int shift : {16, 8, 0}) {
                        double c00 = (p00 >> shift) & 0xFF, c10 = (p10 >> shift) & 0xFF;
                        double c01 = (p01 >> shift) & 0xFF, c11 = (p11 >> shift) & 0xFF;
                        int v = (p00 == p10 && p01 == p11) ? int(c01 * fy + c00 * (1 - fy))
                                                           : int((c11 * fx + c01 * (1 - fx)) * fy +
                                                                 (c10 * fx + c00 * (1 - fx)) * (1 - fy));
                        out |= uint32_t(v) << shift;
                    }
                }
                set_pixel32(want, i, j, out);
            }
        }
        expect_same32(got, want, "resize", round);
        destroy_bitmap(want);
        destroy_bitmap(got);
        destroy_bitmap(src);
    }
}
