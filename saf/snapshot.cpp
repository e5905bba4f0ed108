// The editor's snapshots: the area map or the rendered screen image saved as a picture.
#include <allegro.h>

#include "frame/bmp.h"
#include "frame/display.h"
#include "saf/saf_local.h"

namespace {
void save_with_selector(const char *title, BITMAP *picture) {
    if (!picture || !screen) {
        return;
    }
    char path[480] = "";
    if (file_select_ex(title, path, nullptr, sizeof(path), 0, 0)) {
        PALETTE palette;
        get_palette(palette);
        bmp_save(path, picture, palette);
    }
}
} // namespace

void save_area_snapshot(BITMAP *map) {
    save_with_selector("Save Snapshot of Colour Areas", map);
}

void save_render_snapshot() {
    save_with_selector("Save Snapshot of Rendered GFX", screen_image);
}
