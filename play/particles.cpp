// Particles: the pool of small glowing sprites, its usable part by PARTICLE AMOUNTS, spawning,
// bursts, the per-tick drift and decay, and the two colour ramps.
#include <allegro.h>
#include <cstdio>

#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "platform/platform.h"
#include "play/play.h"
#include "play/play_local.h"

// Runs the particles in a fixed pool: a spawn takes the first free slot, each update moves it and
// drains its life, and a slot whose life runs out is free again. The amounts option limits the
// slots that spawning and updating look at, while set-up, clearing and counting cover the whole
// pool. Set-up has to run before drawing, which uses the pictures and sizes it fills.
BITMAP *particle_gfx[PARTICLE_KINDS] = {};
int32_t particle_pic_w[PARTICLE_KINDS] = {};
int32_t particle_pic_h[PARTICLE_KINDS] = {};
int32_t colour_ramps[2][RAMP_SIZE] = {};

static constexpr int32_t FULL_LIFE = 0xFF0000;
static constexpr size_t RAMP_BYTES = RAMP_SIZE * 3;

static int particle_amounts() {
    return option_value(OPT_PARTICLE_AMOUNTS);
}

int usable_particles() {
    const int pa = particle_amounts();
    // Levels 0, 1 and 2 give 256, 192 and 128 slots; the formula alone would still give 64 at
    // level 3, hence the separate test for none.
    return pa >= PARTICLES_NONE ? 0 : MAX_PARTICLES - 64 * pa;
}

int parse_colour_ramp(const uint8_t *data, size_t size, int32_t *ramp) {
    if (!data || size != RAMP_BYTES) {
        return 0;
    }
    for (int i = 0; i < RAMP_SIZE; i++) {
        // Bytes 0x12, 0x34, 0x56 become 0x123456.
        ramp[i] = int32_t(data[i * 3] << 16 | data[i * 3 + 1] << 8 | data[i * 3 + 2]);
    }
    return 1;
}

int load_colour_ramp(const char *path, int32_t *ramp) {
    // White goes in first because parse_colour_ramp writes nothing when it rejects the data, so
    // both failure paths keep it.
    for (int i = 0; i < RAMP_SIZE; i++) {
        ramp[i] = 0xFFFFFF;
    }
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        log_line("cannot open file: %s", path);
        return 0;
    }
    // One byte more than a ramp, so that a longer file is told apart from a ramp.
    uint8_t data[RAMP_BYTES + 1];
    const size_t got = fread(data, 1, sizeof(data), f);
    fclose(f);
    if (!parse_colour_ramp(data, got, ramp)) {
        log_line("Invalid colour ramp: %s", path);
        return 0;
    }
    return 1;
}

void setup_particles() {
    for (Particle &p : play.particles) {
        p.active = 0;
        if (!save_under_of(p)) {
            save_under_of(p) = rm_create_bitmap_ex(32, PARTICLE_SAVE_SIZE, PARTICLE_SAVE_SIZE);
        }
    }
    for (int kind = 0; kind < PARTICLE_KINDS; kind++) {
        char path[64];
        snprintf(path, sizeof(path), "gfx/particle_%d%d.bmp", kind + 1, size_class());
        BITMAP *pic = play_load_picture(path);
        if (!pic) {
            log_fatal("Can't load particle gfx!");
        }
        particle_gfx[kind] = pic;
        // Capped at the size of the save-under, since the erase could not restore anything drawn
        // beyond it.
        particle_pic_w[kind] = pic->w < PARTICLE_SAVE_SIZE ? pic->w : PARTICLE_SAVE_SIZE;
        particle_pic_h[kind] = pic->h < PARTICLE_SAVE_SIZE ? pic->h : PARTICLE_SAVE_SIZE;
    }
}

void load_colour_ramps() {
    load_colour_ramp("gfx/fireball_ramp.pal", colour_ramps[PARTICLE_TINT_FIREBALL]);
    load_colour_ramp("gfx/collect_ramp.pal", colour_ramps[PARTICLE_TINT_COLLECT]);
}

void spawn_particle(int32_t x, int32_t y, int32_t dx, int32_t dy, int kind, int fade, int tint) {
    const int usable = usable_particles();
    if (usable == 0 || kind < 0 || kind >= PARTICLE_KINDS) {
        return;
    }
    for (int i = 0; i < usable; i++) {
        Particle &p = play.particles[i];
        if (p.active) {
            continue;
        }
        p.x = x;
        p.y = y;
        // Speeds are given for a width of 1024: 20000 becomes 25000 at 1280. Both axes scale by
        // the width, which keeps the direction, and the product is 64-bit so that it cannot
        // overflow.
        p.dx = int32_t(int64_t(dx) * screen_w / 1024);
        p.dy = int32_t(int64_t(dy) * screen_w / 1024);
        p.kind = kind;
        p.life = FULL_LIFE;
        // A fade of 1 or more is whole life units per tick. Below that the decay is random: a
        // remainder of 16000 gives 48000, about 0.73 a tick.
        p.decay = fade >= 1 ? int_to_fix(fade) : game_rand() % 48000 + 32000;
        p.tint = tint;
        p.active = 1;
        return;
    }
}

void particle_burst(int32_t x, int32_t y) {
    // Gives 16, 12 or 8 sparks at levels 0 to 2; with particles off, spawn_particle turns each one
    // away.
    const int n = 16 - 4 * particle_amounts();
    for (int i = 0; i < n; i++) {
        const int32_t dx = game_rand() % 40000 - 20000;
        const int32_t dy = game_rand() % 40000 - 20000;
        spawn_particle(x, y, dx, dy, PARTICLE_SPARK, 2, PARTICLE_TINT_FIREBALL);
    }
}


void update_particles() {
    const int usable = usable_particles();
    for (int i = 0; i < usable; i++) {
        Particle &p = play.particles[i];
        if (!p.active) {
            continue;
        }
        p.life -= p.decay;
        p.x += p.dx;
        p.y += p.dy;
        // With a decay of 2 the life is 1 after 127 ticks and -1 after 128, when the slot is
        // freed.
        if (fix_to_int(p.life) <= 0) {
            p.active = 0;
        }
    }
}

// Every slot free; the pictures still on the screen image come off at the next erase.
void clear_particles() {
    for (Particle &p : play.particles) {
        p.active = 0;
    }
}

int particles_alive() {
    int n = 0;
    for (const Particle &p : play.particles) {
        n += p.active ? 1 : 0;
    }
    return n;
}
