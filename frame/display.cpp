// Opening the display mode and making the off-screen images.
#include "frame/display.h"

#include <allegro.h>

#include "frame/game_state.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"

BITMAP *screen_image = nullptr;
BITMAP *background_bitmap = nullptr;
BITMAP *clean_copy = nullptr;
int32_t screen_w = 0;
int32_t screen_h = 0;
int32_t playing_h = 0;
int32_t colour_depth = 0;
int32_t display_windowed = 0;
void (*display_saf_flag_hook)() = nullptr;
void (*display_saf_buffer_hook)(BITMAP *like) = nullptr;

namespace {
struct Mode {
    int w, h;
};
const Mode modes[] = {{640, 480}, {640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};

int try_depths(int driver, int w, int h) {
    const int depths[] = {32, 24};
    for (int depth : depths) {
        set_color_depth(depth);
        if (set_gfx_mode(driver, w, h, 0, 0) == 0) {
            return depth;
        }
    }
    return 0;
}
} // namespace

int display_open(int size, int windowed) {
    const Mode &m = (size >= 2 && size <= 5) ? modes[size] : modes[1];
    if (display_saf_flag_hook) {
        display_saf_flag_hook();
    }
    set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    set_window_title("Pellavine");
    int depth = 0;
    display_windowed = windowed ? 1 : 0;
    if (windowed) {
        depth = try_depths(GFX_AUTODETECT_WINDOWED, m.w, m.h);
        if (!depth) {
            display_windowed = 0;
        }
    }
    if (!depth) {
        depth = try_depths(GFX_AUTODETECT_FULLSCREEN, m.w, m.h);
    }
    if (!depth) {
        return 0;
    }
    screen_w = SCREEN_W;
    screen_h = SCREEN_H;
    playing_h = screen_h < IMAGE_H ? screen_h : IMAGE_H;
    if (screen_image) {
        rm_destroy(screen_image);
        screen_image = nullptr;
    }
    rm_destroy(background_bitmap);
    rm_destroy(clean_copy);
    background_bitmap = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    clean_copy = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    screen_image = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    if (!screen_image) {
        log_fatal("Cannot create Screen Image!");
    }
    if (display_saf_buffer_hook) {
        display_saf_buffer_hook(screen_image);
    }
    set_close_button_callback(on_close_button);
    if (option_pages[OPT_SCREEN_MODE_SCREEN.page].options[OPT_SCREEN_MODE_SCREEN.slot].value ==
        SCREEN_MODE_ONCE_MORE) {
        set_option_value(OPT_SCREEN_MODE_SCREEN, SCREEN_MODE_NOT_AGAIN);
    }
    log_line("Screen opened: %d x %d", m.w, m.h);
    colour_depth = depth;
    if (colour_depth == 24) {
        set_color_depth(32);
    }
    log_line("Colour depth: %d", colour_depth);
    return 1;
}

int size_class() {
    switch (screen_w) {
        case 640:
            return 1;
        case 800:
            return 2;
        case 1024:
            return 3;
        default:
            return 4;
    }
}

void on_switch_in() {}
void on_switch_out() {}
void on_close_button() {
    game_state = GAME_QUIT;
}
