// Brick drawing and the brick animation.
#include "boards/brick_draw.h"

#include <allegro.h>
#include <cstdio>

#include "boards/grid.h"
#include "boards/picture32.h"
#include "boards/brick_grid.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "saf/saf.h"

// Paints brick cells into the screen image and steps the animations of hit cells there. draw_brick
// builds one cell from its type in layers: the restored picture, early icons, the bevel, then late
// icons. animate_bricks turns each cell's timer advance since its last paint into a flash, a fade
// or an opening hole, and writes the end of a hit back to the grid. The clean copy is the goal of
// the fades and holes, so it must be up to date before a cell animates. The last painted timers
// live in brick_drawing, apart from the grid.
BITMAP *brick_icons = nullptr;
int32_t brick_icon_w = 0;
int32_t brick_icon_h = 0;
BITMAP *explosive_brick_strip = nullptr;
BrickDrawing brick_drawing;

namespace {

constexpr int LOCK_GREY = 0x6F6F6F;
// Strong edges double the bevel amounts and weak ones halve them; a setting outside these three
// draws no bevel at all.
constexpr int EDGES_STRONG = 0;
constexpr int EDGES_NORMAL = 1;
constexpr int EDGES_WEAK = 2;
// Any other setting, such as 0, leaves the shadows at the full amount passed in.
constexpr int SHADOWS_NORMAL = 1;
constexpr int SHADOWS_WEAK = 2;
constexpr int SHADOWS_NONE = 3;

bool in_grid(int c, int r) {
    return c >= 0 && c < NUM_BRICKS_X && r >= 0 && r < NUM_BRICKS_Y;
}

// A CellRect ends one pixel past the cell, while mark_dirty is handed the last pixel inside it,
// hence the - 1.
void mark_cell(const CellRect &rect) {
    mark_dirty(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
}

void copy_cell(BITMAP *from, BITMAP *to, const CellRect &rect) {
    blit(from, to, rect.left, rect.top, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

// Icon (k, row) of the sheet, kept inside the sheet, drawn with its top-left corner centred on the cell.
struct IconBlit {
    int sx, sy, dx, dy, w, h;
    bool ok;
};

// brick_w and brick_h are 16.16, so a shift by 17 gives half the cell in whole pixels: a 32-pixel
// column gives 16, and a 32-pixel icon then starts at the cell's left edge. An icon running over
// the sheet's edge is cut there. One wholly outside ends with a width or height of 0 or less, and
// ok stays false, as it does without a sheet.
IconBlit icon_blit(const CellRect &rect, int k, int row) {
    IconBlit b{};
    if (!brick_icons) {
        return b;
    }
    const int cx = rect.left + (brick_w >> 17);
    const int cy = rect.top + (brick_h >> 17);
    b.sx = k * brick_icon_w;
    b.sy = row * brick_icon_h;
    b.dx = cx - brick_icon_w / 2;
    b.dy = cy - brick_icon_h / 2;
    b.w = brick_icon_w;
    b.h = brick_icon_h;
    if (b.sx + b.w > brick_icons->w) {
        b.w = brick_icons->w - b.sx;
    }
    if (b.sy + b.h > brick_icons->h) {
        b.h = brick_icons->h - b.sy;
    }
    b.ok = b.w > 0 && b.h > 0;
    return b;
}

void draw_icon_masked(const CellRect &rect, int k, int row) {
    const IconBlit b = icon_blit(rect, k, row);
    if (b.ok) {
        masked_blit(brick_icons, screen_image, b.sx, b.sy, b.dx, b.dy, b.w, b.h);
    }
}

// Copies the icon's mask-coloured pixels too, so it replaces what the cell showed, where
// draw_icon_masked lets that show through.
void draw_icon_copied(const CellRect &rect, int k, int row) {
    const IconBlit b = icon_blit(rect, k, row);
    if (b.ok) {
        blit(brick_icons, screen_image, b.sx, b.sy, b.dx, b.dy, b.w, b.h);
    }
}

void draw_star_icon(const CellRect &rect, int type) {
    draw_icon_masked(rect, type - BRICK_SILVER_WHITE, 1);
}

// Ring i lies i pixels inside the cell. The amounts are applied to the pixels already there, so a
// second bevel on a cell that was not restored adds to the first.
void draw_bevel(const CellRect &rect, int type) {
    const int edges = option_value(OPT_BRICK_EDGES);
    if (edges != EDGES_STRONG && edges != EDGES_NORMAL && edges != EDGES_WEAK) {
        return;
    }
    const BevelParams p = brick_bevel(type);
    const int n = brick_bevel_rings(type, screen_w);
    const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
    int amount = p.a0;
    for (int i = 0; i < n; i++) {
        int a = amount;
        if (edges == EDGES_STRONG) {
            a = 2 * amount;
        } else if (edges == EDGES_WEAK) {
            a = int(amount * 0.5);
        }
        brighten_rect(screen_image, L + i, T + i, R - 1 - i, T + i, a);
        darken_rect(screen_image, L + i, B - 1 - i, R - 1 - i, B - 1 - i, a);
        brighten_rect(screen_image, L + i, T + i + 1, L + i, B - 1 - i, a);
        darken_rect(screen_image, R - 1 - i, T + i, R - 1 - i, B - 2 - i, a);
        // The division is in whole numbers and the last ring comes before the final step: an
        // indestructible brick at width 640 has 7 rings and a step of 127 / 7 = 18, giving 128,
        // 110, 92, 74, 56, 38 and 20.
        amount -= (p.a0 - p.a1) / n;
    }
}

// Icons drawn before the bevel, so that the bevel runs over them.
void draw_icons_before_bevel(const CellRect &rect, int type) {
    if (type >= BRICK_UP && type <= BRICK_LEFT) {
        draw_icon_masked(rect, type - BRICK_UP, 0);
    } else if (type == BRICK_MYSTERY) {
        draw_icon_masked(rect, 4, 0);
    }
}

void draw_icons_after_bevel(const CellRect &rect, int type) {
    if (type >= BRICK_DIAMOND && type <= BRICK_YFIRE) {
        draw_icon_masked(rect, 5 + type - BRICK_DIAMOND, 0);
    } else if (type == BRICK_KEY) {
        draw_icon_masked(rect, 10, 0);
    } else if (type == BRICK_LOCK) {
        // The fill covers the whole cell, so nothing of the bevel drawn before it remains on a
        // lock.
        rectfill(screen_image, rect.left, rect.top, rect.right - 1, rect.bottom - 1, LOCK_GREY);
        draw_icon_copied(rect, 11, 0);
    } else if (type == BRICK_SLOW || type == BRICK_FAST) {
        draw_icon_copied(rect, 6 + type - BRICK_SLOW, 1);
    }
}

void draw_explosive_frame(const CellRect &rect) {
    if (explosive_brick_strip) {
        blit(explosive_brick_strip, screen_image, 0, 0, rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top);
    }
}

// The cells to the right, below and diagonally between are the ones draw_cell_background darkens
// for a solid brick at (c, r), so they take over the shadows the clean copy now has there. Solid
// neighbours are left alone. With skip_dying, so is a neighbour with a dying hit, because a fade
// would pull its whole cell to the clean copy ahead of its own hole.
void fade_flat_neighbours(const BrickGrid &grid, int c, int r, int delta, bool skip_dying) {
    const int dc[3] = {1, 0, 1};
    const int dr[3] = {0, 1, 1};
    for (int k = 0; k < 3; k++) {
        const int nc = c + dc[k], nr = r + dr[k];
        if (!in_grid(nc, nr)) {
            continue;
        }
        const BrickCell &n = grid.cell(nc, nr);
        if (!brick_is_flat(n.type) || (skip_dying && n.hit_type == BRICK_DYING)) {
            continue;
        }
        fade_cell_to_clean(grid, nc, nr, delta);
    }
}

// The hole of a destroyed cell at timer t: half sizes bw * t / 240 and bh * t / 240 around the centre.
struct Hole {
    int x1, y1, x2, y2; // pixels, x2 and y2 exclusive
};

// The hole is as large as the cell at t = 120 and half as wide and high at 60. The product is
// taken in 64 bits because a 64-pixel column is 4194304 in 16.16, and 512 times that no longer
// fits int32_t.
Hole hole_at(const CellRect &rect, int t) {
    const int32_t hw = int32_t(int64_t(brick_w) * t / 240);
    const int32_t hh = int32_t(int64_t(brick_h) * t / 240);
    const int32_t cx = rect.x0 + brick_w / 2;
    const int32_t cy = rect.y0 + brick_h / 2;
    return {(cx - hw) >> 16, (cy - hh) >> 16, (cx + hw) >> 16, (cy + hh) >> 16};
}

void open_hole(int c, int r, const BrickCell &cell) {
    const CellRect rect = brick_cell_rect(c, r);
    const int32_t drawn = drawn_timer_of(c, r);
    const int d = drawn < 0 ? 0 : drawn;
    Hole h = hole_at(rect, cell.timer);
    const Hole before = hole_at(rect, d);
    // A timer step too small to move an edge by a whole pixel costs no copy and no dirty mark.
    if (h.x1 == before.x1 && h.y1 == before.y1 && h.x2 == before.x2 && h.y2 == before.y2) {
        return;
    }
    // Past timer 120 the hole is larger than the cell; unclipped, it would uncover parts of the
    // neighbours.
    h.x1 = h.x1 < rect.left ? rect.left : h.x1;
    h.y1 = h.y1 < rect.top ? rect.top : h.y1;
    h.x2 = h.x2 > rect.right ? rect.right : h.x2;
    h.y2 = h.y2 > rect.bottom ? rect.bottom : h.y2;
    if (h.x2 > h.x1 && h.y2 > h.y1) {
        blit(clean_copy, screen_image, h.x1, h.y1, h.x1, h.y1, h.x2 - h.x1, h.y2 - h.y1);
    }
    mark_cell(rect);
}

} // namespace

BevelParams brick_bevel(int type) {
    switch (type) {
        case BRICK_HARD:
            return {64, 64, 4};
        case BRICK_DHARD:
            return {48, 48, 6};
        case BRICK_INDEST:
            return {128, 1, 12};
        case BRICK_UP:
        case BRICK_RIGHT:
        case BRICK_DOWN:
        case BRICK_LEFT:
            return {96, 16, 4};
        default:
            return {96, 96, 1};
    }
}

// A width factor of 1 gives 0 below a width of 1024, and draw_bevel divides by the result, so 0
// must not be returned.
int brick_bevel_rings(int type, int w) {
    const int n = brick_bevel(type).f * w / 1024;
    return n < 1 ? 1 : n;
}

// A failed load leaves brick_icons null, which makes icon_blit report nothing to draw. The icon
// size is set either way, 32 by 20 pixels at width 640.
void load_brick_icons() {
    char path[64];
    snprintf(path, sizeof(path), "gfx/brick_icons_%d.bmp", size_class());
    if (brick_icons) {
        rm_destroy(brick_icons);
    }
    brick_icons = board_load_picture_32(path);
    if (!brick_icons) {
        // The bricks still play without their icons.
        log_line("cannot open file: %s", path);
    }
    brick_icon_w = screen_w / 20;
    brick_icon_h = screen_w / 32;
}

void draw_cell_background(const BrickGrid &grid, int c, int r, BITMAP *target, int amount) {
    if (!in_grid(c, r) || !brick_is_flat(grid.cell(c, r).type)) {
        return;
    }
    const int shadows = option_value(OPT_SHADOWS);
    // From an amount of 128, normal shadows use 64 and weak ones 32.
    int s = amount;
    if (shadows == SHADOWS_NORMAL) {
        s = amount / 2;
    } else if (shadows == SHADOWS_WEAK) {
        s = amount / 4;
    }
    const CellRect rect = brick_cell_rect(c, r);
    copy_cell(background_bitmap, target, rect);
    mark_cell(rect);
    if (shadows == SHADOWS_NONE) {
        return;
    }
    // Shadows fall half a row height to the right and down, the same distance both ways. In a 32
    // by 20 pixel cell the brick above darkens the top 10 rows from x = 10 on, the left one the
    // bottom 10 rows up to x = 9, and the diagonal one the 10 by 10 corner. These areas do not
    // overlap, so no pixel is darkened twice.
    const int32_t d = brick_h / 2;
    const int sx = (rect.x0 + d) >> 16;
    const int sy = (rect.y0 + d) >> 16;
    if (r > 0 && !brick_is_flat(grid.cell(c, r - 1).type)) {
        darken_rect(target, sx, rect.top, rect.right - 1, sy - 1, s);
    }
    if (c > 0 && !brick_is_flat(grid.cell(c - 1, r).type)) {
        darken_rect(target, rect.left, sy, sx - 1, rect.bottom - 1, s);
    }
    if (c > 0 && r > 0 && !brick_is_flat(grid.cell(c - 1, r - 1).type)) {
        darken_rect(target, rect.left, rect.top, sx - 1, sy - 1, s);
    }
}

// Flat types are rebuilt from the background with their shadows, whatever restore says. A beveled
// type without a fill or frame of its own needs restore 1 when it is repainted, or its edges grow
// stronger with each call.
void draw_brick(const BrickGrid &grid, int c, int r, int restore) {
    if (!in_grid(c, r)) {
        return;
    }
    const int t = grid.cell(c, r).type;
    const CellRect rect = brick_cell_rect(c, r);
    if (t == BRICK_INV) {
        draw_cell_background(grid, c, r, screen_image, 128);
        mark_cell(rect);
        return;
    }
    if (t == BRICK_BACK) {
        draw_cell_background(grid, c, r, screen_image, 128);
    } else if (!brick_is_star(t)) {
        if (restore) {
            copy_cell(t == BRICK_REVEALED ? background_bitmap : clean_copy, screen_image, rect);
        }
        if (t == BRICK_REVEALED) {
            const IconBlit b = icon_blit(rect, 8, 1);
            if (b.ok) {
                tinted_blit(brick_icons, screen_image, b.sx, b.sy, b.dx, b.dy, b.w, b.h, 255, 0xFFFFFF);
            }
        } else {
            if (t == BRICK_INDEST) {
                rectfill(screen_image, rect.left, rect.top, rect.right - 1, rect.bottom - 1, LOCK_GREY);
            }
            draw_icons_before_bevel(rect, t);
            draw_bevel(rect, t);
            if (t == BRICK_EXPL) {
                // The frame is the size of the cell and hides the bevel; without a strip the bevel
                // stays visible.
                draw_explosive_frame(rect);
            }
            draw_icons_after_bevel(rect, t);
        }
    }
    const int now = grid.cell(c, r).type;
    if (brick_is_star(now)) {
        draw_cell_background(grid, c, r, screen_image, 128);
        draw_star_icon(rect, now);
    }
    mark_cell(rect);
}

void fade_cell_to_clean(const BrickGrid &grid, int c, int r, int delta) {
    if (!in_grid(c, r) || delta < 0) {
        return;
    }
    const CellRect rect = brick_cell_rect(c, r);
    // The loops below write through raw line pointers, which Allegro does not clip, so the bounds
    // have to keep them inside the picture.
    const int x2 = rect.right < screen_w ? rect.right : screen_w;
    const int y2 = rect.bottom < playing_h ? rect.bottom : playing_h;
    // A step of 256 takes any channel to its goal, so a larger delta needs no more and cannot
    // overflow. With delta 3 the step is 12: a channel at 200 with goal 60 becomes 188, and one
    // within 12 of its goal lands on it.
    const int step = delta > 64 ? 256 : 4 * delta;
    for (int y = rect.top < 0 ? 0 : rect.top; y < y2; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(screen_image->line[y]);
        const uint32_t *clean = reinterpret_cast<const uint32_t *>(clean_copy->line[y]);
        for (int x = rect.left < 0 ? 0 : rect.left; x < x2; x++) {
            const uint32_t s = row[x];
            const uint32_t target = clean[x];
            if (s == target) {
                continue;
            }
            uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const int v = int((s >> shift) & 0xFF);
                const int goal = int((target >> shift) & 0xFF);
                int nv = v;
                if (v < goal) {
                    nv = v + step > goal ? goal : v + step;
                } else if (v > goal) {
                    nv = v - step < goal ? goal : v - step;
                }
                out |= uint32_t(nv) << shift;
            }
            row[x] = out;
        }
    }
    mark_cell(rect);
    const int t = grid.cell(c, r).type;
    if (brick_is_star(t)) {
        // The fade also moved the star's pixels towards the clean copy, so the icon is put back on
        // top.
        draw_star_icon(rect, t);
    }
}

void forget_painted_cells() {
    for (int32_t &t : brick_drawing.drawn_timer) {
        t = -1;
    }
}

// Working from the timer's advance lets a frame that spans several ticks do their work at once. Up
// to timer 31 the cell flashes, from 32 it turns into what the hit left there, and past 127 the
// hit ends. Explosive and dying hits warm the cell and open a hole; the others brighten it, then
// fade or repaint it.
void animate_bricks(BrickGrid &grid) {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            BrickCell &cell = grid.cell(c, r);
            int32_t &drawn_timer = drawn_timer_of(c, r);
            // Without this reset a repeated hit would be measured from the old run: last painted
            // at 50 and now at 3, delta would be -47 instead of 3. The other marks are kept.
            if (cell.changes & CELL_TIMER_RESTARTED) {
                drawn_timer = 0;
                cell.changes &= uint8_t(~CELL_TIMER_RESTARTED);
            }
            if (cell.timer < 0 || cell.timer == drawn_timer) {
                continue;
            }
            const int delta = cell.timer - drawn_timer;
            const CellRect rect = brick_cell_rect(c, r);
            if (cell.hit_type != BRICK_EXPL && cell.hit_type != BRICK_DYING) {
                if (cell.timer < 32) {
                    // At 8 per tick the steps add up to 248 by timer 31.
                    brighten_rect(screen_image, rect.left, rect.top, rect.right - 1, rect.bottom - 1,
                                  delta * 8);
                    mark_cell(rect);
                } else if (cell.type == BRICK_BACK) {
                    fade_cell_to_clean(grid, c, r, delta);
                    fade_flat_neighbours(grid, c, r, delta, false);
                }
                if (cell.timer > 32 && cell.type != BRICK_BACK && cell.type != BRICK_EXPL) {
                    // Restoring the cell first takes the flash off in one go.
                    draw_brick(grid, c, r, 1);
                    fade_flat_neighbours(grid, c, r, delta, false);
                }
            } else {
                if (cell.timer < 32) {
                    if (delta * 8 != 0) {
                        warm_rect(screen_image, rect.left, rect.top, rect.right - 1, rect.bottom - 1,
                                  delta * 8);
                        mark_cell(rect);
                    }
                } else if (cell.type == BRICK_BACK) {
                    open_hole(c, r, cell);
                    fade_flat_neighbours(grid, c, r, delta, true);
                }
            }
            if (cell.timer > 127) {
                // A timer of -2 makes the loop pass over the cell until a new hit starts it. Dying
                // and explosive hits leave the cell empty; others keep its type.
                if (cell.hit_type != BRICK_EXPL) {
                    const bool dying = cell.hit_type == BRICK_DYING;
                    cell.timer = -2;
                    drawn_timer = -2;
                    if (dying) {
                        cell.hit_type = 1;
                        cell.type = BRICK_BACK;
                    }
                } else {
                    cell.hit_type = 1;
                    cell.timer = -2;
                    cell.type = BRICK_BACK;
                }
            }
            // These four star types skip the rest of the course: the repaint from the background
            // removes any flash in the same pass, and the timer is ended. White stars, 19 and 24,
            // run on to the end.
            if (cell.type >= BRICK_SILVER_OFF && cell.type <= BRICK_GOLD_ON) {
                draw_brick(grid, c, r, 0);
                cell.timer = -2;
            }
            if (cell.timer > drawn_timer) {
                drawn_timer = cell.timer;
            }
        }
    }
}

void draw_brick_overlay(const BrickGrid &grid, BITMAP *target) {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            const CellRect rect = brick_cell_rect(c, r);
            const BrickCell &cell = grid.cell(c, r);
            // A background colour of -1 leaves the picture visible around the digits.
            textprintf_ex(target, font, rect.left, rect.top, 0xFFFFFF, -1, "%d", cell.type);
            textprintf_ex(target, font, rect.left, rect.top + 8, 0xFFFFFF, -1, "%d", cell.timer);
        }
    }
}
