// The bat's records and pictures: built at start-up from the SAF bat files, taken off and put
// back on the screen image every frame. Gameplay moves the bat (the one in play is the state of
// play's, play/play_state.h); this module draws the bat it is handed.
#pragma once

#include <cstdint>

struct BITMAP;
struct CKeyList;

constexpr int NUM_BAT_SHAPES = 4;
// The bat pictures are this wide, so that the widest bat fits.
constexpr int BAT_PICTURE_W = 400;

// The bat's pictures and the sizes of its artwork, made at start-up; the bat in play (Bat) has
// the width it is drawn at.
struct BatShape {
    int32_t height;        // height of the bat picture
    int32_t normal_width;  // width of the loaded bat picture
    int32_t edge;          // end zones used by contact and bounce
    int32_t cap_width;     // end caps kept unstretched when the picture is rebuilt
    int32_t light_width;   // end-light zones tinted by the bat look
    int32_t source_width;  // width of the source picture (= normal_width)
    BITMAP *picture;       // 400 x 2 * height, the bat at its current width, magenta transparent
    BITMAP *source;        // normal_width x 2 * height, the bat at normal size
    BITMAP *icon;          // half size, for the spare-bat icons
    CKeyList *keys;        // the colour keys of gfx/bat2.safi
};

struct Bat {
    int32_t x = 0;     // left edge, pixels
    int32_t y = 0;     // top edge, 16.16
    int32_t shape = 0; // index of the BatShape, always 0
    int32_t in_play = 1;
    int32_t lost_fade = -1;
    int32_t vspeed = 0;
    int32_t stuck_ball = -1;
    int32_t last_contact = 0;
    int32_t resize_pending = 0;
    int32_t width = 0;         // current width of the bat and of its picture, pixels
    int32_t applied_units = 0; // width last built into the picture, in 1280ths of W
    int32_t units_now = 0;     // current width in 1280ths of W
    int32_t units_target = 0;  // width the bat grows or shrinks to
};

// The end lights' cross-fade: tick -1 idle, else 0..254, and the three colour flags.
struct BatLook {
    int32_t tick = -1;
    int32_t red = 0;
    int32_t green = 1;
    int32_t blue = 0;
};

// The bat pictures with the sizes of the artwork.
extern BatShape bat_shapes[NUM_BAT_SHAPES];
// The screen image's pixels under the bat as last drawn, 400 x 2 * height.
extern BITMAP *bat_save_under;
// Where the bat was last drawn: x in pixels, -1 when it is not on the screen image; y in 16.16.
struct BatDrawing {
    int32_t x = -1;
    int32_t y = 0;
};
extern BatDrawing bat_drawing;

// Edge, cap and light widths of a size class (1 to 4).
struct BatSizeConstants {
    int32_t edge;
    int32_t cap_width;
    int32_t light_width;
};
BatSizeConstants bat_size_constants(int size_class);

// Builds the bat pictures for the open screen's size class; once at start-up.
void load_bat_graphics();
// The frame's three steps, in the order restore, save, draw.
void restore_under_bat(const Bat &bat);
void save_under_bat(const Bat &bat);
void draw_bat(const Bat &bat);
