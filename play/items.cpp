// Falling items: the item table and its chances, drops, falling, catching, and every effect of a
// collected powerup, letter or crystal; the rain shower and the per-bat powerup reset.
#include <allegro.h>
#include <cstdio>

#include "audio/sound.h"
#include "boards/hooks.h"
#include "boards/packs.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "play/play.h"
#include "play/play_local.h"
#include "saf/saf.h"

// Carries an item from a broken brick to its effect. drop_random_item picks a type and drop_item
// puts it in a free slot of play.falling_items; update_items moves it, and catch_items tests it
// against the bat and passes it to collect_item, which runs the effect for its type number. A slot
// with type -1 is free, while a fade_target of 0 marks an item already collected but still
// falling. fill_item_chances has to run before the first random drop, because the table starts
// with zero chances, which no roll can pass.
ItemKind item_table[NUM_ITEM_TYPES];


// Ticks of the timed powerups and of the EXTRA bonus blink.
static constexpr int ICEBALL_TICKS = 1000;
static constexpr int FIREBALL_TICKS = 1500;
static constexpr int LASERS_TICKS = 1500;
static constexpr int SLOW_BAT_TICKS = 3000;
static constexpr int EXTRA_BONUS_TICKS = 500;
// Every chance is out of this.
static constexpr int CHANCE_RANGE = 75;
// The sixteen powerups have the same chance on every difficulty.
static constexpr int32_t POWERUP_CHANCES[16] = {30, 40, 25, 35, 30, 30, 10, 15, 5, 2, 10, 25, 20, 30, 20, 25};
// Letters, then crystal colour 0, by difficulty (FRIENDLY, NORMAL, HARD); each further
// crystal colour is one less likely, and colour 7 only comes from Diamond bricks.
static constexpr int32_t LETTER_CHANCES[3] = {12, 9, 5};
// On NORMAL colour 0 has 15 chances in 75 and colour 6 has 15 - 6 = 9; on HARD colour 6 is down to
// 4.
static constexpr int32_t CRYSTAL_CHANCES[3] = {20, 15, 10};

static int difficulty() {
    return option_value(OPT_DIFFICULTY);
}

// The side of the square item in pixels, 32 on a screen 640 wide. Pictures, save-unders and the
// catch test all use it, so a change of screen width calls for both load_powerup_graphics and
// reset_powerups.
int item_size() {
    return screen_w / 20;
}

void load_powerup_graphics() {
    const int s = item_size();
    for (int t = 0; t < NUM_ITEM_TYPES; t++) {
        char path[64];
        snprintf(path, sizeof(path), "powerups/powerup%d.bmp", t);
        // The old picture goes first, so the function can run again after a mode change. If the
        // file or the scaled bitmap fails, the picture stays null and the item type still works,
        // so drawing code has to allow for null.
        if (item_table[t].picture) {
            rm_destroy(item_table[t].picture);
            item_table[t].picture = nullptr;
        }
        BITMAP *loaded = play_load_picture(path);
        if (!loaded) {
            log_line("cannot open file: %s", path);
            continue;
        }
        BITMAP *scaled = rm_create_bitmap_ex(32, s, s);
        if (scaled) {
            resize_bitmap(loaded, scaled, s, s);
        }
        rm_destroy(loaded);
        item_table[t].picture = scaled;
    }
}

void fill_item_chances() {
    int d = difficulty();
    // The difficulty indexes the three-entry chance tables below, so a value out of range is read
    // as NORMAL.
    if (d < DIFFICULTY_FRIENDLY || d > DIFFICULTY_HARD) {
        d = DIFFICULTY_NORMAL;
    }
    for (int t = 0; t < 16; t++) {
        item_table[t].chance = POWERUP_CHANCES[t];
    }
    for (int t = ITEM_LETTER_E; t < ITEM_CRYSTAL_0; t++) {
        item_table[t].chance = LETTER_CHANCES[d];
    }
    for (int k = 0; k < 7; k++) {
        item_table[ITEM_CRYSTAL_0 + k].chance = CRYSTAL_CHANCES[d] - k;
    }
    item_table[ITEM_EMPTY_SLOT].chance = 0;
}

// Starts an item of the given type at a brick cell. With no free slot or a type out of range
// nothing happens, not even the burst or the sound.
void drop_item(int c, int r, int type) {
    int slot = -1;
    for (int i = MAX_ITEMS - 1; i >= 0; i--) {
        if (play.falling_items[i].type == -1) {
            slot = i;
            break;
        }
    }
    if (slot == -1 || type < 0 || type >= NUM_ITEM_TYPES) {
        return;
    }

    // A star-shaped burst where the item appears.
    const int32_t px = brick_centre_x(c) - int_to_fix(particle_pic_w[PARTICLE_STAR] / 2);
    const int32_t py = brick_centre_y(r) - int_to_fix(particle_pic_h[PARTICLE_STAR] / 2);
    static constexpr int32_t STRAIGHT[4][2] = {{-0x2FFF, 0}, {0x2FFF, 0}, {0, -0x2FFF}, {0, 0x2FFF}};
    static constexpr int32_t DIAGONAL[4][2] = {
        {-0x1FFF, -0x1FFF}, {0x1FFF, -0x1FFF}, {-0x1FFF, 0x1FFF}, {0x1FFF, 0x1FFF}};
    for (const auto &v : STRAIGHT) {
        spawn_particle(px, py, v[0], v[1], PARTICLE_STAR, 1, PARTICLE_TINT_WHITE);
    }
    if (option_value(OPT_PARTICLE_AMOUNTS) < PARTICLES_LOW) {
        for (const auto &v : DIAGONAL) {
            spawn_particle(px, py, v[0], v[1], PARTICLE_STAR, 1, PARTICLE_TINT_WHITE);
        }
    }
    play_effect(sound_powerup_appear, 255, 127, 1000, 0);

    FallingItem &it = play.falling_items[slot];
    const int64_t w = screen_w;
    it.x = int_to_fix(playfield_left) + c * brick_wc;
    it.y = int_to_fix(playfield_top) + r * brick_h;
    it.dx = 0;
    // It hops up, then gravity pulls it down; on FRIENDLY it only drifts down slowly.
    it.dy = int32_t(-0x30 * w);
    // Hop and gravity both scale with the screen width, so the time to the turning point does not
    // depend on it: 0x30 * 1024 / 384 gives 128 ticks at the weakest pull and about 77 at the
    // strongest. HARD hops twice as fast but turns after about 60 to 86 ticks. FRIENDLY keeps this
    // gravity value too, but update_items does not apply it there.
    it.gravity = int32_t((game_rand() % 256 + 384) * w / 1024);
    if (difficulty() == DIFFICULTY_FRIENDLY) {
        it.dy = int32_t(6 * w);
    } else if (difficulty() == DIFFICULTY_HARD) {
        it.dy = int32_t(-0x60 * w);
        it.gravity = int32_t((game_rand() % 512 + 1152) * w / 1024);
    }
    it.fade = 0;
    it.type = type;
    it.fade_target = 256;
}

// Draws a type evenly among those allowed, then lets its chance decide whether it falls. A chance
// argument of 0 skips that test, so the chosen item drops whenever a slot is free.
void drop_random_item(int c, int r, int chance) {
    const int crystals = option_value(OPT_CRYSTALS) == CHOICE_ON;
    const int letters = option_value(OPT_EXTRA) == CHOICE_ON;
    int n = 20 + (crystals ? 8 : 0) - (letters ? 0 : 5);
    int t = 0;
    for (;;) {
        t = game_rand() % n;
        // Skips the five letter types. With letters off and crystals on, n is 23, so a draw of 16
        // becomes 21, the first crystal, and 22 becomes 27.
        if (!letters && t > 15) {
            t += 5;
        }
        // No weakening without an indestructible brick, nothing explosive without an explosive one.
        if (t == ITEM_WEAKEN_BRICKS && play.grid.indestructible_count == 0) {
            continue;
        }
        if ((t == ITEM_GROW_EXPLODE || t == ITEM_IGNITE_EXPLODE) && play.grid.explosive_count == 0) {
            continue;
        }
        break;
    }
    const int roll = game_rand() % CHANCE_RANGE;
    // A chance of 30 passes for rolls 0 to 29 out of 0 to 74, which is 40 percent.
    if (chance == 0 || item_table[t].chance > roll) {
        drop_item(c, r, t);
    }
}

void update_items() {
    const int gravity = difficulty() != DIFFICULTY_FRIENDLY;
    for (FallingItem &it : play.falling_items) {
        if (it.type == -1) {
            continue;
        }
        // The step uses the speed from before this tick's gravity. The slot is freed only once the
        // item is more than 8 pixels below the playing height, and this holds for collected items
        // as well.
        const int32_t next_y = it.y + it.dy;
        if (gravity) {
            it.dy += it.gravity;
        }
        if (fix_to_int(next_y) > playing_h + 8) {
            it.type = -1;
            continue;
        }
        it.y = next_y;
        it.x += it.dx;
        // The fade moves one unit per update, so a new item takes 256 updates to reach full
        // strength.
        if (it.fade < it.fade_target) {
            it.fade += 1;
        } else if (it.fade > it.fade_target) {
            it.fade -= 1;
        }
    }
}

void catch_items() {
    const BatShape &s = bat_shapes[play.bat.shape];
    const int size = item_size();
    const int bat_top = fix_to_int(play.bat.y);
    for (int i = 0; i < MAX_ITEMS; i++) {
        FallingItem &it = play.falling_items[i];
        // A collected item keeps its type until it leaves the screen; the fade_target test stops
        // it from being collected again on every tick it overlaps the bat.
        if (it.type == -1 || it.fade_target == 0) {
            continue;
        }
        const int ix = fix_to_int(it.x);
        const int iy = fix_to_int(it.y);
        // Boxes that merely touch count as a catch. The bat's x and width are whole pixels, while
        // its y is fixed point and was converted above.
        if (ix + size >= play.bat.x && iy + size >= bat_top && ix <= play.bat.x + play.bat.width && iy <= bat_top + s.height) {
            collect_item(i, -1);
            // collect_item has set the target to 0, so the next update takes the fade from 1 to 0
            // and the item vanishes at once rather than over 256 updates.
            it.fade = 1;
            const int sprays = 32 - 8 * option_value(OPT_PARTICLE_AMOUNTS);
            int span = play.bat.width - particle_pic_w[PARTICLE_SPARK];
            // A bat no wider than the spark would give a zero or negative span, and the remainder
            // by zero below would crash.
            if (span < 1) {
                span = 1;
            }
            for (int k = 0; k < sprays; k++) {
                const int32_t x = int_to_fix(play.bat.x + game_rand() % span);
                const int32_t dy = -(game_rand() % 0x7FFF) - 0x2FFF;
                spawn_particle(x, play.bat.y, 0, dy, PARTICLE_SPRAY, -1, PARTICLE_TINT_WHITE);
            }
        }
    }
}

// A ball held on the bat leaves it, as the player's launch would send it.
static void launch_held_ball() {
    if (play.bat.stuck_ball != -1) {
        bounce_off_bat(0, play.bat.stuck_ball);
        play.bat.stuck_ball = -1;
    }
    if (play.sticky_mode == 2) {
        status_call(board_status_hooks.status_play_begins);
    }
}

static void end_lasers() {
    play.lasers_on = 0;
    play.lasers_timer = -1;
}

// After a width step: the held ball goes, the sticky bat and the lasers end.
static void after_width_change() {
    launch_held_ball();
    play.sticky_mode = 0;
    set_bat_look(0, 1, 0, 0);
    end_lasers();
}

// ---------------------------------------------------------------------------------------------
// The sixteen powerups, in the order of their item types

static void speed_up_balls() {
    speed_up_ball(0);
}

static void slow_down_balls() {
    slow_down_ball(0);
}

// Sticky bat and lasers exclude each other: this ends the lasers, and start_lasers clears
// sticky_mode.
static void make_bat_sticky() {
    play.sticky_mode = 1;
    set_bat_look(1, 1, 0, 0);
    end_lasers();
}

// The step count runs up to 5. From the usual start of 2 the bat can grow three times; a further
// pickup leaves the width alone but still launches the held ball and ends the lasers.
static void expand_bat() {
    if (play.bat_size_step < 5) {
        play.bat.units_target += BAT_WIDTH_STEP;
        play.bat_size_step += 1;
    }
    after_width_change();
}

static void shrink_bat() {
    // On FRIENDLY the bat never shrinks below the normal width of the other difficulties.
    if (difficulty() != DIFFICULTY_FRIENDLY || play.bat_size_step > 2) {
        if (play.bat_size_step > 1) {
            play.bat.units_target -= BAT_WIDTH_STEP;
            play.bat_size_step -= 1;
        }
    }
    after_width_change();
}

// The fireball and the iceball end each other: one starts with its timer, its loop and its look
// on every ball in play, the other ends with its loop.
static void start_ball_effect(int32_t &on, int32_t &timer, int ticks, int sound, int32_t &other_on,
                              int32_t &other_timer, int other_sound, int look) {
    on = 1;
    timer = ticks;
    other_on = 0;
    other_timer = -1;
    play_effect(sound, 127, 127, 1000, 1);
    stop_sound(other_sound);
    set_all_ball_looks(look);
}

static void start_iceball() {
    start_ball_effect(play.iceball_on, play.iceball_timer, ICEBALL_TICKS, sound_ice, play.fireball_on,
                      play.fireball_timer, sound_fire, BALL_LOOK_ICE);
}

static void slow_the_bat() {
    play.slow_bat_on = 1;
    play.slow_bat_timer = SLOW_BAT_TICKS;
}

static void gain_spare_bat() {
    if (progress.spare_bats >= MAX_SPARE_BATS) {
        return;
    }
    const int32_t before = progress.spare_bats;
    progress.spare_bats += 1;
    // The icon index is the new count less one: going from 2 to 3 spare bats raises icon 2. A
    // count that was negative has no icon to raise, so only the number changes.
    if (before >= 0) {
        status_call(board_status_hooks.set_bat_icon_target, int(progress.spare_bats - 1), 255);
    }
}

// WEAKEN BRICKS and GROW EXPLODE change the board in the next frame.
static void weaken_at_next_frame() {
    play.weaken_pending = 1;
}

static void grow_at_next_frame() {
    play.grow_pending = 1;
}

static void start_lasers() {
    play.lasers_on = 1;
    play.lasers_timer = LASERS_TICKS;
    play.sticky_mode = 0;
    set_bat_look(1, 0, 0, 0);
    launch_held_ball();
}

static void start_fireball() {
    start_ball_effect(play.fireball_on, play.fireball_timer, FIREBALL_TICKS, sound_fire, play.iceball_on,
                      play.iceball_timer, sound_ice, BALL_LOOK_FIRE);
}

// The position in the table is the item type, so the order must follow the enum. A type added
// before ITEM_LETTER_E without an entry here would leave a null pointer for apply_item_effect to
// call.
static void (*const POWERUP_EFFECTS[ITEM_LETTER_E])() = {
    speed_up_balls,          // ITEM_SPEED_UP
    slow_down_balls,         // ITEM_SLOW_DOWN
    double_balls,            // ITEM_DOUBLE_BALL
    make_bat_sticky,         // ITEM_STICKY_BAT
    expand_bat,              // ITEM_EXPAND_BAT
    shrink_bat,              // ITEM_SHRINK_BAT
    start_iceball,           // ITEM_ICEBALL
    slow_the_bat,            // ITEM_SLOW_BAT
    gain_spare_bat,          // ITEM_EXTRA_BAT
    board_finished,          // ITEM_SKIP_BOARD
    weaken_at_next_frame,    // ITEM_WEAKEN_BRICKS
    grow_at_next_frame,      // ITEM_GROW_EXPLODE
    ignite_explosive_bricks, // ITEM_IGNITE_EXPLODE
    start_lasers,            // ITEM_LASERS
    start_rain,              // ITEM_RAIN_SHOWER
    start_fireball,          // ITEM_FIREBALL
};

// ---------------------------------------------------------------------------------------------
// The letters and the crystals

static void collect_letter(int letter) {
    progress.extra_letters[letter] = 1;
    // The letters are shown before the check, so the hook still sees the complete word before the
    // flags are cleared. A letter already held changes nothing.
    status_call(board_status_hooks.show_letters);
    for (int i = 0; i < NUM_EXTRA_LETTERS; i++) {
        if (!progress.extra_letters[i]) {
            return;
        }
    }
    for (int i = 0; i < NUM_EXTRA_LETTERS; i++) {
        progress.extra_letters[i] = 0;
    }
    play.extra_bonus_timer = EXTRA_BONUS_TICKS;
    gain_spare_bat();
}

static void collect_crystal(int colour) {
    int slot = -1;
    for (int i = 0; i < NUM_CRYSTAL_SLOTS; i++) {
        if (progress.crystal_slots[i] == -1) {
            slot = i;
            break;
        }
    }
    // A full row stays until the next crystal arrives, which empties it and takes the first slot.
    if (slot == -1) {
        for (int8_t &s : progress.crystal_slots) {
            s = -1;
        }
        slot = 0;
    }
    progress.crystal_slots[slot] = int8_t(colour);
    // The bonus is judged only when the last slot fills. Colours 4, 4, 4 call the hook with 1, 0;
    // a pair that includes the first slot, such as 4, 2, 4, gives 0, 0; and 2, 4, 4 gives 0, 1.
    if (slot == NUM_CRYSTAL_SLOTS - 1) {
        const int8_t *s = progress.crystal_slots;
        if (s[0] == s[1] && s[1] == s[2]) {
            status_call(board_status_hooks.crystal_bonus, 1, 0);
        } else if (s[0] == s[1] || s[0] == s[2]) {
            status_call(board_status_hooks.crystal_bonus, 0, 0);
        } else if (s[1] == s[2]) {
            status_call(board_status_hooks.crystal_bonus, 0, 1);
        }
    }
    status_call(board_status_hooks.show_crystal_slots);
}

// ---------------------------------------------------------------------------------------------
// Collecting

// The type whose effect applies: the forced one, else the item's; -1 for no item.
static int type_to_apply(int i, int forced) {
    if (forced >= 0) {
        return forced;
    }
    return i >= 0 && i < MAX_ITEMS ? play.falling_items[i].type : -1;
}

// The item can no longer be caught; it falls on unseen.
static void mark_collected(int i) {
    if (i >= 0 && i < MAX_ITEMS) {
        play.falling_items[i].fade_target = 0;
    }
}

static void apply_item_effect(int t) {
    if (t >= 0 && t < ITEM_LETTER_E) {
        POWERUP_EFFECTS[t]();
    } else if (t >= ITEM_LETTER_E && t < ITEM_CRYSTAL_0) {
        collect_letter(t - ITEM_LETTER_E);
    } else if (t >= ITEM_CRYSTAL_0 && t < NUM_ITEM_TYPES) {
        collect_crystal(t - ITEM_CRYSTAL_0);
    }
}

// Applies a forced type, which needs no item and so accepts an i of -1, or else the type of item
// i. If both are given, the forced effect runs and the item is still marked as collected.
void collect_item(int i, int forced) {
    if (forced < 0 && (i < 0 || i >= MAX_ITEMS)) {
        return;
    }
    const int t = type_to_apply(i, forced);
    mark_collected(i);
    play_effect(sound_collect, 255, 127, 1000, 0);
    apply_item_effect(t);
}

void start_rain() {
    const int w = bullet_pic_w[BULLET_RAIN];
    for (int i = 0; i < 20; i++) {
        int x = screen_w > 0 ? game_rand() % screen_w : 0;
        // Positions are drawn over the whole screen and then pushed inside the playfield. The left
        // edge is tested last, so it wins if a drop is wider than the field.
        if (x > playfield_right - w) {
            x = playfield_right - w;
        }
        if (x < playfield_left) {
            x = playfield_left;
        }
        // The product is taken in 64 bits because the largest random value, 434173, would overflow
        // 32 bits on screens wider than 4946 pixels.
        const int32_t dy = int32_t(int64_t(game_rand() % 0x4FFFF + 0x19FFF) * screen_w / 1024);
        spawn_bullet(int_to_fix(x), 0, 0, dy, BULLET_RAIN);
    }
    play_effect(sound_rain, 255, 127, 1000, 0);
}

void clear_items() {
    for (FallingItem &it : play.falling_items) {
        it.type = -1;
        it.fade = 0;
        it.fade_target = 0;
    }
}

// Puts the powerup state back to its start: save-unders of the right size, no falling items, each
// timed effect off with its timer at -1, and no board change left pending.
void reset_powerups() {
    const int s = item_size();
    for (FallingItem &it : play.falling_items) {
        // Made once per screen width; a new mode gets new ones.
        if (save_under_of(it) && (save_under_of(it)->w != s || save_under_of(it)->h != s)) {
            rm_destroy(save_under_of(it));
            save_under_of(it) = nullptr;
        }
        if (!save_under_of(it) && s > 0) {
            save_under_of(it) = rm_create_bitmap_ex(32, s, s);
        }
    }
    clear_items();
    // Mode 2 is the wait before play begins; launch_held_ball reports the start when it finds this
    // value.
    play.sticky_mode = 2;
    play.iceball_on = 0;
    play.iceball_timer = -1;
    // FRIENDLY starts one step wider, which leaves two growths before the limit of 5 and one
    // shrink before its floor of 2.
    play.bat_size_step = difficulty() == DIFFICULTY_FRIENDLY ? 3 : 2;
    play.slow_bat_on = 0;
    play.slow_bat_timer = -1;
    play.weaken_pending = play.grow_pending = 0;
    play.bat_look.tick = -1;
    play.fireball_on = 0;
    play.fireball_timer = -1;
    play.lasers_on = 0;
    play.lasers_timer = -1;
}

// Collected items count too until they have fallen off the bottom, since their type is still set.
int items_in_air() {
    int n = 0;
    for (const FallingItem &it : play.falling_items) {
        n += it.type != -1 ? 1 : 0;
    }
    return n;
}
