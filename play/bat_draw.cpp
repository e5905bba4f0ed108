// The bat's pictures in play: rebuilding it at a new width, tinting its end lights, and its
// reflections in the side walls.
#include <allegro.h>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "frame/options.h"
#include "play/play.h"
#include "saf/saf.h"

// Edits the bat's picture in memory and paints its reflections on the screen image.
// apply_bat_width rebuilds the picture from the source when the width units change, and
// tint_bat_lights then recolours the end columns in place, using the source as the pattern.
// draw_bat_reflection copies from the result. The pixel code reads four bytes per pixel, so both
// bitmaps must be 32 bits deep.
static constexpr uint32_t MAGENTA = 0xFF00FF;

// Converts units_now to pixels and rebuilds the picture to fit: 260 units on an 800-pixel screen
// give 162. force redraws an unchanged width, but resize_pending must be set even then.
void apply_bat_width(int force) {
    BatShape &s = bat_shapes[play.bat.shape];
    if (!play.bat.resize_pending || (play.bat.applied_units == play.bat.units_now && !force)) {
        return;
    }
    int new_w = screen_w > 0 ? play.bat.units_now * screen_w / 1280 : play.bat.width;
    // The picture is BAT_PICTURE_W wide; no width step set reaches that, but stay inside it.
    if (new_w > BAT_PICTURE_W) {
        new_w = BAT_PICTURE_W;
    }
    // Leaves at least one middle column between the two caps.
    if (new_w < 2 * s.cap_width + 1) {
        new_w = 2 * s.cap_width + 1;
    }
    if (s.picture && s.source && s.keys) {
        // Only the middle is repainted, so the left cap stays as it is. With caps of 20 and a new
        // width of 162, the gradient fills columns 20 to 141 and the right cap goes to 142.
        saf_rect.x1 = s.cap_width;
        saf_rect.x2 = new_w - s.cap_width - 1;
        saf_rect.y1 = 0;
        saf_rect.y2 = s.height - 1;
        gradient_rect(s.picture, s.keys, 4, 0, 0);
        blit(s.source, s.picture, s.source_width - s.cap_width, 0, new_w - s.cap_width, 0, s.cap_width,
             2 * s.height);
    }
    // Keeps the bat's centre in place: growing from 100 to 162 moves x left by 31.
    play.bat.x = play.bat.x + play.bat.width / 2 - new_w / 2;
    play.bat.applied_units = play.bat.units_now;
    play.bat.width = new_w;
    // Stays pending while step_bat_width still has units to go.
    if (play.bat.units_target == play.bat.units_now) {
        play.bat.resize_pending = 0;
    }
}

// Never passes the target: 250 towards 255 in steps of 10 stops at 255.
static int step_toward(int value, int target, int step) {
    if (value < target) {
        value = value + step > target ? target : value + step;
    } else if (value > target) {
        value = value - step < target ? target : value - step;
    }
    return value < 0 ? 0 : (value > 255 ? 255 : value);
}

// One column of end light: picture column px takes its shape from source column sx.
static void tint_column(BatShape &s, int px, int sx, int red_on, int green_on, int blue_on, int step) {
    if (px < 0 || px >= s.picture->w || sx < 0 || sx >= s.source->w) {
        return;
    }
    for (int y = 0; y < s.height && y < s.picture->h && y < s.source->h; y++) {
        const uint32_t src = reinterpret_cast<uint32_t *>(s.source->line[y])[sx] & 0xFFFFFF;
        // Mask-coloured source pixels are transparent, so the picture keeps what it has there.
        if (src == MAGENTA) {
            continue;
        }
        // The source's green channel serves as brightness for all three colours: with only red on,
        // a value of 180 leads to (180, 0, 0).
        const int v = (src >> 8) & 0xFF;
        uint32_t &dst = reinterpret_cast<uint32_t *>(s.picture->line[y])[px];
        const int r = step_toward((dst >> 16) & 0xFF, red_on ? v : 0, step);
        const int g = step_toward((dst >> 8) & 0xFF, green_on ? v : 0, step);
        const int b = step_toward(dst & 0xFF, blue_on ? v : 0, step);
        dst = uint32_t(r << 16 | g << 8 | b);
    }
}

void tint_bat_lights(int red_on, int green_on, int blue_on, int step) {
    BatShape &s = bat_shapes[play.bat.shape];
    if (!s.picture || !s.source) {
        return;
    }
    for (int j = 0; j <= s.light_width; j++) {
        tint_column(s, j, j, red_on, green_on, blue_on, step);
        // On a very narrow bat the right light stops before it reaches the columns of the left
        // one.
        if (play.bat.width - 1 - j > s.light_width) {
            tint_column(s, play.bat.width - 1 - j, s.source_width - 1 - j, red_on, green_on, blue_on, step);
        }
    }
}

// Needs bat_drawing to hold the last drawn place still, as the old reflection is erased there
// before the new one is drawn. A bat on its way back (in_play 0) has none.
void draw_bat_reflection() {
    const BatShape &s = bat_shapes[play.bat.shape];
    if (play.bat.in_play != 1 || bat_drawing.x == -1 || !s.picture || !screen_image) {
        return;
    }
    const int strip = playfield_left + 1;
    const int drawn_y = fix_to_int(bat_drawing.y);
    // Take off the reflection of the last frame where the bat was near a wall.
    if (background_bitmap) {
        // The same wall tests as for drawing below, made at the old position.
        if (bat_drawing.x < 2 * playfield_left) {
            blit(background_bitmap, screen_image, 0, drawn_y, 0, drawn_y, strip, s.height);
            mark_dirty(0, drawn_y, strip - 1, drawn_y + s.height - 1);
        }
        if (bat_drawing.x > playfield_right - playfield_left - play.bat.width + 2) {
            blit(background_bitmap, screen_image, playfield_right, drawn_y, playfield_right, drawn_y, strip,
                 s.height);
            mark_dirty(playfield_right, drawn_y, playfield_right + strip - 1, drawn_y + s.height - 1);
        }
    }
    const int y = fix_to_int(play.bat.y);
    if (play.bat.x < 2 * playfield_left) {
        const int cols = 2 * playfield_left - play.bat.x;
        // With the wall at 20 and the bat at 25, cols is 15: the picture's last 15 columns land on
        // screen columns 0 to 14. The picture is not flipped.
        trans_masked_blit(s.picture, screen_image, play.bat.width - cols, 0, 0, y, cols, s.height, 126);
        mark_dirty(0, y, cols - 1, y + s.height - 1);
    }
    if (play.bat.x > playfield_right - playfield_left - play.bat.width + 2) {
        // With the wall at 600, a bat of width 100 touching it at x = 501 gives rx = 601, the
        // first column past the bat.
        const int rx = 2 * playfield_right - play.bat.x - play.bat.width + 2;
        trans_masked_blit(s.picture, screen_image, 0, 0, rx, y, play.bat.width, s.height, 126);
        mark_dirty(rx, y, rx + play.bat.width - 1, y + s.height - 1);
    }
}
