// The picture model: colour key lists, the SAF buffer, the shared state and find_saf_areas.
#include <allegro.h>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf_local.h"

// Keeps the state shared by the picture code and manages the growable colour key lists. Keys are
// numbered from 1: add_ckey fills slot count + 1, and slot 0 is allocated but never filled here.
// create_saf_buffer has to run before the clearing calls, which are fatal without a buffer, and
// before find_saf_areas, which gives up without one. find_saf_areas uses that buffer as scratch
// space to pair each area of a map with the next key, and leaves it cleared.
const char *const material_text[NUM_MATERIALS] = {
    "Material: 0 - Background",  "Material: 1 - Normal Brick",   "Material: 2 - Hard Brick",
    "Material: 3 - Double Hard", "Material: 4 - Indestructable",
};

BITMAP *saf_buffer = nullptr;
SafRect saf_rect = {0, 0, 0, 0};
// saf_reset_state only drops this pointer and last_ckeys; it frees neither object.
BITMAP *last_area_map = nullptr;
CKeyList *last_ckeys = nullptr;
int board_class = 0;
uint8_t saf_double_resolution = 0;
int safi_format_version = SAFI_VERSION;

CKeyList *create_ckeys(int n) {
    if (n > SAF_MAX_KEYS) {
        n = SAF_MAX_KEYS;
    }
    if (n < 0) {
        n = 0;
    }
    CKeyList *list = static_cast<CKeyList *>(malloc(sizeof(CKeyList)));
    CKey *keys = static_cast<CKey *>(malloc(sizeof(CKey) * size_t(n + 1)));
    // Either allocation may have failed alone; free accepts null, so both can be released without
    // asking which.
    if (!list || !keys) {
        free(list);
        free(keys);
        log_fatal("can't create ckeys in create ckeys()");
    }
    for (int i = 0; i <= n; i++) {
        keys[i].seed_x = -1;
        keys[i].seed_y = -1;
        keys[i].grid_w = 0;
        keys[i].grid_h = 0;
        // Must be null in every slot, used or not, because add_ckey and free_ckeys free whatever
        // pointer they find.
        keys[i].colours = nullptr;
        // A key whose file leaves the material unset is a normal brick.
        keys[i].material = MATERIAL_NORMAL;
    }
    // The slots are ready but none counts as a key yet, whatever n was.
    list->count = 0;
    list->capacity = n + 1;
    list->key = keys;
    return list;
}

// A list made for fewer keys grows on demand (never past 8000 + 1 slots), so that appending
// never writes beyond the block.
static int make_room(CKeyList *list) {
    // The next key goes to index count + 1, which must lie inside the block. With capacity 3, two
    // keys fit; the third makes the list grow to 16.
    if (list->count + 1 < list->capacity) {
        return 1;
    }
    int capacity = list->capacity * 2;
    if (capacity < 16) {
        capacity = 16;
    }
    if (capacity > SAF_MAX_KEYS + 1) {
        capacity = SAF_MAX_KEYS + 1;
    }
    // The result goes to a local first, since a failed realloc leaves the old block valid and the
    // list must keep pointing to it.
    CKey *keys = static_cast<CKey *>(realloc(list->key, sizeof(CKey) * size_t(capacity)));
    if (!keys) {
        return 0;
    }
    for (int i = list->capacity; i < capacity; i++) {
        keys[i] = CKey{-1, -1, 0, 0, nullptr, MATERIAL_NORMAL};
    }
    list->key = keys;
    list->capacity = capacity;
    return 1;
}

int add_ckey(CKeyList *list, int x, int y, int colour) {
    if (!list) {
        log_line("no ckeys..");
        return 0;
    }
    // The limit is tested first, so make_room is never asked to grow a list that already has its
    // full 8001 slots.
    if (list->count >= SAF_MAX_KEYS || !make_room(list)) {
        return 0;
    }
    uint8_t *colours = static_cast<uint8_t *>(calloc(SAF_COLOUR_BYTES, 1));
    if (!colours) {
        return 0;
    }
    int r = getr32(colour);
    // Red 0 marks an empty control colour in the editor, so a real colour never has it.
    colours[0] = uint8_t(r == 0 ? 1 : r);
    colours[1] = uint8_t(getg32(colour));
    colours[2] = uint8_t(getb32(colour));
    CKey &key = list->key[list->count + 1];
    // A slot beyond count may still hold a colour block, which would leak if simply overwritten.
    free(key.colours);
    key.seed_x = x;
    key.seed_y = y;
    key.grid_w = 1;
    key.grid_h = 1;
    key.colours = colours;
    list->count++;
    return 1;
}

int free_ckeys(CKeyList *list) {
    if (!list) {
        return 0;
    }
    // Goes by capacity, not count, so that slot 0 and slots beyond the last key are released too.
    for (int i = 0; i < list->capacity; i++) {
        free(list->key[i].colours);
    }
    free(list->key);
    free(list);
    return 1;
}

void create_saf_buffer(BITMAP *like) {
    if (saf_buffer) {
        rm_destroy(saf_buffer);
        saf_buffer = nullptr;
    }
    int w = like ? like->w : 0;
    int h = like ? like->h : 0;
    saf_buffer = like ? rm_create_bitmap_ex(8, w, h) : nullptr;
    if (!saf_buffer) {
        log_fatal("cannot open saf buffer of %d x %d", w, h);
    }
    log_line("saf buffer created.");
    clear_bitmap(saf_buffer);
    // A new buffer holds no selection, so the next one clears it whole.
    saf_prev_rect = SafRect{0, 0, 0, 0};
}

void clear_saf_buffer() {
    if (!saf_buffer) {
        log_fatal("no saf buffer to clear!");
    }
    clear_bitmap(saf_buffer);
}

void clear_saf_buffer_rect(int x1, int y1, int x2, int y2) {
    if (!saf_buffer) {
        log_fatal("no saf buffer to clear!");
    }
    // Both corners are included, matching the inclusive box that flood_select remembers and passes
    // here to wipe only its previous selection.
    rectfill(saf_buffer, x1, y1, x2, y2, 0);
}

void saf_reset_state() {
    safi_format_version = SAFI_VERSION;
    saf_double_resolution = 0;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    board_class = 0;
    saf_rect = SafRect{0, 0, 0, 0};
    // An x2 of 0 makes the next flood_select clear the whole buffer. The buffer itself survives
    // the reset.
    saf_prev_rect = SafRect{0, 0, 0, 0};
}

void saf_set_double_resolution() {
    saf_double_resolution = 1;
}

void find_saf_areas(BITMAP *map, CKeyList *list) {
    if (!map || !list) {
        return;
    }
    if (!saf_buffer || map->w > saf_buffer->w || map->h > saf_buffer->h) {
        log_line("find_saf_areas: the map of %d x %d does not fit the saf buffer", map->w, map->h);
        return;
    }
    // The buffer may be larger than the map; the clip keeps floodfill from spreading beyond the
    // map's part.
    set_clip_rect(saf_buffer, 0, 0, map->w - 1, map->h - 1);
    blit(map, saf_buffer, 0, 0, 0, 0, map->w, map->h);
    int k = 1;
    bool stop = false;
    // The last row and column are not searched for seeds, though a fill started elsewhere can
    // reach them.
    for (int y = 0; y < map->h - 1 && !stop; y++) {
        for (int x = 0; x < map->w - 1; x++) {
            // 255 marks pixels already filled, and also those that were 255 in the map, which
            // therefore never get a key.
            if (saf_buffer->line[y][x] == 255) {
                continue;
            }
            // With 3 keys, a fourth area ends the search. With fewer areas than keys, the
            // remaining keys keep their old seeds.
            if (k > list->count) {
                log_line("more areas than colour keys: areas from number %d on are not drawn", k);
                // The author sees which areas are left over.
                if (screen && keyboard_driver) {
                    blit(saf_buffer, screen, 0, 0, 0, 0, map->w, map->h);
                    // Drops earlier key presses, so that readkey waits for a new one.
                    clear_keybuf();
                    readkey();
                }
                // The break leaves only the inner loop; this flag ends the rows as well.
                stop = true;
                break;
            }
            list->key[k].seed_x = x;
            list->key[k].seed_y = y;
            // Painting the whole area at once means it is met only once, so keys follow reading
            // order by each area's first pixel.
            floodfill(saf_buffer, x, y, 255);
            k++;
        }
    }
    // The library's clear keeps to the clip rectangle: open it first, then clear all.
    set_clip_rect(saf_buffer, 0, 0, saf_buffer->w - 1, saf_buffer->h - 1);
    clear_bitmap(saf_buffer);
}
