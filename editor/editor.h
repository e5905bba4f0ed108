// The SAF editor of developer builds: palette pictures converted into SAF pictures, gradients
// and materials given to their areas, brick layouts laid, picture and board files saved.
#pragma once

#include <cstdint>

struct BITMAP;
struct CKey;
struct CKeyList;

// Opened by the board loop's developer key E. Runs at 640 x 480 until Escape; the game's display
// mode, its pictures, the board in play and the music then come back as they were.
void run_editor();
// The (C)onvert action: a palette picture chosen with the file selector becomes the editor's
// picture and key list. 1 on success.
int convert_picture();
// The (ENTER) action: lays out the brick grid over the picture; returns on Space.
void brick_manager();
// Fills the materials picture from the keys' materials and, with editor_mode set, the brick
// grid from the materials picture: materials 1 to 4 become Normal, Hard, D-Hard and Indest.
void build_bricks_from_materials(BITMAP *map, CKeyList *keys);

// ---------------------------------------------------------------------------------------------
// The editor's screen, 640 x 480

constexpr int EDITOR_W = 640;
constexpr int EDITOR_H = 480;
constexpr int EDITOR_WINDOW_H = 400; // the picture window, rows view offset to offset + 399
constexpr int EDITOR_PATH_SIZE = 480;

constexpr int PANEL_COLOUR = 0x7F009F;
constexpr int MENU_COLOUR = 0x00009F;

// The three 80 x 80 colour squares along the bottom.
constexpr int SV_SQUARE_X = 265; // saturation/value of the current hue
constexpr int HS_SQUARE_X = 345; // hue/saturation at value 1
constexpr int HV_SQUARE_X = 425; // hue/value at saturation 1
constexpr int SQUARE_Y = 400;
constexpr int SQUARE_SIZE = 80;

// The current key's 16 x 16 control colours as 5 x 5 cells.
constexpr int KEY_GRID_X = 549;
constexpr int KEY_GRID_Y = 400;
constexpr int KEY_GRID_CELL = 5;

// The brick manager's cells over the picture window.
constexpr int BRICK_CELL_W = 32;
constexpr int BRICK_CELL_H = 20;
constexpr int BRICK_EDIT_ROWS = 20;
// The brick palette: rows of 11 types, 58 pixels apart.
constexpr int BRICK_PALETTE_STEP = 58;
constexpr int BRICK_PALETTE_ROW = 11;
constexpr int BRICK_PALETTE_TYPES = 27; // codes 0 to 26

// The three colour squares, drawn into dest at their screen places (dest at least 640 x 480,
// 32-bit): the saturation/value square for `hue` (degrees) and the two hue squares beside it.
void draw_sv_square(BITMAP *dest, float hue);
void draw_hue_squares(BITMAP *dest);

// A click on control colour (c, r) of key: button 1 stores colour (0xRRGGBB) there and widens
// the grid to hold it, button 2 clears it to black and shrinks the grid to the highest column
// and row that still hold a colour (red byte not 0). 1 when the key changed.
int edit_control_colour(CKey *key, int c, int r, int button, int colour);

// The key whose area holds (x, y) of map: the area is selected (flood_select) and scanned row by
// row for the first pixel that is a key's seed; of keys sharing that seed the last wins.
// 0 when no key has its seed in the area or (x, y) lies outside the map.
int key_at(BITMAP *map, CKeyList *keys, int x, int y);

// The brick type a click at (x, y) on the brick manager's panel chooses; -1 beside the palette.
int brick_palette_type(int x, int y);
// The left half of every row mirrored onto the right, and the upper rows mirrored downwards.
void flip_bricks_x();
void flip_bricks_y();
// The brick types as an 8-bit 608 x 384 picture with the default palette, each cell (c, r) a
// 32 x 20 rectangle at (32c, 20r) of its type code. 1 when saved.
int save_brick_types(const char *path);

// The materials picture: 8-bit, 640 x 480, each area's material; made on first use.
extern BITMAP *materials_picture;
