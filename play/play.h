// Gameplay that other folders call: the bat's moves, the balls, brick hits and explosions,
// bullets and particles. The rules are plain functions; the *_draw files put things on screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "boards/bat_gfx.h"
#include "play/bricks.h"
#include "play/play_state.h"
#include "play/progress.h"

struct BITMAP;

// ---------------------------------------------------------------------------------------------
// play.bat.cpp: moving the bat, its width steps, contact and bounce, the lost-ball fall and return

// Bounce angles in degrees, y pointing down: 180 straight left, 270 straight up, 360 right.
constexpr int NUM_BAT_ANGLES = 12;
extern const double BAT_ANGLES[NUM_BAT_ANGLES];
// One width step of the bat, in 1280ths of the screen width.
constexpr int BAT_WIDTH_STEP = 80;

// The shared previous state of the fire buttons (mouse, then Space).
extern int32_t fire_previous;

// Bat set-up at the start of every board.
void reset_bat();
// Reads the controls and moves the bat; launches a held ball; fires the lasers. Once per tick.
void update_bat_input(int bat_index);
// Moves the current width two units toward the target; once per tick.
void step_bat_width();
// Rebuilds the bat picture at the current width when it changed; once per frame with force 1.
void apply_bat_width(int force);
// 0 no contact, 1 the middle, 2 an end.
int bat_contact(int bat_index, int ball);
// Sends the ball off the bat by where it struck; a ball below the middle is left alone.
void bounce_off_bat(int bat_index, int ball);
// A ball moving down that touches the bat: bounced, or held by the sticky bat.
void catch_or_bounce(int ball, int contact);
// The last ball has left the playfield: the bat starts to fall.
void start_lost_ball();
// Steps of the logic tick: the look tick, the fall, and the return with a new ball.
void step_bat_look();
void step_bat_fall();
void step_bat_return();
// Lost bat reset: normal width at once, ready to rise back in.
void reset_bat_after_loss();
// Starts the end-light cross-fade toward the colour (red, green, blue) from `tick`.
void set_bat_look(int red, int green, int blue, int tick);
// Horizontal speed factor of CONTROL SPEED, in fifths (LOWEST 1 to HIGHEST 5).
int control_speed_fifths();
// The bat's resting y in 16.16.
int32_t bat_rest_y();

// bat_draw.cpp
// One step of the end lights toward (red, green, blue), each channel by at most `step`.
void tint_bat_lights(int red_on, int green_on, int blue_on, int step);
// Reflections of the bat in the side walls (REFLECTIONS ON).
void draw_bat_reflection();

// ---------------------------------------------------------------------------------------------
// balls.cpp




// Ball pictures by look and their sizes (the sizes can be set without pictures, for tests).
extern BITMAP *ball_gfx[3];
extern int32_t ball_pic_w[3];
extern int32_t ball_pic_h[3];

// Loads gfx/ball_%d%d.bmp for the open size class; a missing picture is fatal.
void load_ball_graphics();
// Per board: every slot cleared with a save-under picture, then a ball served on the bat.
void reset_balls();
int spawn_ball(int32_t x, int32_t y, int32_t dx, int32_t dy);
// A new ball held on the bat; returns its slot or -1.
int serve_ball();
void clear_balls();
void update_balls();
void ball_hits_bricks(int i);
// Both act on every ball in play; a ball index of -1 (a blast) changes nothing.
void speed_up_ball(int i);
void slow_down_ball(int i);
void double_balls();
void recount_balls();
// Every ball in play takes this look (fireball, iceball and their ends).
void set_all_ball_looks(int look);

// balls_draw.cpp
// Every ball drawn, and its reflections in the walls when REFLECTIONS is ON.
void erase_balls();
void save_under_balls();
void draw_ball_reflections();
void draw_balls();

// ---------------------------------------------------------------------------------------------
// hits.cpp: what a hit does to each brick, blasts, stars and the board transforms

void hit_brick(int c, int r, int direct, int ball);
void update_bricks();
void light_star(int c, int r);
// Per frame while a flash runs: colour 0 silver, 1 gold.
void blink_stars(int colour);
void unlock_bricks();
void weaken_bricks();
void grow_explosive_bricks();
void ignite_explosive_bricks();
void convert_stalled_bricks();
// Per board: the blink memory back to its start.
void reset_brick_effects();

// hits_draw.cpp: the cells the rules changed, and the explosive-brick animation
// Paints what the rules marked in the cells (BrickCell::changes) into the clean copy and the
// screen image, and clears the marks; in the frame, after every step that changes the board.
void draw_marked_cells();
constexpr int EXPLOSION_FRAMES = 20;
constexpr int EXPLOSION_ROWS = 19;
extern int32_t explosion_frame[EXPLOSION_ROWS];
extern int32_t explosion_cursor;
extern int32_t explosion_cursor_drawn;
// Loads Gfx/explode_brick%d.bmp (fatal when missing) and hands it to the brick drawing.
void load_explosion_graphics();
void step_explosion_animations();
void draw_explosion_animations();
void clear_explosion_animations();

// ---------------------------------------------------------------------------------------------
// items.cpp: the falling powerups, letters and crystals, and every effect of collecting one



// One row of the item table: the picture (item-sized, owned) and the chance out of 75.
struct ItemKind {
    BITMAP *picture;
    int32_t chance;
};

extern ItemKind item_table[NUM_ITEM_TYPES];


// Side of an item picture and of the falling items' box: W / 20.
int item_size();
// Start-up: powerups/powerup%d.bmp, each scaled to item_size(); a missing one is logged and
// leaves its type without a picture.
void load_powerup_graphics();
// Fills the chances of the item table from DIFFICULTY; at the start of every board.
void fill_item_chances();
void drop_item(int c, int r, int type);
// chance 1: the item falls only when its chance roll succeeds; chance 0: it always falls.
void drop_random_item(int c, int r, int chance);
void update_items();
void catch_items();
// Applies item i's effect, or that of type `forced` when forced >= 0.
void collect_item(int i, int forced);
void start_rain();
// Every slot free and the bat's powerups off; makes the save-under pictures when missing.
void reset_powerups();
// Every slot free, without touching the screen image.
void clear_items();
int items_in_air();

// items_draw.cpp
void erase_items();
void save_under_items();
void draw_items();

// ---------------------------------------------------------------------------------------------
// bullets.cpp



extern BITMAP *bullet_gfx[BULLET_KINDS];
extern int32_t bullet_pic_w[BULLET_KINDS];
extern int32_t bullet_pic_h[BULLET_KINDS];

// Start-up: free slots with their save-unders and the six pictures (fatal when missing).
void setup_bullets();
void spawn_bullet(int32_t x, int32_t y, int32_t dx, int32_t dy, int kind);
void update_bullets();
void clear_bullets();
// One drop down the centre of every brick column, after a long time with one brick left.
void start_last_brick_rain();
int bullets_in_flight();

// bullets_draw.cpp
void erase_bullets();
void save_under_bullets();
void draw_bullets();

// ---------------------------------------------------------------------------------------------
// particles.cpp

constexpr int RAMP_SIZE = 256;


extern BITMAP *particle_gfx[PARTICLE_KINDS];
extern int32_t particle_pic_w[PARTICLE_KINDS];
extern int32_t particle_pic_h[PARTICLE_KINDS];
// Ramp 0 fireball, ramp 1 collect; entry i is 0xRRGGBB.
extern int32_t colour_ramps[2][RAMP_SIZE];

// Start-up: the save-unders and the four pictures (fatal when missing).
void setup_particles();
// Start-up: gfx/fireball_ramp.pal and gfx/collect_ramp.pal.
void load_colour_ramps();
// The slots PARTICLE AMOUNTS lets play use: 256, 192, 128 or none.
int usable_particles();
void spawn_particle(int32_t x, int32_t y, int32_t dx, int32_t dy, int kind, int fade, int tint);
void particle_burst(int32_t x, int32_t y);
void update_particles();
void clear_particles();
int particles_alive();
// A ramp file's bytes: exactly 256 entries of red, green, blue. 1 when the data is a ramp;
// otherwise 0 and the ramp is left as it was.
int parse_colour_ramp(const uint8_t *data, size_t size, int32_t *ramp);
// Reads a ramp file; a missing or malformed file is logged and leaves a plain white ramp.
int load_colour_ramp(const char *path, int32_t *ramp);

// particles_draw.cpp
void erase_particles();
void save_under_particles();
void draw_particles();

// ---------------------------------------------------------------------------------------------
// sprites_draw.cpp: the drawing side of the pools. For each ball, item, bullet and particle slot
// of the state of play: where its picture was last drawn and how large it was, and the screen
// image's pixels under it. The rules never look at these; the frame takes every picture drawn
// off the screen image, whether or not its slot is still in use, before it draws the pools anew.

struct DrawnSprite {
    int32_t x = -1, y = -1; // 16.16, at the last draw; x -1 when not on the screen image
    int32_t w = 0, h = 0;   // size of the picture drawn, so that the erase matches the save
    BITMAP *save_under = nullptr; // made once a slot and kept, so a fresh state of play leaves it
};

struct PlayDrawing {
    std::array<DrawnSprite, MAX_BALLS> balls;
    std::array<DrawnSprite, MAX_ITEMS> items;
    std::array<DrawnSprite, MAX_BULLETS> bullets;
    std::array<DrawnSprite, MAX_PARTICLES> particles;
};
extern PlayDrawing play_drawing;

// The drawing of a slot of the pools in the state of play.
inline DrawnSprite &drawn_of(const Ball &b) {
    return play_drawing.balls[size_t(&b - play.balls.data())];
}
inline DrawnSprite &drawn_of(const FallingItem &it) {
    return play_drawing.items[size_t(&it - play.falling_items.data())];
}
inline DrawnSprite &drawn_of(const Bullet &b) {
    return play_drawing.bullets[size_t(&b - play.bullets.data())];
}
inline DrawnSprite &drawn_of(const Particle &p) {
    return play_drawing.particles[size_t(&p - play.particles.data())];
}
template <typename Slot> BITMAP *&save_under_of(const Slot &slot) {
    return drawn_of(slot).save_under;
}
// Restores the picture of a slot drawn at (x, y) and size w x h, and marks it not drawn.
void erase_drawn(DrawnSprite &d);
// Every sprite and the bat as not drawn: the screen image was drawn anew under them.
void forget_drawn_sprites();

// ---------------------------------------------------------------------------------------------
// support.cpp: the gameplay's sound requests

// play_sound with the same arguments; every request is shown to the trace first, when one is set
// (tests only), so that the rules' sounds can be checked without a sound driver.
int play_effect(int number, int volume, int pan, int frequency, int loop);
extern void (*play_effect_trace)(int number, int volume, int pan, int frequency, int loop);
