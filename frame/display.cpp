// Opening the display mode, the off-screen images, the switch callbacks and the screen copy.
#include "frame/display.h"

#include <allegro.h>

#include "frame/dirty.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "platform/platform.h"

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
BITMAP *display_status_picture = nullptr;
int32_t display_status_height = 0;
BITMAP *display_status_top_picture = nullptr;
int32_t status_live = 0;
int (*display_playing_hook)() = nullptr;
volatile int32_t display_switched_away = 0;
void (*display_music_pause_hook)() = nullptr;
void (*display_music_resume_hook)() = nullptr;
int (*display_mode_filter)(int driver, int depth) = nullptr;
int32_t screen_layout_native = 1;
int32_t screen_r_shift = 16;
int32_t screen_g_shift = 8;
int32_t screen_b_shift = 0;

namespace {
struct Mode {
    int w, h;
};
// Indexed by SIZE; entry 0 stands for every value outside 1 to 5.
const Mode modes[] = {{640, 480}, {640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};

// Sets the mode at depth 32, else 24; returns the depth that opened or 0.
int try_depths(int driver, int w, int h) {
    const int depths[] = {32, 24};
    for (int depth : depths) {
        if (display_mode_filter && !display_mode_filter(driver, depth)) {
            continue;
        }
        set_color_depth(depth);
        if (set_gfx_mode(driver, w, h, 0, 0) == 0) {
            return depth;
        }
    }
    return 0;
}

// The library keeps up to eight callbacks per direction and takes the same one twice.
void remove_switch_callbacks() {
    for (int i = 0; i < 8; i++) {
        remove_display_switch_callback(on_switch_in);
        remove_display_switch_callback(on_switch_out);
    }
}

// Asking for a switch mode drops the registered callbacks, so both are registered again; where
// the request is refused the old ones stay, and are taken off first so none is called twice.
void register_switch_modes() {
    if (set_display_switch_mode(SWITCH_PAUSE) == 0) {
        set_display_switch_mode(SWITCH_AMNESIA);
    }
    remove_switch_callbacks();
    set_display_switch_callback(SWITCH_IN, on_switch_in);
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
}

// Records the screen's channel order and makes 0x00RRGGBB the layout of every 32-bit picture
// made from now on. A 24-bit screen is converted by the library's own blits, which read the
// 32-bit source with the shifts set here.
void settle_colour_layout(int depth) {
    if (depth == 32) {
        screen_r_shift = _rgb_r_shift_32;
        screen_g_shift = _rgb_g_shift_32;
        screen_b_shift = _rgb_b_shift_32;
        screen_layout_native = screen_r_shift == 16 && screen_g_shift == 8 && screen_b_shift == 0;
    } else {
        screen_r_shift = 16;
        screen_g_shift = 8;
        screen_b_shift = 0;
        screen_layout_native = 1;
    }
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
}

BITMAP *make_image(const char *what) {
    BITMAP *b = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    if (!b) {
        log_fatal("Cannot create %s!", what);
    }
    return b;
}
} // namespace

int display_open(int size, int windowed) {
    const Mode &m = (size >= 2 && size <= 5) ? modes[size] : modes[1];
    if (display_saf_flag_hook) {
        display_saf_flag_hook();
    }
    // Our own change of mode moves the input focus; that is no switch away by the player, and
    // the callbacks are registered again once the new mode is open.
    remove_switch_callbacks();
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
    settle_colour_layout(depth);

    if (screen_image) {
        rm_destroy(screen_image);
        screen_image = nullptr;
    }
    // The other two images are made anew with every mode as well; keeping the old ones would
    // leave two full-size pictures behind at every change of mode.
    if (background_bitmap) {
        rm_destroy(background_bitmap);
        background_bitmap = nullptr;
    }
    if (clean_copy) {
        rm_destroy(clean_copy);
        clean_copy = nullptr;
    }
    background_bitmap = make_image("Background Image");
    clean_copy = make_image("Clean Copy");
    screen_image = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    if (!screen_image) {
        log_fatal("Cannot create Screen Image!");
    }
    clear_to_color(background_bitmap, 0);
    clear_to_color(clean_copy, 0);
    clear_to_color(screen_image, 0);

    if (display_saf_buffer_hook) {
        display_saf_buffer_hook(screen_image);
    }
    clear_dirty();
    register_switch_modes();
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

int display_bar_height() {
    return screen_w / 40;
}

void display_blit(BITMAP *source, BITMAP *destination, int sx, int sy, int dx, int dy, int w, int h) {
    if (screen_layout_native || bitmap_color_depth(destination) != 32 || !is_screen_bitmap(destination)) {
        blit(source, destination, sx, sy, dx, dy, w, h);
        return;
    }
    // Clip to the source picture and to the destination's clipping rectangle.
    if (sx < 0) {
        w += sx;
        dx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        dy -= sy;
        sy = 0;
    }
    if (sx + w > source->w) {
        w = source->w - sx;
    }
    if (sy + h > source->h) {
        h = source->h - sy;
    }
    if (dx < destination->cl) {
        int d = destination->cl - dx;
        w -= d;
        sx += d;
        dx += d;
    }
    if (dy < destination->ct) {
        int d = destination->ct - dy;
        h -= d;
        sy += d;
        dy += d;
    }
    if (dx + w > destination->cr) {
        w = destination->cr - dx;
    }
    if (dy + h > destination->cb) {
        h = destination->cb - dy;
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    acquire_bitmap(destination);
    for (int j = 0; j < h; j++) {
        const uint32_t *in = reinterpret_cast<const uint32_t *>(source->line[sy + j]) + sx;
        uintptr_t out = bmp_write_line(destination, dy + j) + uintptr_t(dx) * 4;
        for (int i = 0; i < w; i++) {
            uint32_t p = in[i];
            uint32_t q = ((p >> 16) & 0xFF) << screen_r_shift | ((p >> 8) & 0xFF) << screen_g_shift |
                         (p & 0xFF) << screen_b_shift;
            bmp_write32(out + uintptr_t(i) * 4, q);
        }
    }
    bmp_unwrite_line(destination);
    release_bitmap(destination);
}

void display_release() {
    remove_switch_callbacks();
    set_close_button_callback(nullptr);
    screen_image = nullptr;
    background_bitmap = nullptr;
    clean_copy = nullptr;
}

void on_switch_in() {
    if (!screen_image || !screen) {
        return;
    }
    set_clip_rect(screen, 0, 0, SCREEN_W - 1, SCREEN_H - 1);
    acquire_screen();
    if (display_music_resume_hook) {
        display_music_resume_hook();
    }
    int with_bar = display_playing_hook && display_playing_hook() && display_status_picture && display_status_height > 0;
    if (with_bar) {
        int row = playing_h - display_status_height + 1;
        display_blit(screen_image, screen, 0, 0, 0, 0, screen_w, row);
        display_blit(display_status_picture, screen, 0, 0, 0, row, display_status_picture->w,
                     display_status_picture->h);
        // screen_image still holds the board's name from the start of the board.
        if (status_live == 1 && display_status_top_picture) {
            display_blit(display_status_top_picture, screen, 0, 0, 0, 0, display_status_top_picture->w,
                         display_status_top_picture->h);
        }
    } else {
        display_blit(screen_image, screen, 0, 0, 0, 0, screen_w, playing_h);
    }
    if (SCREEN_H > IMAGE_H) {
        rectfill(screen, 0, IMAGE_H, SCREEN_W - 1, SCREEN_H - 1, 0);
    }
    release_screen();
    if (with_bar) {
        int bottom = SCREEN_H - display_status_height;
        set_clip_rect(screen, 0, 0, SCREEN_W - 1, bottom < IMAGE_H ? bottom : IMAGE_H);
    }
}

void on_switch_out() {
    display_switched_away = 1;
    set_display_switch_mode(display_windowed ? SWITCH_BACKGROUND : SWITCH_BACKAMNESIA);
    if (display_music_pause_hook) {
        display_music_pause_hook();
    }
    platform_sleep_ms(1000);
    register_switch_modes();
}

void on_close_button() {
    if (quit_hook) {
        quit_hook();
    }
}
