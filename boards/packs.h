// Board packs: the pack table read at start-up, starting a pack, and stepping to the next board.
#pragma once

#include <cstdint>

struct BITMAP;

constexpr int NUM_BOARD_PACKS = 10;
constexpr int PACK_NAME_SIZE = 40;

struct BoardPack {
    char name[PACK_NAME_SIZE]; // NAME, at most 39 characters kept
    int32_t colour;            // COL, 0xRRGGBB
    int32_t board_count;       // NUM_BOARDS; -1 when no usable pack has this number
    BITMAP *icon;              // the icon scaled to a square of screen width / 40 (owned)
};

extern BoardPack board_packs[NUM_BOARD_PACKS];

// Fills the pack table; needs the screen mode open, since the icon size follows the width.
void scan_board_packs();

// The settings of the pack head, as read from the current configuration.
struct PackHead {
    int32_t num_boards;
    int32_t colour;
    char name[PACK_NAME_SIZE];
};
// Reads PACK/NUM_BOARDS (default `missing_count`), COL and NAME from the current configuration.
PackHead read_pack_head(int missing_count);

// "boardpacks/pack%d/config", the name given to the settings loader.
void pack_config_name(int n, char *out, int size);
