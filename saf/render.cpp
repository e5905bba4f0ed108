// Area drawing: flat colours and bilinear gradients of colour keys, and the design-space scales.
#include <allegro.h>
#include <cstring>

#include "frame/display.h"
#include "saf/saf_local.h"

namespace {
// Uses Allegro's current 32-bit channel positions. The arguments are not masked, so a value
// outside 0 to 255 would spill into another channel.
inline int pack(int r, int g, int b) {
    return (r << _rgb_r_shift_32) | (g << _rgb_g_shift_32) | (b << _rgb_b_shift_32);
}

// A colour in 16.16 fixed point: 255 is held as 0xFF0000, which leaves room in 32 bits for
// negative differences between two colours.
struct Fixed3 {
    int32_t r, g, b;
};

// The table's stride is 16 columns whatever the key's grid_w, so row 1, column 2 starts at byte
// 54. Neither index is checked here.
inline Fixed3 corner(const CKey &key, int row, int column) {
    const uint8_t *c = key.colours + ckey_colour_offset(row, column);
    return Fixed3{int32_t(c[0]) << 16, int32_t(c[1]) << 16, int32_t(c[2]) << 16};
}

// One row of a gradient cell in the 0x00RRGGBB layout: pixel i of the span has the start value
// plus i steps per channel (the same as adding the step pixel by pixel), bits 16 to 23 written.
template <bool MASKED, bool STANDARD>
inline void gradient_span(uint32_t *out, const uint8_t *mask, int xa, int xb, int32_t vr, int32_t vg,
                          int32_t vb, int32_t sr, int32_t sg, int32_t sb) {
    const uint32_t r0 = uint32_t(vr), g0 = uint32_t(vg), b0 = uint32_t(vb);
    const uint32_t dr = uint32_t(sr), dg = uint32_t(sg), db = uint32_t(sb);
    const int n = xb - xa;
    out += xa;
    if (MASKED) {
        mask += xa;
    }
    // Unsigned arithmetic lets a falling step wrap and still give the right bits: red 0x400000
    // with step -0x10000 is 0x3E0000 at i = 2. Red's whole part already lies at bits 16 to 23;
    // green moves down by 8 and blue by 16.
    auto value = [&](int i) {
        uint32_t ui = uint32_t(i);
        return ((r0 + dr * ui) & 0xFF0000) | (((g0 + dg * ui) >> 8) & 0xFF00) |
               (((b0 + db * ui) >> 16) & 0xFF);
    };
    int i = 0;
    if (MASKED) {
        // Most of an area's rectangle is often outside the area: eight mask bytes at a time.
        while (i + 8 <= n) {
            uint64_t word;
            // memcpy reads the eight bytes at any alignment.
            memcpy(&word, mask + i, 8);
            if (word == 0) {
                i += 8;
                continue;
            }
            // The expression is zero exactly when no byte of word is zero, so all eight pixels can
            // be written without testing each. A mixed word goes to the loop below.
            if (((word - 0x0101010101010101ull) & ~word & 0x8080808080808080ull) == 0) {
                for (int j = 0; j < 8; j++) {
                    out[i + j] = value(i + j);
                }
                i += 8;
                continue;
            }
            for (int j = 0; j < 8; j++) {
                if (mask[i + j] != 0) {
                    out[i + j] = value(i + j);
                }
            }
            i += 8;
        }
    }
    // Takes the last one to seven pixels of a masked span, and the whole of an unmasked one.
    for (; i < n; i++) {
        if (!MASKED || mask[i] != 0) {
            out[i] = value(i);
        }
    }
}

// The gradient an area is drawn with: cells between control colours, spread over
// X1..X2 x Y1..Y2 with 16.16 steps per channel. With a mask only its non-zero pixels are set.
void draw_gradient(BITMAP *dest, const CKey &key, const SafRect &rect, int ox, int oy, bool masked) {
    int rows = key.grid_h - 1;
    int cols = key.grid_w - 1;
    if (masked) {
        rows = rows < 1 ? 1 : rows;
        cols = cols < 1 ? 1 : cols;
    } else {
        // Only a single control line is raised to one cell here. A grid size of 0 gives -1 cells,
        // so the loops below draw nothing.
        rows = rows == 0 ? 1 : rows;
        cols = cols == 0 ? 1 : cols;
    }
    // Distances run from first to last pixel: y1 = 10, y2 = 20 and two cells give dy = 5 and ch =
    // 6. The cells then cover rows 10 to 15 and 15 to 20, and the later cell overwrites the shared
    // row with its own starting colour.
    const double dy = double(rect.y2 - rect.y1) / rows;
    const double dx = double(rect.x2 - rect.x1) / cols;
    // At least 1 for a rectangle that is not empty, which both callers ensure; ch and cw are
    // divisors below.
    const int ch = int(dy + 1);
    const int cw = int(dx + 1);
    const int rs = _rgb_r_shift_32, gs = _rgb_g_shift_32, bs = _rgb_b_shift_32;
    const bool standard = rs == 16 && gs == 8 && bs == 0;
    double y_acc = 0;
    for (int r = 0; r < rows; r++, y_acc += dy) {
        double x_acc = 0;
        for (int c = 0; c < cols; c++, x_acc += dx) {
            // With a single control row or column both edges of the cell take the same colours, so
            // the gradient is constant in that direction.
            int r1 = key.grid_h > 1 ? r + 1 : r;
            int c1 = key.grid_w > 1 ? c + 1 : c;
            Fixed3 tl = corner(key, r, c);
            Fixed3 tr = corner(key, r, c1);
            Fixed3 bl = corner(key, r1, c);
            Fixed3 br = corner(key, r1, c1);
            Fixed3 dl = {(bl.r - tl.r) / ch, (bl.g - tl.g) / ch, (bl.b - tl.b) / ch};
            Fixed3 dr = {(br.r - tr.r) / ch, (br.g - tr.g) / ch, (br.b - tr.b) / ch};
            int y_start = int(rect.y1 + y_acc);
            // The last cell ends at the rectangle's own edge, so rounding in y_acc can neither
            // drop the bottom row nor pass it.
            int y_end = (r == rows - 1) ? rect.y2 + 1 : int(rect.y1 + ch + y_acc);
            if (masked && y_end > dest->h) {
                y_end = dest->h;
            }
            int x_start = int(rect.x1 + x_acc);
            int x_end = (c == cols - 1) ? rect.x2 + 1 : int(rect.x1 + cw + x_acc);
            // The part of the cell that lands inside dest.
            int xa = x_start + ox < 0 ? -ox : x_start;
            // xa and xb remain map columns, with xb exclusive; ox is added only through the out
            // pointer.
            int xb = x_end + ox > dest->w ? dest->w - ox : x_end;
            if (masked) {
                // A rectangle set by a caller may reach beyond the mask: nothing there is drawn.
                xa = xa < 0 ? 0 : xa;
                xb = xb > saf_buffer->w ? saf_buffer->w : xb;
            }
            Fixed3 left = tl;
            Fixed3 right = tr;
            for (int y = y_start; y < y_end; y++) {
                int step_r = (right.r - left.r) / cw;
                int step_g = (right.g - left.g) / cw;
                int step_b = (right.b - left.b) / cw;
                int dy_out = y + oy;
                bool mask_row_ok = !masked || (y >= 0 && y < saf_buffer->h);
                if (dy_out >= 0 && dy_out < dest->h && xa < xb && mask_row_ok) {
                    uint32_t *out = pixel_row(dest, dy_out) + ox;
                    const uint8_t *mask = masked ? map_row(saf_buffer, y) : nullptr;
                    // Columns cut off at the left still count in the gradient: x_start = 5 and ox
                    // = -20 give xa = 20, so the colour starts 15 steps in.
                    int skip = xa - x_start;
                    int32_t vr = left.r + step_r * skip;
                    int32_t vg = left.g + step_g * skip;
                    int32_t vb = left.b + step_b * skip;
                    if (standard) {
                        if (mask) {
                            gradient_span<true, true>(out, mask, xa, xb, vr, vg, vb, step_r, step_g, step_b);
                        } else {
                            gradient_span<false, true>(out, mask, xa, xb, vr, vg, vb, step_r, step_g, step_b);
                        }
                    } else {
                        for (int x = xa; x < xb; x++) {
                            if (!mask || mask[x] != 0) {
                                out[x] = uint32_t((((vr >> 16) & 0xFF) << rs) | (((vg >> 16) & 0xFF) << gs) |
                                                  (((vb >> 16) & 0xFF) << bs));
                            }
                            // The steps are taken for masked-out pixels too, which keeps the
                            // colour tied to the column.
                            vr += step_r;
                            vg += step_g;
                            vb += step_b;
                        }
                    }
                }
                // The edge colours advance even for rows that were not drawn, so clipping does not
                // shift the gradient.
                left.r += dl.r;
                left.g += dl.g;
                left.b += dl.b;
                right.r += dr.r;
                right.g += dr.g;
                right.b += dr.b;
            }
        }
    }
}
} // namespace

// Draws one key in two stages: flood_select leaves the area's mask in saf_buffer and its bounding
// box in saf_rect, then the colours are written through that mask. Keys count from 1, as slot 0 is
// the header.
void draw_saf_area(BITMAP *map, BITMAP *dest, CKeyList *list, int k, int ox, int oy) {
    if (!map || !dest || !list || k < 1 || k > list->count || bitmap_color_depth(dest) != 32) {
        return;
    }
    const CKey &key = list->key[k];
    // Done before the key's colours are checked, so the selection changes even when nothing is
    // drawn.
    flood_select(map, nullptr, key.seed_x, key.seed_y, 4);
    if (key.grid_w == 0 || key.grid_h == 0 || !key.colours || !saf_buffer) {
        return;
    }
    const SafRect rect = saf_rect;
    if (rect.x2 < rect.x1 || rect.y2 < rect.y1) {
        return;
    }
    // A single control colour needs no interpolation, so it is filled directly, with the same
    // clipping to dest and mask as the gradient.
    if (key.grid_w == 1 && key.grid_h == 1) {
        uint32_t colour = uint32_t(pack(key.colours[0], key.colours[1], key.colours[2]));
        int xa = rect.x1 + ox < 0 ? -ox : rect.x1;
        int xb = rect.x2 + 1 + ox > dest->w ? dest->w - ox : rect.x2 + 1;
        xa = xa < 0 ? 0 : xa;
        xb = xb > saf_buffer->w ? saf_buffer->w : xb;
        for (int y = rect.y1; y <= rect.y2; y++) {
            int dy = y + oy;
            if (dy < 0 || dy >= dest->h || y < 0 || y >= saf_buffer->h) {
                continue;
            }
            const uint8_t *mask = map_row(saf_buffer, y);
            uint32_t *out = pixel_row(dest, dy) + ox;
            for (int x = xa; x < xb; x++) {
                // Jumps over empty mask stretches, eight pixels at a time, while a full word still
                // fits before xb.
                while (x + 8 <= xb) {
                    uint64_t word;
                    memcpy(&word, mask + x, 8);
                    if (word != 0) {
                        break;
                    }
                    x += 8;
                }
                // The jumps may have brought x up to xb, so it is tested again before the mask is
                // read.
                if (x < xb && mask[x] != 0) {
                    out[x] = colour;
                }
            }
        }
        return;
    }
    draw_gradient(dest, key, rect, ox, oy, true);
}

// Keys are drawn in ascending order, so where two share an area the higher one stays visible. Each
// drawn key replaces the selection in saf_buffer and saf_rect.
void draw_saf(BITMAP *map, BITMAP *dest, CKeyList *list, int ox, int oy, int skip_background) {
    if (!map || !dest || !list) {
        return;
    }
    for (int k = 1; k <= list->count; k++) {
        if (skip_background == 1 && list->key[k].material == MATERIAL_BACKGROUND) {
            continue;
        }
        draw_saf_area(map, dest, list, k, ox, oy);
    }
}

// Takes saf_rect as it stands, so the caller must have set it beforehand; saf_buffer plays no
// part.
void gradient_rect(BITMAP *dest, CKeyList *list, int k, int ox, int oy) {
    if (!dest || !list || k < 1 || k > list->count || !list->key[k].colours ||
        bitmap_color_depth(dest) != 32) {
        return;
    }
    // An empty rectangle holds no pixel; its cells would be 0 wide or high and the steps per
    // pixel a division by zero.
    if (saf_rect.x2 < saf_rect.x1 || saf_rect.y2 < saf_rect.y1) {
        return;
    }
    draw_gradient(dest, list->key[k], saf_rect, ox, oy, false);
}

// The 16.16 factor and the result are both rounded down: with screen_w = 1024 the factor is
// 104857, and x = 640 gives 1023. The 64-bit product keeps large x from overflowing.
int scale_x_640(int x) {
    int32_t factor = int32_t((int64_t(screen_w) * 65536) / 640);
    return int((int64_t(x) * factor) >> 16);
}

// Scales by playing_h, with the same rounding down: a playing_h of 720 gives the factor 98304, and
// y = 101 becomes 151.
int scale_y_480(int y) {
    int32_t factor = int32_t((int64_t(playing_h) * 65536) / 480);
    return int((int64_t(y) * factor) >> 16);
}
