// The .safi writer: header, area map, colour keys and, for boards, the bricks and board class.
#include <allegro.h>
#include <vector>

#include "frame/log.h"
#include "frame/safe_file.h"
#include "frame/shutdown.h"
#include "saf/saf_local.h"

namespace {
void put_byte(std::vector<uint8_t> &out, int v) {
    out.push_back(uint8_t(v));
}

void put_u16(std::vector<uint8_t> &out, int v) {
    out.push_back(uint8_t((v >> 8) & 0xFF));
    out.push_back(uint8_t(v & 0xFF));
}

// The highest value in the map; the file can code only 0 to 4.
int highest_value(BITMAP *map) {
    int high = 0;
    for (int y = 0; y < map->h; y++) {
        const uint8_t *row = map_row(map, y);
        for (int x = 0; x < map->w; x++) {
            if (row[x] > high) {
                high = row[x];
            }
        }
    }
    return high;
}
} // namespace

int save_safi(const char *path, BITMAP *map, CKeyList *list, int mode) {
    if (!map || map->w > 65535 || map->h > 65535) {
        log_line("cannot save %s: no area map that a file can hold", path);
        return 0;
    }
    int high = highest_value(map);
    if (high > 4) {
        // Such a map would be written as other values; refuse rather than make a wrong file.
        log_line("cannot save %s: the area map uses value %d, the file holds only 0 to 4", path, high);
        return 0;
    }
    std::vector<uint8_t> out;
    out.reserve(size_t(4096));
    for (char letter : {'S', 'A', 'F', 'I'}) {
        put_byte(out, letter);
    }
    put_byte(out, safi_format_version);

    log_line("Saving SAF ALE");
    put_byte(out, SAFI_TAG_ALE);
    put_u16(out, map->w);
    put_u16(out, map->h);
    log_line("compressing bitmap to ALE");
    ale_encode(map, &out);

    log_line("Saving SAF CKEYS");
    put_byte(out, SAFI_TAG_CKEYS);
    int count = list ? list->count : 0;
    put_u16(out, count);
    for (int i = 1; i <= count; i++) {
        const CKey &key = list->key[i];
        if (key.material == MATERIAL_NORMAL) {
            put_byte(out, 0);
        } else {
            put_byte(out, 1);
            put_byte(out, key.material);
        }
        // A key without colours cannot be written as such; it goes out as one black colour.
        int gw = key.grid_w ? key.grid_w : 1;
        int gh = key.grid_h ? key.grid_h : 1;
        put_byte(out, gw - 1);
        put_byte(out, gh - 1);
        for (int r = 0; r < gh; r++) {
            for (int c = 0; c < gw; c++) {
                for (int ch = 0; ch < 3; ch++) {
                    put_byte(out,
                             (key.colours && key.grid_w) ? key.colours[ckey_colour_offset(r, c) + ch] : 0);
                }
            }
        }
    }

    if (editor_mode && mode == 7) {
        log_line("Saving SAFI BRICKS");
        put_byte(out, SAFI_TAG_BRICKS);
        int last_x = map->w / 32 < 19 ? map->w / 32 : 19;
        int last_y = map->h / 12 < 32 ? map->h / 12 : 32;
        put_byte(out, last_x);
        put_byte(out, last_y);
        for (int y = 0; y <= last_y; y++) {
            for (int x = 0; x <= last_x; x++) {
                // Cells beyond the 19 x 24 grid are written empty.
                bool inside = x < SAFI_BRICKS_X && y < SAFI_BRICKS_Y;
                put_byte(out, inside ? uint8_t(safi_bricks[x * SAFI_BRICKS_Y + y]) : 0);
            }
        }
        put_byte(out, SAFI_TAG_CLASS);
        put_byte(out, board_class);
    }
    put_byte(out, SAFI_TAG_END);

    // Whole or not at all: a full disk or a crash never leaves half a picture (the writer logs
    // the one line that says what failed).
    return write_file_whole(path, out.data(), out.size());
}
