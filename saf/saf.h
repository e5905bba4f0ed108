// SAF pictures: area maps with colour keys, the .safi files, area selection, rendering, shading.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BITMAP;

// ---------------------------------------------------------------------------------------------
// The picture model (ckeys.cpp)

constexpr int SAF_MAX_KEYS = 8000;
constexpr int SAF_GRID_MAX = 16;
constexpr int SAF_COLOUR_BYTES = SAF_GRID_MAX * SAF_GRID_MAX * 3;
constexpr int SAFI_VERSION = 1;

constexpr uint8_t MATERIAL_BACKGROUND = 0;
constexpr uint8_t MATERIAL_NORMAL = 1;
constexpr uint8_t MATERIAL_HARD = 2;
constexpr uint8_t MATERIAL_DOUBLE_HARD = 3;
constexpr uint8_t MATERIAL_INDESTRUCTABLE = 4;
constexpr int NUM_MATERIALS = 5;
// The editor's names of the materials, "Material: 0 - Background" and so on.
extern const char *const material_text[NUM_MATERIALS];

// One colour key: the colours and material of one area of a map.
struct CKey {
    int32_t seed_x; // a pixel of the key's area: -1 in a fresh list, 0 after add_ckey
    int32_t seed_y;
    uint8_t grid_w; // control-colour columns, 1 to 16 (0 x 0: no colours, never drawn)
    uint8_t grid_h;
    uint8_t *colours; // 16 x 16 RGB triples, row r column c at (r * 16 + c) * 3; owned
    uint8_t material;
};

// A colour key list: key[0] is the header slot, keys 1 to count are in use, capacity slots exist.
struct CKeyList {
    int32_t count;
    int32_t capacity;
    CKey *key;
};

// Offset of control colour (row, column) in a key's colour table.
inline int ckey_colour_offset(int row, int column) {
    return (row * SAF_GRID_MAX + column) * 3;
}

// Makes a list with room for n keys (at most 8000); fatal when out of memory.
CKeyList *create_ckeys(int n);
// Appends a 1 x 1 key of colour (packed 0xRRGGBB; red 0 is stored as 1). 1, or 0 when full.
int add_ckey(CKeyList *list, int x, int y, int colour);
// Releases the list and every key's colours; 1 if a list was given.
int free_ckeys(CKeyList *list);

// The 8-bit scratch picture: the mask of the area being drawn, and the copy used by
// find_saf_areas. Made like screen_image whenever a display opens.
extern BITMAP *saf_buffer;
void create_saf_buffer(BITMAP *like);
void clear_saf_buffer();
void clear_saf_buffer_rect(int x1, int y1, int x2, int y2);

// Binds keys 1, 2, ... to the map's areas in the order of their first pixels (row-major).
void find_saf_areas(BITMAP *map, CKeyList *list);

// The current rectangle (inclusive): set by flood_select, filled by gradient_rect.
struct SafRect {
    int x1; // left
    int x2; // right
    int y1; // top
    int y2; // bottom
};
extern SafRect saf_rect;

// The reader's results; callers take them and become their owners (rm_destroy, free_ckeys).
extern BITMAP *last_area_map;
extern CKeyList *last_ckeys;
// The board class byte of the last board file read.
extern int board_class;
// A board file's brick section: one brick type code a cell of the 19 x 24 brick grid, column-major
// (all 24 cells of column 0 first). Reading a brick section clears the cells and then sets those
// the file holds; save_safi writes them in mode 7 while the editor runs. safi_bricks_read is 1
// when the last file load_safi was given had a brick section. The board loader copies the cells into its grid.
constexpr int SAFI_BRICKS_X = 19;
constexpr int SAFI_BRICKS_Y = 24;
extern int8_t safi_bricks[SAFI_BRICKS_X * SAFI_BRICKS_Y];
extern int safi_bricks_read;
// 1 once a screen mode is open: the reader may then double maps for the 1280 x 960 images.
extern uint8_t saf_double_resolution;
// The format version written into every file.
extern int safi_format_version;

// Before a display opens: format version, flags, loader slots and the previous selection.
void saf_reset_state();
// display_open's hooks: the double-resolution flag (the buffer hook is create_saf_buffer).
void saf_set_double_resolution();

// Editor snapshots: a file selector, then the map or the whole screen image saved as a picture.
void save_area_snapshot(BITMAP *map);
void save_render_snapshot();

// ---------------------------------------------------------------------------------------------
// The .safi files (safi_read.cpp, safi_write.cpp, ale.cpp)

constexpr int SAFI_TAG_END = 0;
constexpr int SAFI_TAG_ALE = 1;
constexpr int SAFI_TAG_CKEYS = 2;
constexpr int SAFI_TAG_BRICKS = 4;
constexpr int SAFI_TAG_CLASS = 8;

// Reads a .safi file into last_area_map / last_ckeys (and, for boards, safi_bricks and
// board_class). key_mode 1 merges the file's keys into last_ckeys; allow_double 1 doubles the
// map when saf_double_resolution is set. 1 when read to its end; 0 when rejected (logged; the
// slots and safi_bricks then stay as they were). A file that cannot be opened is fatal.
// Keys bind to the areas of the map as loaded, doubled or not; the smoothing of a doubled map
// can split a one-pixel diagonal strip or trim a short top row, which changes the areas' order.
int load_safi(const char *path, int key_mode, int allow_double);
// The same on bytes in memory (fuzzing, tools); name is used in log lines.
int load_safi_memory(const uint8_t *data, size_t size, const char *name, int key_mode, int allow_double);

// Writes a .safi file; mode 7 while the editor runs adds safi_bricks and the board class. The file is
// written whole or not at all (write_file_whole), so a failed save keeps the old file. 1 on
// success; 0 when the file cannot be written or the map cannot be coded (a value above 4).
int save_safi(const char *path, BITMAP *map, CKeyList *list, int mode);

// One section of the last file load_safi read, for the file tool.
struct SafiSection {
    int tag;
    size_t offset; // of the tag byte
    size_t size;   // bytes including the tag
};
constexpr int SAFI_MAX_SECTIONS = 64;
extern SafiSection safi_sections[SAFI_MAX_SECTIONS];
extern int safi_section_count; // sections met; only the first SAFI_MAX_SECTIONS are listed

// The ALE run stream of a map (serpentine order, the last pixel implied).
void ale_encode(BITMAP *map, std::vector<uint8_t> *out);
// Decodes a stream into every pixel of map; *used gets the bytes taken. 1, or 0 when the data
// ended before the map was full (the rest of the map is then 0).
int ale_decode(const uint8_t *data, size_t size, BITMAP *map, size_t *used);

// ---------------------------------------------------------------------------------------------
// Area selection (area_fill.cpp)

constexpr int SAF_NEIGHBOUR_VALUES = 31;
// After flood_select with a neighbour map: 1 for each value seen around the region, else -1.
extern int saf_neighbours[SAF_NEIGHBOUR_VALUES];

// Marks the 4-connected region of (x, y)'s value in map with mask_value in saf_buffer and sets
// saf_rect to its bounding box; records neighbour_map's values around it when one is given.
void flood_select(BITMAP *map, BITMAP *neighbour_map, int x, int y, int mask_value);

// ---------------------------------------------------------------------------------------------
// Rendering (render.cpp, edges.cpp, resize.cpp)

// Returns map doubled with edge smoothing (the old map is released), or map itself when it
// already has the size new_w x new_h.
BITMAP *double_area_map(BITMAP *map, int new_w, int new_h);
// Draws keys 1 to count of list; skip_background 1 leaves out keys of material Background.
void draw_saf(BITMAP *map, BITMAP *dest, CKeyList *list, int ox, int oy, int skip_background);
void draw_saf_area(BITMAP *map, BITMAP *dest, CKeyList *list, int k, int ox, int oy);
// Softens the area boundaries of a picture drawn from map at (ox, oy) in dest.
void antialias_saf(BITMAP *map, BITMAP *dest, int ox, int oy);
// Fills saf_rect shifted by (ox, oy) with key k's gradient, without a mask.
void gradient_rect(BITMAP *dest, CKeyList *list, int k, int ox, int oy);
// src scaled to new_w x new_h into dst's top-left corner.
void resize_bitmap(BITMAP *src, BITMAP *dst, int new_w, int new_h);
// 640 x 480 design coordinates to the open screen.
int scale_x_640(int x);
int scale_y_480(int y);

// ---------------------------------------------------------------------------------------------
// Shading and blending of 32-bit pictures (blend.cpp)

void brighten_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount);
void darken_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount);
void warm_rect(BITMAP *bmp, int x1, int y1, int x2, int y2, int amount);
// A w x h block with translucency alpha (0 to 255); magenta source pixels are left out.
void trans_masked_blit(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h, int alpha);
// colour (0xRRGGBB) drawn with a strength from the source's blue channel; 0 pixels left out.
void tinted_blit(BITMAP *src, BITMAP *dst, int sx, int sy, int dx, int dy, int w, int h, int alpha,
                 int colour);
