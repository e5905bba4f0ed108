// Loading a picture file as a 32-bit bitmap.
#include "boards/picture32.h"

#include <allegro.h>

#include "frame/resources.h"

BITMAP *board_load_picture_32(const char *path) {
    PALETTE palette;
    BITMAP *loaded = rm_load_bitmap(path, palette);
    if (!loaded || bitmap_color_depth(loaded) == 32) {
        return loaded;
    }
    BITMAP *converted = rm_create_bitmap_ex(32, loaded->w, loaded->h);
    if (converted) {
        // The conversion of an 8-bit picture reads the palette that is selected.
        select_palette(palette);
        blit(loaded, converted, 0, 0, 0, 0, loaded->w, loaded->h);
        unselect_palette();
    }
    rm_destroy(loaded);
    return converted;
}
