// The state of play, defined once: everything a logic tick may change on the board in play. The
// brick grid and its counters, the bat, the pools of balls, falling items, bullets and particles,
// the powerup flags and timers and the bonus timers. Starting a board assigns a fresh record, so
// nothing of one board reaches the next but the game's progress (play/progress.h). What exists
// only because of the screen (where the sprites were last drawn and the pictures under them) is
// kept by the *_draw files.
#pragma once

#include <array>
#include <cstdint>

#include "boards/bat_gfx.h"
#include "boards/brick_grid.h"

// Balls (balls.cpp)
constexpr int MAX_BALLS = 16;
constexpr int BALL_LOOK_NORMAL = 0;
constexpr int BALL_LOOK_FIRE = 1;
constexpr int BALL_LOOK_ICE = 2;
constexpr int BALL_SAVE_SIZE = 64;

struct Ball {
    int32_t x, y;             // top-left corner, 16.16
    int32_t dx, dy;           // 16.16 per tick
    int32_t ball_look;        // 0 normal, 1 fire, 2 ice
    int32_t active;           // 0 free, 1 in play, 2 in play and already doubled
    int32_t ticks_since_brick;
    int32_t combo_hits;
};

// Falling items (items.cpp): powerups, the EXTRA letters and the crystals
constexpr int MAX_ITEMS = 6;
constexpr int NUM_ITEM_TYPES = 29;
constexpr int ITEM_SPEED_UP = 0;
constexpr int ITEM_SLOW_DOWN = 1;
constexpr int ITEM_DOUBLE_BALL = 2;
constexpr int ITEM_STICKY_BAT = 3;
constexpr int ITEM_EXPAND_BAT = 4;
constexpr int ITEM_SHRINK_BAT = 5;
constexpr int ITEM_ICEBALL = 6;
constexpr int ITEM_SLOW_BAT = 7;
constexpr int ITEM_EXTRA_BAT = 8;
constexpr int ITEM_SKIP_BOARD = 9;
constexpr int ITEM_WEAKEN_BRICKS = 10;
constexpr int ITEM_GROW_EXPLODE = 11;
constexpr int ITEM_IGNITE_EXPLODE = 12;
constexpr int ITEM_LASERS = 13;
constexpr int ITEM_RAIN_SHOWER = 14;
constexpr int ITEM_FIREBALL = 15;
constexpr int ITEM_LETTER_E = 16;   // E, X, T, R, A are 16 to 20
constexpr int ITEM_CRYSTAL_0 = 21;  // crystal colours 0 to 7 are 21 to 28
constexpr int NUM_CRYSTAL_COLOURS = 8;
constexpr int ITEM_EMPTY_SLOT = 28; // the picture of an empty crystal or letter slot
constexpr int MAX_SPARE_BATS = 5;

struct FallingItem {
    int32_t x, y;         // top-left corner, 16.16
    int32_t dx, dy;       // 16.16 per tick; dx is always 0
    int32_t gravity;      // 16.16 per tick, added to dy on NORMAL and HARD
    int32_t type = -1;   // item type, -1 when the slot is free
    int32_t fade;        // 0..256, one step per tick toward fade_target
    int32_t fade_target; // 256 while falling; 0 once collected (no longer catchable)
};

// Bullets (bullets.cpp): the bat's lasers and the rain
constexpr int MAX_BULLETS = 128;
constexpr int BULLET_KINDS = 6;
constexpr int BULLET_SAVE_SIZE = 64;
constexpr int BULLET_LASER = 0;
constexpr int BULLET_RAIN = 1;
// The shots of the X-fire and Y-fire bricks: left and right, up and down.
constexpr int BULLET_FIRE_LEFT = 2;
constexpr int BULLET_FIRE_RIGHT = 3;
constexpr int BULLET_FIRE_UP = 4;
constexpr int BULLET_FIRE_DOWN = 5;

struct Bullet {
    int32_t x, y;
    int32_t dx, dy;
    int32_t kind;
    int32_t active;
};

// Particles (particles.cpp)
constexpr int MAX_PARTICLES = 256;
constexpr int PARTICLE_KINDS = 4;
constexpr int PARTICLE_SAVE_SIZE = 32;
// The four particle pictures.
constexpr int PARTICLE_SPARK = 0; // brick bursts and the fireball's trail
constexpr int PARTICLE_SPRAY = 1; // the spray of a caught item
constexpr int PARTICLE_STAR = 2;  // the star-shaped burst of an appearing item, always yellow
constexpr int PARTICLE_ICE = 3;   // the iceball's sparkle
// Tints: the two colour ramps, indexed by the remaining life; any other value is the colour.
constexpr int PARTICLE_TINT_FIREBALL = 0;
constexpr int PARTICLE_TINT_COLLECT = 1;
constexpr int PARTICLE_TINT_WHITE = -1;

struct Particle {
    int32_t x, y;
    int32_t dx, dy;
    int32_t kind;  // PARTICLE_SPARK, _SPRAY, _STAR or _ICE
    int32_t life;  // 16.16, from 255.0
    int32_t decay; // 16.16 per tick
    int32_t tint;  // 0 fireball ramp, 1 collect ramp, else the colour itself
    uint8_t active;
};

struct PlayState {
    // The bricks, with bricks_left and the other counters; the board loader fills it.
    BrickGrid grid{};
    // The bat with its width, and the cross-fade of its end lights (its pictures are bat_shapes).
    Bat bat{};
    BatLook bat_look{};

    std::array<Ball, MAX_BALLS> balls{};
    int32_t balls_in_play = 0;
    // Loudness of the fireball and iceball loops, 0..255.
    int32_t fire_loudness = 0;
    int32_t ice_loudness = 0;

    std::array<FallingItem, MAX_ITEMS> falling_items{};
    std::array<Bullet, MAX_BULLETS> bullets{};
    // Ticks until the lasers may fire again.
    int32_t fire_cooldown = 0;
    std::array<Particle, MAX_PARTICLES> particles{};

    // Powerup state of the bat in play. Timers in ticks, -1 none.
    int32_t sticky_mode = 0;   // 0 off, 1 the sticky bat, 2 the served ball waits on the bat
    int32_t bat_size_step = 2; // 1 to 5; 2 is the normal width (3 on FRIENDLY)
    int32_t iceball_on = 0, iceball_timer = -1;
    int32_t fireball_on = 0, fireball_timer = -1;
    int32_t lasers_on = 0, lasers_timer = -1;
    int32_t slow_bat_on = 0, slow_bat_timer = -1;
    int32_t weaken_pending = 0, grow_pending = 0;

    // The bonus pop-up timers, counted down by the logic tick, and the ticks left of the all-lit
    // flash of each star colour.
    int32_t extra_bonus_timer = 0, crystal_bonus_timer = 0, combo_timer = 0;
    int32_t silver_star_flash = 0;
    int32_t gold_star_flash = 0;
    // Logic ticks since the last brick hit or bat bounce.
    int32_t ticks_since_hit = 0;
    // Set by a KEY hit, consumed by the next frame.
    int32_t unlock_pending = 0;

    // The fade at the end of a board: 1 while it runs, and its step (0..255).
    int32_t fade_active = 0;
    int32_t fade_step = 0;
    // Ticks with one brick left, toward the last-brick rain.
    int32_t last_brick_ticks = 0;
    // The fastest a ball may go on this board, 16.16 per tick.
    int32_t max_ball_speed = 0;
};

extern PlayState play;
