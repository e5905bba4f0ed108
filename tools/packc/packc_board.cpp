// A board's picture: the region picture drawn from its layout and the bricks' colour gradients.
#include <allegro.h>

#include "tools/packc/packc.h"

BITMAP *packc_board_region_picture(const PackBoard &board) {
    BITMAP *pic = create_bitmap_ex(8, PACKC_PICTURE_W, PACKC_PICTURE_H);
    if (!pic) {
        return nullptr;
    }
    clear_to_color(pic, 0);
    for (int r = 0; r < PACKC_GRID_H; r++) {
        for (int c = 0; c < PACKC_GRID_W; c++) {
            if (!packc_solid_type(board.type[r][c])) {
                continue;
            }
            // Neighbouring cells alternate between two indices, so every brick is its own area
            // with its own gradient, while the bevels drawn by the game separate them.
            int index = 1 + ((c + r) & 1);
            rectfill(pic, c * PACKC_CELL_W, r * PACKC_CELL_H, (c + 1) * PACKC_CELL_W - 1,
                     (r + 1) * PACKC_CELL_H - 1, index);
        }
    }
    return pic;
}

static uint32_t shade(uint32_t rgb, int lighten, int darken) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        int c = int((rgb >> s) & 0xFF);
        c = c + (255 - c) * lighten / 100;
        c = c * (100 - darken) / 100;
        out |= uint32_t(c < 0 ? 0 : c > 255 ? 255 : c) << s;
    }
    return out;
}

void packc_brick_gradient(uint32_t base, uint32_t out[9]) {
    // Lit from above: a bright top edge, the true colour through the middle, a deeper bottom,
    // and a slight fall-off from left to right so that rows of bricks shimmer.
    static const int lighten[3][3] = {{34, 28, 22}, {8, 0, 0}, {0, 0, 0}};
    static const int darken[3][3] = {{0, 0, 2}, {0, 0, 6}, {18, 22, 28}};
    for (int r = 0; r < 3; r++) {
        for (int c = 0; c < 3; c++) {
            out[r * 3 + c] = shade(base, lighten[r][c], darken[r][c]);
        }
    }
}

static int brick_material(int type) {
    switch (type) {
        case BRICK_HARD:
            return 2;
        case BRICK_DHARD:
            return 3;
        case BRICK_INDEST:
            return 4;
        default:
            return 1;
    }
}

int packc_write_board(const PackBoard &board, const std::string &path, std::string *error) {
    BITMAP *pic = packc_board_region_picture(board);
    if (!pic) {
        if (error) {
            *error = "out of memory";
        }
        return 0;
    }
    auto style = [&board](int x, int y, int index, SafKeyStyle *s) {
        int c = x / PACKC_CELL_W, r = y / PACKC_CELL_H;
        if (index == 0 || c >= PACKC_GRID_W || r >= PACKC_GRID_H) {
            // Between the bricks the background shows through: these areas are never drawn.
            s->grid_w = s->grid_h = 1;
            s->colours[0] = 0x202020;
            s->material = 0;
            return;
        }
        uint32_t g[9];
        packc_brick_gradient(board.colour[r][c], g);
        s->grid_w = s->grid_h = 3;
        for (int i = 0; i < 9; i++) {
            s->colours[i] = g[i];
        }
        s->material = brick_material(board.type[r][c]);
    };
    int ok = packc_save_region_picture(pic, style, path, board.type, error);
    destroy_bitmap(pic);
    if (!ok && error) {
        *error = board.source + ": " + *error;
    }
    return ok;
}
