// Fuzz target of the .safi reader: any bytes are read, and what is read is drawn.
#include <allegro.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "frame/resources.h"
#include "saf/saf.h"
#include "fuzz/fuzz_support.h"

namespace {
void init_once() {
    static bool done = false;
    if (done) {
        return;
    }
    fuzz_start_library();
    // A small working picture: every map is limited to the SAF buffer's size, and a quarter of
    // the game's 640 x 480 keeps each run short while the reader's checks stay the same.
    BITMAP *like = create_bitmap_ex(32, 320, 240);
    create_saf_buffer(like);
    destroy_bitmap(like);
    done = true;
}

void release_outputs() {
    if (last_area_map) {
        rm_destroy(last_area_map);
    }
    if (last_ckeys) {
        free_ckeys(last_ckeys);
    }
    last_area_map = nullptr;
    last_ckeys = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    init_once();
    // A new list, as boards load; every other input at double resolution.
    saf_double_resolution = 1;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    if (load_safi_memory(data, size, "fuzz", 7, int(size & 1)) && last_area_map && last_ckeys) {
        BITMAP *map = last_area_map;
        // Drawing is the first thing every caller does.
        BITMAP *dest = create_bitmap_ex(32, map->w + 8, map->h + 8);
        clear_bitmap(dest);
        draw_saf(map, dest, last_ckeys, 3, -2, int((size >> 1) & 1));
        antialias_saf(map, dest, -3, 2);
        destroy_bitmap(dest);
    }
    release_outputs();
    // Merged into a list of its own, as the editor does.
    CKeyList *own = create_ckeys(4);
    for (int i = 0; i < 3; i++) {
        add_ckey(own, 0, 0, 0x406080);
    }
    last_ckeys = own;
    saf_double_resolution = 0;
    load_safi_memory(data, size, "fuzz", 1, 0);
    if (last_ckeys != own) {
        free_ckeys(own);
    }
    release_outputs();
    return 0;
}
