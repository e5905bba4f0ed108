// The intro logo: loaded at the screen's width, shown once on white, then released.
#include "frontend/intro.h"

#include <allegro.h>

#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/timer.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

// Loading leaves the scaled logo in intro_logo and showing uses it up, so the load comes first and
// needs screen_w already set. A null logo is allowed throughout and leaves a plain white screen.
BITMAP *intro_logo = nullptr;

void load_intro_logo() {
    BITMAP *loaded = rm_load_bitmap("gfx/title/mornwick.bmp", nullptr);
    if (!loaded) {
        // The white screen still covers the loading; the game goes on without the logo.
        log_line("Can't load intro gfx!");
        return;
    }
    // Keeps the proportions, multiplying before the division so the fraction is not lost: 400 x
    // 100 at screen width 1280 gives height 320.
    int h = int(int64_t(loaded->h) * screen_w / loaded->w);
    BITMAP *source = loaded;
    if (bitmap_color_depth(loaded) != 32) {
        // blit converts between colour depths, so the scaling below has 32-bit pixels on both
        // sides.
        source = create_bitmap_ex(32, loaded->w, loaded->h);
        blit(loaded, source, 0, 0, 0, 0, loaded->w, loaded->h);
    }
    // A very flat picture can round down to height 0, so one row is the least.
    intro_logo = rm_create_bitmap_ex(32, screen_w, h > 0 ? h : 1);
    if (intro_logo) {
        resize_bitmap(source, intro_logo, intro_logo->w, intro_logo->h);
    }
    if (source != loaded) {
        destroy_bitmap(source);
    }
    rm_destroy(loaded);
    log_verbose("Loaded Intro Gfx");
}

void show_intro_logo() {
    log_verbose("Doing intro logo..");
    if (screen_image) {
        clear_to_color(screen_image, 0xFFFFFF);
        if (intro_logo) {
            blit(intro_logo, screen_image, 0, 0, screen_w / 2 - intro_logo->w / 2,
                 playing_h / 2 - intro_logo->h / 2, intro_logo->w, intro_logo->h);
        }
        menu_copy_to_screen(0, 0, screen_w, playing_h);
    }
    if (intro_logo) {
        rm_destroy(intro_logo);
        // Cleared so that a second call draws only white instead of a freed bitmap.
        intro_logo = nullptr;
    }
    timer_reset();
}
