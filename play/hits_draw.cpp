// The drawing side of the brick rules: the cells they marked as changed, painted in the frame's
// drawing pass, and the explosive-brick animation, a frame counter per row, stepped by the logic
// tick and painted onto the explosive bricks of one row per frame.
#include <allegro.h>
#include <cstdio>

#include "audio/music.h"
#include "boards/brick_draw.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "play/play.h"
#include "play/play_local.h"

int32_t explosion_frame[EXPLOSION_ROWS] = {};
int32_t explosion_cursor = 0;
int32_t explosion_cursor_drawn = 0;

// Width of one frame of the strip by size class 1 to 4.
static int frame_width() {
    static const int widths[4] = {32, 40, 52, 64};
    const int sc = size_class();
    return widths[sc >= 1 && sc <= 4 ? sc - 1 : 3];
}

void load_explosion_graphics() {
    log_verbose("Loading explode brick gfx.");
    char path[64];
    snprintf(path, sizeof(path), "Gfx/explode_brick%d.bmp", size_class());
    BITMAP *strip = play_load_picture(path);
    if (!strip) {
        log_fatal("Can't load explode anim from: %s", path);
    }
    explosive_brick_strip = strip;
}

void clear_explosion_animations() {
    for (int32_t &f : explosion_frame) {
        f = 0;
    }
    explosion_cursor = 0;
    explosion_cursor_drawn = 0;
}

void step_explosion_animations() {
    explosion_frame[explosion_cursor] = (explosion_frame[explosion_cursor] + 1) % EXPLOSION_FRAMES;
    explosion_cursor = (explosion_cursor + 1) % EXPLOSION_ROWS;
}

void draw_explosion_animations() {
    if (explosion_cursor == explosion_cursor_drawn) {
        return;
    }
    explosion_cursor_drawn = explosion_cursor;
    if (!explosive_brick_strip || !screen_image) {
        return;
    }
    const int r = explosion_cursor;
    const int sx = explosion_frame[r] * frame_width();
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        if (brick_cell(c, r).type != BRICK_EXPL) {
            continue;
        }
        const CellRect rect = brick_cell_rect(c, r);
        blit(explosive_brick_strip, screen_image, sx, 0, rect.left, rect.top, rect.right - rect.left,
             rect.bottom - rect.top);
        mark_dirty(rect.left, rect.top, rect.right - 1, rect.bottom - 1);
    }
}

// A cell's shadows and the three cells it casts them on, shaded anew in the clean copy.
static void shade_clean_copy_around(int c, int r) {
    if (!clean_copy) {
        return;
    }
    draw_cell_background(play.grid, c, r, clean_copy, 128);
    if (c + 1 < NUM_BRICKS_X) {
        draw_cell_background(play.grid, c + 1, r, clean_copy, 128);
    }
    if (r + 1 < NUM_BRICKS_Y) {
        draw_cell_background(play.grid, c, r + 1, clean_copy, 128);
    }
    if (c + 1 < NUM_BRICKS_X && r + 1 < NUM_BRICKS_Y) {
        draw_cell_background(play.grid, c + 1, r + 1, clean_copy, 128);
    }
}

void draw_marked_cells() {
    constexpr uint8_t MARKS = CELL_SHADOWS_CHANGED | CELL_NEEDS_SHADING | CELL_NEEDS_REDRAW;
    // Column by column, as the rules go through the grid: the shading a cell takes from its upper
    // and left neighbours is done before the cell itself is painted.
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            BrickCell &cell = brick_cell(c, r);
            const uint8_t marks = cell.changes & MARKS;
            if (marks == 0) {
                continue;
            }
            cell.changes &= uint8_t(~MARKS);
            if (marks & CELL_SHADOWS_CHANGED) {
                shade_clean_copy_around(c, r);
            }
            if (!screen_image) {
                continue;
            }
            if (marks & CELL_NEEDS_SHADING) {
                draw_cell_background(play.grid, c, r, screen_image, 128);
            }
            if (marks & CELL_NEEDS_REDRAW) {
                draw_brick(play.grid, c, r, 1);
            }
        }
    }
}
