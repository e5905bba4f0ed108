// The editor's (C)onvert action and convert_bmp_to_safi: regions of equal colour index become
// areas, coloured greedily in scan order.
#include "editor/convert.h"
#include "editor/editor_local.h"

#include <allegro.h>
#include <cstring>

#include "frame/bmp.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf.h"

// Turns a palette picture into an area map: convert_picture loads the file, hands it to the editor
// and has convert_bmp_to_safi rewrite its pixels in place. The scan goes row by row over a picture
// first filled with a marker, while a private copy keeps the original colours. Each marked pixel
// it meets starts a flood selection, which leaves its result in saf_buffer, saf_rect and
// saf_neighbours. These are shared, so they must be used up before the next selection.
int convert_values_needed = 0;
const char *const CONVERT_TOO_MANY_TEXT =
    "Too many colours required, use screenshot.pcx to add extra colour areas..";

namespace {
// Marks a pixel of the map that belongs to no area yet; area values stay below
// SAF_NEIGHBOUR_VALUES.
constexpr int UNASSIGNED = 255;
constexpr int SELECT_MASK = 254;

// The author watches the map being built when the editor has a screen.
void show_progress(BITMAP *map, int key_count) {
    if (!screen) {
        return;
    }
    blit(map, screen, 0, 0, 0, 0, map->w, map->h);
    textprintf_ex(screen, font, 8, 440, makecol(255, 255, 255), -1, "key: %d", key_count);
}
} // namespace

int convert_bmp_to_safi(BITMAP *picture, CKeyList *keys, const RGB *palette) {
    if (!picture) {
        log_fatal("Invalid BMP in convert_bmp_to_safi");
    }
    if (bitmap_color_depth(picture) != 8 || !keys) {
        log_line("convert_bmp_to_safi: needs an 8-bit palette picture and a key list");
        return 0;
    }
    // The mask is read at the picture's own coordinates, so the buffer must be at least as large
    // both ways.
    if (!saf_buffer || picture->w > saf_buffer->w || picture->h > saf_buffer->h) {
        log_line("convert_bmp_to_safi: a picture of %d x %d does not fit the saf buffer", picture->w,
                 picture->h);
        return 0;
    }
    PALETTE pal;
    if (palette) {
        memcpy(pal, palette, sizeof(PALETTE));
    } else {
        get_palette(pal);
    }
    // The picture becomes the map, so the colour indices to be compared have to live in a copy.
    BITMAP *source = create_bitmap_ex(8, picture->w, picture->h);
    if (!source) {
        log_line("convert_bmp_to_safi: out of memory");
        return 0;
    }
    blit(picture, source, 0, 0, 0, 0, picture->w, picture->h);
    clear_to_color(picture, UNASSIGNED);
    convert_values_needed = 0;
    int key_count = 0;
    bool too_many = false;
    bool keys_full = false;
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            if (picture->line[y][x] != UNASSIGNED) {
                continue;
            }
            flood_select(source, picture, x, y, SELECT_MASK);
            int value = 0;
            // Takes the smallest value no neighbour holds: with 0, 1 and 3 marked, the area gets
            // 2. Areas not reached yet still hold the marker, so earlier areas decide.
            while (value < SAF_NEIGHBOUR_VALUES && saf_neighbours[value] == 1) {
                value++;
            }
            if (value >= SAF_NEIGHBOUR_VALUES) {
                too_many = true;
                break;
            }
            const RGB &c = pal[source->line[y][x]];
            // Palette components run from 0 to 63, so 63 becomes 252. When the list takes no more
            // keys the area still gets its value below, only without a key.
            if (add_ckey(keys, x, y, makecol32(c.r * 4, c.g * 4, c.b * 4))) {
                keys->key[keys->count].material = MATERIAL_NORMAL;
                key_count++;
            } else {
                keys_full = true;
            }
            if (value > convert_values_needed) {
                convert_values_needed = value;
            }
            // Writing the value over the whole area makes the scan skip its other pixels and lets
            // later neighbours see it. The rectangle may also cover other areas, hence the mask
            // test.
            for (int ry = saf_rect.y1; ry <= saf_rect.y2; ry++) {
                const uint8_t *mask = saf_buffer->line[ry];
                uint8_t *row = picture->line[ry];
                for (int rx = saf_rect.x1; rx <= saf_rect.x2; rx++) {
                    if (mask[rx] == SELECT_MASK) {
                        row[rx] = uint8_t(value);
                    }
                }
            }
            show_progress(picture, key_count);
            if (value > 4 && screen && keyboard_driver) {
                // The file holds only values 0 to 4: show the author where it went wrong.
                PALETTE shown;
                get_palette(shown);
                bmp_save("temp.bmp", picture, shown);
                clear_keybuf();
                readkey();
            }
        }
    }
    destroy_bitmap(source);
    if (keys_full) {
        log_line("convert_bmp_to_safi: more than %d areas; the rest have no key", SAF_MAX_KEYS);
    }
    if (too_many) {
        log_line("%s", CONVERT_TOO_MANY_TEXT);
        if (screen) {
            textout_ex(screen, font, CONVERT_TOO_MANY_TEXT, 8, 440, makecol(255, 255, 255), -1);
        }
        return 0;
    }
    // A full key list also gives 0, although every area has its value by then.
    return keys_full ? 0 : 1;
}

int convert_picture() {
    char path[EDITOR_PATH_SIZE];
    if (!choose_file("Load picture", path)) {
        return 0;
    }
    // The palette picture as it is: its colour indices are the areas.
    PALETTE palette;
    const int conversion = get_color_conversion();
    // Without this the library may convert the file to the screen's depth, and the indices would
    // be lost. The old setting goes back before the result is checked, so a failed load restores
    // it too.
    set_color_conversion(COLORCONV_NONE);
    BITMAP *picture = rm_load_bitmap(path, palette);
    set_color_conversion(conversion);
    if (!picture) {
        log_line("Editor: cannot load the picture %s", path);
        return 0;
    }
    // Checked before the editor's old picture is released, so a file that does not fit leaves the
    // work in the editor untouched.
    if (bitmap_color_depth(picture) != 8 || !saf_buffer || picture->w > saf_buffer->w ||
        picture->h > saf_buffer->h) {
        log_line("Editor: %s is not a palette picture of at most %d x %d", path,
                 saf_buffer ? saf_buffer->w : 0, saf_buffer ? saf_buffer->h : 0);
        rm_destroy(picture);
        return 0;
    }
    release_editor_picture();
    // From here the editor owns the picture, and release_editor_picture frees it even when the
    // conversion fails.
    editor.picture = picture;
    editor.keys = create_ckeys(SAF_MAX_KEYS);
    // The conversion shows its progress straight on the screen, under the pointer.
    scare_mouse();
    const int ok = convert_bmp_to_safi(picture, editor.keys, palette);
    unscare_mouse();
    editor.view_offset = 0;
    show_editor_picture();
    if (!ok) {
        // The panel covered the message the conversion closed with.
        editor_text(8, 440, CONVERT_TOO_MANY_TEXT);
        show_view(0, 440, EDITOR_W, 8);
    }
    return ok;
}
