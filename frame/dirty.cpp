// The dirty-tile grid: marking changed areas and copying only those tiles to the screen.
#include "frame/dirty.h"

#include <allegro.h>
#include <cstring>

#include "frame/display.h"

uint8_t dirty_tiles[DIRTY_COLS * DIRTY_ROWS];
int64_t dirty_copy_count = 0;
void (*dirty_copy_hook)(int x, int y, int w, int h) = nullptr;

static inline uint8_t &tile(int col, int row) {
    return dirty_tiles[col * DIRTY_ROWS + row];
}

static inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

void mark_dirty(int x1, int y1, int x2, int y2) {
    // Division truncates toward zero, so -5 / 16 is tile 0 like 3 / 16; clamping then keeps
    // rectangles that lie wholly outside on the nearest edge tiles.
    int c1 = clamp(x1 / DIRTY_TILE, 0, DIRTY_COLS - 1);
    int c2 = clamp(x2 / DIRTY_TILE, 0, DIRTY_COLS - 1);
    int r1 = clamp(y1 / DIRTY_TILE, 0, DIRTY_ROWS - 1);
    int r2 = clamp(y2 / DIRTY_TILE, 0, DIRTY_ROWS - 1);
    for (int c = c1; c <= c2; c++) {
        uint8_t *column = &dirty_tiles[c * DIRTY_ROWS];
        for (int r = r1; r <= r2; r++) {
            column[r] = 1;
        }
    }
}

void clear_dirty() {
    memset(dirty_tiles, 0, sizeof(dirty_tiles));
}

void flush_dirty(BITMAP *source, BITMAP *destination) {
    acquire_bitmap(destination);
    // The status bars above and below the playfield are drawn straight to the screen; the
    // tile copy must never overwrite them.
    int bar = display_bar_height();
    int hc = playing_h > 0 ? playing_h : (destination->h < IMAGE_H ? destination->h : IMAGE_H);
    set_clip_rect(destination, 0, bar + 1, destination->w - 1, hc - bar - 1);
    for (int row = 0; row < DIRTY_ROWS; row++) {
        int col = 0;
        while (col < DIRTY_COLS) {
            if (!tile(col, row)) {
                col++;
                continue;
            }
            int start = col;
            while (col < DIRTY_COLS && tile(col, row)) {
                tile(col, row) = 0;
                col++;
            }
            // Grow the run downwards while the whole span below it is marked too.
            int rows = 1;
            for (int below = row + 1; below < DIRTY_ROWS; below++) {
                int c = start;
                while (c < col && tile(c, below)) {
                    c++;
                }
                if (c < col) {
                    break;
                }
                for (c = start; c < col; c++) {
                    tile(c, below) = 0;
                }
                rows++;
            }
            int x = start * DIRTY_TILE;
            int y = row * DIRTY_TILE;
            int w = (col - start) * DIRTY_TILE;
            int h = rows * DIRTY_TILE;
            display_blit(source, destination, x, y, x, y, w, h);
            dirty_copy_count++;
            if (dirty_copy_hook) {
                dirty_copy_hook(x, y, w, h);
            }
        }
    }
    set_clip_rect(destination, 0, 0, destination->w - 1, destination->h - 1);
    release_bitmap(destination);
}

void restore_under(BITMAP *save_under, int x, int y, int w, int h) {
    if (!save_under || !screen_image) {
        return;
    }
    blit(save_under, screen_image, 0, 0, x, y, w, h);
    mark_dirty(x, y, x + w - 1, y + h - 1);
}
