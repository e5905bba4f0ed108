// The board pictures without a display.
#include "boards/offscreen.h"

#include <allegro.h>

#include "frame/display.h"
#include "frame/resources.h"
#include "saf/saf.h"

// Puts the globals that describe an open screen into the state of the chosen mode, then hands back
// three blank pictures. The pictures have one fixed size for every mode, so later calls reuse them
// and only clear them, and the SAF buffer is tied to the screen image once.
int board_offscreen_open(int size) {
    static const int sizes[6][2] = {{640, 480},  {640, 480},  {800, 600},
                                    {1024, 768}, {1280, 960}, {1280, 1024}};
    const int *m = (size >= 2 && size <= 5) ? sizes[size] : sizes[1];
    // Without a display the library has no 32-bit layout yet; the game's pictures are 0x00RRGGBB.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    saf_set_double_resolution();
    screen_w = m[0];
    screen_h = m[1];
    // The playing height never exceeds the pictures' height, so drawing rows stay inside them.
    playing_h = screen_h < IMAGE_H ? screen_h : IMAGE_H;
    colour_depth = 32;
    if (!screen_image) {
        background_bitmap = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        clean_copy = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        screen_image = rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        if (!screen_image || !background_bitmap || !clean_copy) {
            return 0;
        }
        create_saf_buffer(screen_image);
    }
    clear_to_color(screen_image, 0);
    clear_to_color(background_bitmap, 0);
    clear_to_color(clean_copy, 0);
    return 1;
}
