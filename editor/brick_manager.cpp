// The brick manager: the brick grid laid out over the editor's picture, by hand, from the areas'
// materials, mirrored, cleared and saved as a picture of type codes.
#include <allegro.h>
#include <cstdint>
#include <cstring>

#include "boards/grid.h"
#include "editor/editor_local.h"
#include "frame/bmp.h"
#include "frame/display.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "play/bricks.h"
#include "saf/saf.h"

BITMAP *materials_picture = nullptr;

namespace {
constexpr int WHITE = 0xFFFFFF;
constexpr int CHOSEN = 0xFFFF00;
constexpr int TYPES_W = 608;
constexpr int TYPES_H = 384;
// The outlines drawn into the materials picture after a build.
constexpr int OUTLINE_H = 12;

// The library's default palette colour of a type code, as 0xRRGGBB.
int type_colour(int type) {
    const RGB &c = default_palette[uint8_t(type)];
    return (c.r * 4) << 16 | (c.g * 4) << 8 | (c.b * 4);
}

int palette_row_y(int row) {
    static const int ys[3] = {430, 445, 460};
    return ys[row];
}

void draw_swatch_of(int type) {
    rectfill(editor.view, 600, 400, 639, 423, type_colour(type));
    show_view(600, 400, 40, 24);
}

// Texts, the palette of types with their labels (the chosen one in yellow) and a line of each
// type's colour beneath its label, and the swatch.
void draw_brick_panel(int chosen) {
    BITMAP *v = editor.view;
    rectfill(v, 0, 400, EDITOR_W - 1, EDITOR_H - 1, PANEL_COLOUR);
    hline(v, 0, 400, EDITOR_W - 1, 0);
    editor_text(0, 400, "Brick Editor.");
    editor_text(0, 408, "M = Build bricks from SAF materials. SPACE = Exit to SAFE");
    editor_text(0, 416, "E = Save brick types as BMP. C = Clear. X = X flip, Y = Y flip");
    for (int type = 0; type < BRICK_PALETTE_TYPES; type++) {
        const int x = (type % BRICK_PALETTE_ROW) * BRICK_PALETTE_STEP;
        const int y = palette_row_y(type / BRICK_PALETTE_ROW);
        const BrickTypeInfo *info = brick_type_info(type);
        const int colour = type == chosen ? CHOSEN : WHITE;
        if (info) {
            textout_ex(v, font, info->label, x, y, colour, -1);
            textout_ex(v, font, info->label2, x, y + 9, colour, -1);
        }
        hline(v, x, y + 8, x + BRICK_PALETTE_STEP - 8, type_colour(type));
    }
    show_view(0, 400, EDITOR_W, EDITOR_H - 400);
    draw_swatch_of(chosen);
}

// The picture window with every non-empty cell of the rows shown outlined in its type's colour.
void draw_brick_grid() {
    if (screen_image) {
        blit(screen_image, editor.view, 0, editor.view_offset, 0, 0, EDITOR_W, EDITOR_WINDOW_H);
    }
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < BRICK_EDIT_ROWS; r++) {
            const int type = brick_cell(c, r).type;
            if (type != BRICK_BACK) {
                rect(editor.view, BRICK_CELL_W * c, BRICK_CELL_H * r, BRICK_CELL_W * (c + 1) - 1,
                     BRICK_CELL_H * (r + 1) - 1, type_colour(type));
            }
        }
    }
    show_view(0, 0, EDITOR_W, EDITOR_WINDOW_H);
}
// The left button over the picture lays the chosen type into the cell under it; over the panel
// it chooses a type from the palette.
void brick_click(int x, int y, int *chosen) {
    if (y >= 0 && y < EDITOR_WINDOW_H && x >= 0 && x < NUM_BRICKS_X * BRICK_CELL_W) {
        BrickCell &brick = brick_cell(x / BRICK_CELL_W, y / BRICK_CELL_H);
        if (brick.type != *chosen) {
            brick.type = int8_t(*chosen);
            draw_brick_grid();
        }
        return;
    }
    const int type = brick_palette_type(x, y);
    if (type >= 0 && type != *chosen) {
        *chosen = type;
        draw_brick_panel(*chosen);
    }
}

} // namespace

int brick_palette_type(int x, int y) {
    if (x < 0 || x >= EDITOR_W || y <= 400 || y >= EDITOR_H) {
        return -1;
    }
    const int row = y > 459 ? 2 : (y > 444 ? 1 : 0);
    const int column = x / BRICK_PALETTE_STEP;
    const int type = column + BRICK_PALETTE_ROW * row;
    // Past the end of a row (the last column of 58 pixels, or the short third row) there is no type.
    if (column >= BRICK_PALETTE_ROW || type >= BRICK_PALETTE_TYPES) {
        return -1;
    }
    return type;
}

void flip_bricks_x() {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c <= 9; c++) {
            brick_cell(18 - c, r).type = brick_cell(c, r).type;
        }
    }
}

void flip_bricks_y() {
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r <= 9; r++) {
            brick_cell(c, 18 - r).type = brick_cell(c, r).type;
        }
    }
}

int save_brick_types(const char *path) {
    BITMAP *types = create_bitmap_ex(8, TYPES_W, TYPES_H);
    if (!types) {
        log_line("Editor: out of memory for the brick types picture");
        return 0;
    }
    clear_to_color(types, 0);
    // Cells that reach past the picture are cut off by its clipping.
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            rectfill(types, BRICK_CELL_W * c, BRICK_CELL_H * r, BRICK_CELL_W * (c + 1) - 1,
                     BRICK_CELL_H * (r + 1) - 1, uint8_t(brick_cell(c, r).type));
        }
    }
    const int ok = bmp_save(path, types, default_palette);
    destroy_bitmap(types);
    if (!ok) {
        log_line("Editor: cannot save %s", path);
    }
    return ok;
}

void build_bricks_from_materials(BITMAP *map, CKeyList *keys) {
    if (!materials_picture) {
        materials_picture = rm_create_bitmap_ex(8, EDITOR_W, EDITOR_H);
        if (!materials_picture) {
            log_line("Editor: out of memory for the materials picture");
            return;
        }
    }
    clear_to_color(materials_picture, 0);
    if (map && keys && saf_buffer && map->w <= saf_buffer->w && map->h <= saf_buffer->h) {
        clear_saf_buffer();
        const int w = map->w < EDITOR_W ? map->w : EDITOR_W;
        const int h = map->h < EDITOR_H ? map->h : EDITOR_H;
        for (int k = 1; k <= keys->count; k++) {
            const CKey &key = keys->key[k];
            const int material = key.material;
            // A seed outside the map would leave the previous area selected.
            if (material == MATERIAL_BACKGROUND || key.seed_x < 0 || key.seed_y < 0 || key.seed_x >= map->w ||
                key.seed_y >= map->h) {
                continue;
            }
            flood_select(map, nullptr, key.seed_x, key.seed_y, material);
            for (int y = saf_rect.y1; y <= saf_rect.y2 && y < h; y++) {
                const uint8_t *mask = saf_buffer->line[y];
                uint8_t *out = materials_picture->line[y];
                for (int x = saf_rect.x1; x <= saf_rect.x2 && x < w; x++) {
                    if (mask[x] == material) {
                        out[x] = uint8_t(material);
                    }
                }
            }
        }
    }
    clear_brick_grid(play.grid);
    play.grid.bricks_left = 0;
    if (editor_mode) {
        for (int y = 0; y < EDITOR_H; y++) {
            const uint8_t *row = materials_picture->line[y];
            const int r = y / BRICK_CELL_H;
            for (int x = 0; x < NUM_BRICKS_X * BRICK_CELL_W; x++) {
                BrickCell &cell = brick_cell(x / BRICK_CELL_W, r);
                if (row[x] > cell.type) {
                    if (cell.type == BRICK_BACK) {
                        play.grid.bricks_left += 1;
                    }
                    cell.type = int8_t(row[x]);
                }
            }
        }
    }
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            rect(materials_picture, BRICK_CELL_W * c, OUTLINE_H * r, BRICK_CELL_W * (c + 1) - 1,
                 OUTLINE_H * (r + 1) - 1, brick_cell(c, r).type + 3);
        }
    }
}

void brick_manager() {
    int chosen = BRICK_NORMAL;
    draw_brick_panel(chosen);
    draw_brick_grid();
    while (!editor_should_leave()) {
        if (!keypressed()) {
            if (input_mouse_buttons() & 1) {
                brick_click(input_mouse_x(), input_mouse_y(), &chosen);
            }
            timer_sleep(EDITOR_PAUSE_RATE, 1);
            continue;
        }
        switch (readkey() >> 8) {
            case KEY_M:
                build_bricks_from_materials(editor.picture, editor.keys);
                break;
            case KEY_E:
                save_brick_types("temp.bmp");
                break;
            case KEY_C:
                for (int c = 0; c < NUM_BRICKS_X; c++) {
                    for (int r = 0; r < NUM_BRICKS_Y; r++) {
                        brick_cell(c, r).type = BRICK_BACK;
                    }
                }
                break;
            case KEY_X:
                flip_bricks_x();
                break;
            case KEY_Y:
                flip_bricks_y();
                break;
            case KEY_SPACE:
                wait_key_released(KEY_SPACE);
                show_picture_window();
                return;
            default:
                continue;
        }
        draw_brick_grid();
    }
}
