// A board's picture: the region picture drawn from its layout and the bricks' glossy colour keys.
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

// A colour lightened towards white by `light` percent, then darkened by `dark` percent.
static uint32_t shade(uint32_t rgb, int light, int dark) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        int c = int((rgb >> s) & 0xFF);
        c = c + (255 - c) * light / 100;
        c = c * (100 - dark) / 100;
        out |= uint32_t(c < 0 ? 0 : c > 255 ? 255 : c) << s;
    }
    return out;
}

namespace {

// One control row of a brick, from the top edge down: percent towards white, percent darker.
struct BrickRow {
    int light, dark;
};
constexpr int BRICK_ROWS = 16;
constexpr int BRICK_COLUMNS = 5;

// Lacquered tiles lit from above: a lit top edge, a glossy band that ends crisply where the body
// begins, the body in the brick's own colour with a faint glow of reflected light, a darker foot.
// The game draws its bevel over the outermost pixels, so these rows shade the face inside it.
const BrickRow normal_rows[BRICK_ROWS] = {{70, 0}, {46, 0}, {40, 0}, {37, 0}, {34, 0}, {30, 0},
                                          {24, 0}, {0, 0},  {0, 5},  {0, 6},  {0, 5},  {0, 2},
                                          {4, 0},  {7, 0},  {0, 14}, {0, 36}};
// Hard and double hard bricks carry deeper bevels, so their gloss starts further down the face.
// Hard bricks: a thicker coat, the gloss ending crisply a little above the middle.
const BrickRow hard_rows[BRICK_ROWS] = {{70, 0}, {60, 0}, {52, 0}, {44, 0}, {38, 0}, {32, 0},
                                        {24, 0}, {0, 0},  {0, 4},  {0, 4},  {0, 2},  {4, 0},
                                        {6, 0},  {0, 12}, {0, 24}, {0, 40}};
// Double hard bricks: enamel over a deep body that glows where the light comes back out.
const BrickRow dhard_rows[BRICK_ROWS] = {{76, 0}, {68, 0}, {60, 0}, {52, 0}, {42, 0}, {30, 0},
                                         {0, 0},  {0, 8},  {0, 10}, {0, 6},  {6, 0},  {12, 0},
                                         {8, 0},  {0, 18}, {0, 32}, {0, 48}};
// Indestructible metal: brushed steel with bright and dark bands across it.
const BrickRow metal_rows[BRICK_ROWS] = {{78, 0}, {52, 0}, {24, 0}, {0, 8},  {30, 0}, {56, 0},
                                         {38, 0}, {0, 0},  {0, 14}, {0, 22}, {14, 0}, {28, 0},
                                         {0, 6},  {0, 26}, {0, 40}, {0, 56}};

// Across a brick the light falls from the upper left: the gloss peaks left of the middle and the
// right side is a little darker.
const int column_light[BRICK_COLUMNS] = {100, 112, 100, 86, 72};
const int column_dark[BRICK_COLUMNS] = {0, 0, 2, 4, 7};

int brick_material(int type) {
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

} // namespace

void packc_brick_style(int type, uint32_t colour, SafKeyStyle *style) {
    const BrickRow *rows = type == BRICK_HARD                           ? hard_rows
                           : type == BRICK_DHARD                        ? dhard_rows
                           : type == BRICK_INDEST || type == BRICK_LOCK ? metal_rows
                                                                        : normal_rows;
    style->grid_w = BRICK_COLUMNS;
    style->grid_h = BRICK_ROWS;
    for (int r = 0; r < BRICK_ROWS; r++) {
        for (int c = 0; c < BRICK_COLUMNS; c++) {
            int light = rows[r].light * column_light[c] / 100;
            int dark = rows[r].dark + column_dark[c];
            style->colours[r * BRICK_COLUMNS + c] = shade(colour, light > 100 ? 100 : light, dark);
        }
    }
    style->material = brick_material(type);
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
        packc_brick_style(board.type[r][c], board.colour[r][c], s);
    };
    int ok = packc_save_region_picture(pic, style, path, board.type, error);
    destroy_bitmap(pic);
    if (!ok && error) {
        *error = board.source + ": " + *error;
    }
    return ok;
}
