// Board packs: the pack table, starting a pack and finishing a board.
#include "boards/packs.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "boards/picture32.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "saf/saf.h"

BoardPack board_packs[NUM_BOARD_PACKS];

void pack_config_name(int n, char *out, int size) {
    snprintf(out, size_t(size), "boardpacks/pack%d/config", n);
}

PackHead read_pack_head(int missing_count) {
    PackHead head;
    head.num_boards = get_config_int("PACK", "NUM_BOARDS", missing_count);
    head.colour = get_config_hex("PACK", "COL", 0);
    const char *name = get_config_string("PACK", "NAME", "*");
    if (!name) {
        name = "*";
    }
    // Copied as text: a percent sign in a name is shown as written.
    strncpy(head.name, name, PACK_NAME_SIZE - 1);
    head.name[PACK_NAME_SIZE - 1] = '\0';
    return head;
}

// The pack's icon scaled to a square of width / 40; a black square when the file is missing.
static BITMAP *make_pack_icon(int n) {
    char path[64];
    snprintf(path, sizeof(path), "boardpacks/pack%d/board_icon.bmp", n);
    BITMAP *loaded = board_load_picture_32(path);
    if (!loaded) {
        loaded = rm_create_bitmap_ex(32, 32, 32);
        if (!loaded) {
            return nullptr;
        }
        clear_to_color(loaded, 0);
    }
    const int side = screen_w / 40;
    BITMAP *icon = side > 0 ? rm_create_bitmap_ex(32, side, side) : nullptr;
    if (icon) {
        clear_to_color(icon, 0);
        resize_bitmap(loaded, icon, side, side);
    }
    rm_destroy(loaded);
    return icon;
}

void scan_board_packs() {
    for (int n = 0; n < NUM_BOARD_PACKS; n++) {
        BoardPack &pack = board_packs[n];
        pack.board_count = -1;
        char config[64];
        pack_config_name(n, config, sizeof(config));
        if (!load_esf(config)) {
            continue;
        }
        const PackHead head = read_pack_head(-1);
        pack.board_count = head.num_boards;
        pack.colour = head.colour;
        if (pack.board_count == -1) {
            // There is a file, but nothing the menus could offer: say so, or the pack just vanishes.
            log_line("Board pack %d is not listed: %s.esf is empty or damaged (it names no NUM_BOARDS)", n, config);
        } else {
            memcpy(pack.name, head.name, sizeof(pack.name));
            if (pack.icon) {
                rm_destroy(pack.icon);
            }
            pack.icon = make_pack_icon(n);
        }
    }
}
