// The board-pack compiler: reads a pack written as text layouts and writes the game's pack folder.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "boards/brick_grid.h"

// Every board of a pack is played in this grid; the layouts are drawn in it.
constexpr int PACKC_GRID_W = NUM_BRICKS_X;
constexpr int PACKC_GRID_H = NUM_BRICKS_Y;
// Board pictures are authored at 640 x 480; one cell is 32 x 20 design pixels.
constexpr int PACKC_PICTURE_W = 640;
constexpr int PACKC_PICTURE_H = 480;
constexpr int PACKC_CELL_W = 32;
constexpr int PACKC_CELL_H = 20;
constexpr int PACKC_MAX_BOARDS = 99; // board sections are numbered with two digits

// What one legend character stands for.
struct PackLegendEntry {
    char symbol = 0;
    int8_t type = BRICK_BACK;
    uint32_t colour = 0; // 0xRRGGBB
};

struct PackBoard {
    int number = 0; // 1-based board number, also the file number of its picture
    std::string name;
    int music = -1;
    std::string background;
    std::string background2; // "*" when the board has no plain companion
    std::string source;      // the file it was read from, for messages
    // Row-major cells: types and colours as the legend gave them.
    int8_t type[PACKC_GRID_H][PACKC_GRID_W] = {};
    uint32_t colour[PACKC_GRID_H][PACKC_GRID_W] = {};
};

struct PackSource {
    int id = -1;
    std::string name;
    uint32_t colour = 0xFFFFFF;
    int icon_board = 1; // the board whose miniature is the pack's icon
    std::vector<PackBoard> boards;
};

// Reading. On failure the functions return 0 and put one line "FILE:LINE: what" into *error.
// Reads SRC_DIR/pack.txt and SRC_DIR/board01.txt, board02.txt, ... up to the first missing one.
int packc_read_pack(const std::string &src_dir, PackSource *pack, std::string *error);
// Parses the text of pack.txt; the legend it holds becomes the default legend of every board.
int packc_parse_pack_text(const std::string &text, const std::string &file, PackSource *pack,
                          std::vector<PackLegendEntry> *legend, std::string *error);
// Parses the text of one board file on top of the pack's legend.
int packc_parse_board_text(const std::string &text, const std::string &file,
                           const std::vector<PackLegendEntry> &pack_legend, PackBoard *board,
                           std::string *error);

// The brick type named by a legend word ("normal", "hard", "4ball", ...), or -1.
int packc_brick_type_by_name(const std::string &word);
const char *packc_brick_type_name(int type);
// A colour word: one of the named colours or #RRGGBB. Returns 1 and sets *rgb when known.
int packc_colour_by_name(const std::string &word, uint32_t *rgb);
// Whether a text uses only the characters of the game's large font (A-Z, 0-9, space, comma, !).
bool packc_font0_text(const std::string &text);
// Solid cells show the board picture; empty, invisible and star cells show the background.
bool packc_solid_type(int type);

// Writing.
// The pack configuration text exactly as it is scrambled into config.esf.
std::string packc_config_text(const PackSource &pack);
// The fixed scrambler seed of a configuration text, so that builds are byte-identical.
uint8_t packc_config_seed(const std::string &text);
// Writes config.esf, board_icon.bmp and every %d.safi into out_dir (which must exist).
int packc_write_pack(const PackSource &pack, const std::string &out_dir, std::string *error);
// Writes one board's picture with its brick section.
int packc_write_board(const PackBoard &board, const std::string &path, std::string *error);

// The board picture before conversion: an 8-bit 640 x 480 region picture in which every solid
// cell is its own region and everything else is background (index 0). Bricks touching each other
// get different indices. The caller owns the bitmap (destroy_bitmap).
struct BITMAP;
BITMAP *packc_board_region_picture(const PackBoard &board);

// Turning drawn region pictures into SAF pictures (shared with the data generator's artwork).
// A region picture is 8-bit; each 4-connected patch of one index becomes one area. The style
// function gets each area's first pixel (row-major) and index and gives its colour key.
struct SafKeyStyle {
    int grid_w = 1, grid_h = 1;     // 1 to 16 control colours across and down
    uint32_t colours[16 * 16] = {}; // 0xRRGGBB, row by row: colours[r * grid_w + c]
    int material = 1;               // 0 Background, 1 Normal, 2 Hard, 3 Double Hard, 4 Indestructable
};
using SafStyleFn = std::function<void(int x, int y, int index, SafKeyStyle *style)>;
// Converts the region picture (which it leaves as the area map, so it is changed) and writes it.
// With bricks non-null the file is a board file carrying that 19 x 24 grid (row-major types).
int packc_save_region_picture(BITMAP *region, const SafStyleFn &style, const std::string &path,
                              const int8_t (*bricks)[PACKC_GRID_W], std::string *error);
// The colour key of a brick of this type and legend colour: a grid of control colours that paints
// a lacquered tile (metal for indestructible and lock bricks), with the legend colour itself as
// the body, and the material the editor reads back as the brick type.
void packc_brick_style(int type, uint32_t colour, SafKeyStyle *style);
// Helpers for styles: a grid of w x h colours interpolated bilinearly between four corners.
void packc_style_corners(SafKeyStyle *style, int w, int h, uint32_t tl, uint32_t tr, uint32_t bl,
                         uint32_t br);
