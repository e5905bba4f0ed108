// The rule book of the bricks: what a hit does to every type, the cell timers and blasts,
// lighting stars, and the board-wide transforms.
#include "audio/sound.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/scrambler.h"
#include "boards/hooks.h"
#include "play/play.h"

// Ticks from a blast's ignition, or a dying cell's hit, to its effect.
static constexpr int BLAST_TICKS = 12;
static constexpr int STAR_FLASH_TICKS = 700;

// flash / 50 at the last blink of each colour; -1 before the first.
static int32_t last_blink[2] = {-1, -1};

static bool is_direction(int t) {
    return t >= BRICK_UP && t <= BRICK_LEFT;
}

// The rules only mark what changed in a cell; the frame's drawing pass paints it.
static void mark_cell(int c, int r, uint8_t what) {
    if (c >= 0 && c < NUM_BRICKS_X && r >= 0 && r < NUM_BRICKS_Y) {
        brick_cell(c, r).changes |= what;
    }
}

namespace {

// One hit on one cell, as the steps of hit_brick see it.
struct BrickHit {
    int c, r, direct, ball;
    int first;       // the cell's type when the hit came
    bool destroying; // a direct hit while an ice or fire ball runs: the cell is left to burn out
    bool counts;     // a ball's hit that counts toward its combination
    BrickCell &cell;
};

void count_combination(const BrickHit &h) {
    if (h.counts && h.ball >= 0 && h.ball < MAX_BALLS) {
        play.balls[h.ball].combo_hits += 1;
        play.balls[h.ball].ticks_since_brick = 0;
    }
}

// "Dying if destroying": an ice or fire ball leaves the cell to burn out; otherwise the cell
// becomes otherwise_type, or stays as it is for -1.
void die_or(BrickHit &h, int otherwise_type) {
    if (h.destroying) {
        h.cell.type = h.cell.hit_type = BRICK_DYING;
    } else if (otherwise_type >= 0) {
        h.cell.type = int8_t(otherwise_type);
    }
}

// Bricks that only give way to a burning hit: a burning hit kills them, any other sounds.
void die_or_sound(BrickHit &h, int sound, int frequency) {
    if (h.destroying) {
        die_or(h, -1);
    } else {
        play_effect(sound, 255, 127, frequency, 0);
    }
}

// A breakable special brick: a burning hit kills it, any other breaks it at once.
void die_or_back(BrickHit &h) {
    if (h.destroying) {
        die_or(h, -1);
    } else {
        h.cell.type = BRICK_BACK;
        play_effect(sound_brick_hit, 255, 127, 1000, 0);
    }
}

// The cell's timer starts again (dying and exploding cells keep a running one).
void restart_cell_timer(BrickHit &h) {
    if (h.first <= BRICK_REVEALED) {
        h.cell.timer = 0;
        h.cell.changes |= CELL_TIMER_RESTARTED;
    } else if (h.cell.timer < 0) {
        h.cell.timer = 0;
    }
}

// Normal, Hard and D-Hard lose a level; every other type notes what it was.
void lose_a_level(BrickHit &h) {
    BrickCell &cell = h.cell;
    if (h.first >= BRICK_NORMAL && h.first <= BRICK_DHARD) {
        if (h.destroying) {
            cell.type = cell.hit_type = BRICK_DYING;
            play.grid.bricks_left -= 1;
            drop_random_item(h.c, h.r, 1);
        } else {
            cell.hit_type = int8_t(h.first);
            cell.type = int8_t(h.first - 1);
            play_effect(sound_brick_hit, 255, 127, 1000, 0);
            if (cell.type == BRICK_BACK) {
                play.grid.bricks_left -= 1;
                drop_random_item(h.c, h.r, 1);
            }
        }
        play.ticks_since_hit = 0;
        count_combination(h);
    } else {
        cell.hit_type = int8_t(h.first);
    }
}

// The rain brick starts the rain shower; the key brick unlocks the locks at the next frame.
void hit_rain_or_key_brick(BrickHit &h) {
    if (h.cell.type == BRICK_RAIN) {
        start_rain();
        play.ticks_since_hit = 0;
        die_or(h, BRICK_BACK);
        count_combination(h);
    }
    if (h.cell.type == BRICK_KEY) {
        play.unlock_pending = 1;
        play_effect(sound_unlock, 255, 127, 1000, 0);
        play.ticks_since_hit = 0;
        die_or(h, BRICK_BACK);
        count_combination(h);
    }
}

// The four-ball brick sends four balls off diagonally from its centre.
void hit_four_ball_brick(BrickHit &h) {
    if (h.cell.type != BRICK_4BALL) {
        return;
    }
    const int32_t x = brick_centre_x(h.c);
    const int32_t y = brick_centre_y(h.r);
    const int32_t v = 80 * screen_w;
    spawn_ball(x, y, -v, -v);
    spawn_ball(x, y, v, -v);
    spawn_ball(x, y, -v, v);
    spawn_ball(x, y, v, v);
    count_combination(h);
    die_or_back(h);
    play.ticks_since_hit = 0;
}

// The slow and fast bricks change the speed of the ball that struck them.
void hit_speed_brick(BrickHit &h) {
    if (h.cell.type == BRICK_SLOW && h.direct) {
        slow_down_ball(h.ball);
        die_or_sound(h, sound_indestructable_hit, 1000);
    }
    if (h.cell.type == BRICK_FAST && h.direct) {
        speed_up_ball(h.ball);
        die_or_sound(h, sound_indestructable_hit, 1000);
    }
}

// The X-fire brick shoots left and right along its row, the Y-fire brick up and down its column.
void hit_fire_brick(BrickHit &h) {
    const int c = h.c;
    const int r = h.r;
    if (h.cell.type == BRICK_XFIRE && h.direct) {
        const int w = bullet_pic_w[BULLET_FIRE_LEFT];
        const int bh = bullet_pic_h[BULLET_FIRE_LEFT];
        const int32_t y = int_to_fix(playfield_top) + r * brick_h + brick_h / 2 - (bh - 1) * 32768 + FIX_ONE;
        const int32_t v = 80 * screen_w;
        spawn_bullet(int_to_fix(playfield_left) + c * brick_w - int_to_fix(w), y, -v, 0, BULLET_FIRE_LEFT);
        spawn_bullet(int_to_fix(playfield_left) + (c + 1) * brick_w, y, v, 0, BULLET_FIRE_RIGHT);
        play_effect(sound_laser, 255, 127, 1000, 0);
        die_or(h, -1);
    }
    if (h.cell.type == BRICK_YFIRE && h.direct) {
        const int w = bullet_pic_w[BULLET_FIRE_UP];
        const int bh = bullet_pic_h[BULLET_FIRE_UP];
        const int32_t x = int_to_fix(playfield_left) + c * brick_w + brick_w / 2 - (w - 4) * 32768;
        const int32_t v = 80 * screen_w;
        spawn_bullet(x, int_to_fix(playfield_top) + r * brick_h - int_to_fix(bh), 0, -v, BULLET_FIRE_UP);
        spawn_bullet(x, int_to_fix(playfield_top) + (r + 1) * brick_h, 0, v, BULLET_FIRE_DOWN);
        play_effect(sound_laser, 255, 127, 1000, 0);
        die_or(h, -1);
    }
}

// The explosive brick starts its countdown to the blast.
void hit_explosive_brick(BrickHit &h) {
    if (h.cell.type != BRICK_EXPL) {
        return;
    }
    h.cell.type = BRICK_EXPLODING;
    play.grid.bricks_left -= 1;
    play.grid.explosive_count -= 1;
    play.ticks_since_hit = 0;
    play_effect(sound_explode, 255, 127, 1000, 0);
    count_combination(h);
}

// The crystal brick drops a crystal of a random colour; the mystery brick a random item.
void hit_crystal_or_mystery_brick(BrickHit &h) {
    if (h.cell.type == BRICK_DIAMOND) {
        play.ticks_since_hit = 0;
        die_or_back(h);
        count_combination(h);
        drop_item(h.c, h.r, ITEM_CRYSTAL_0 + game_rand() % NUM_CRYSTAL_COLOURS);
    }
    if (h.cell.type == BRICK_MYSTERY) {
        play.ticks_since_hit = 0;
        die_or_back(h);
        drop_random_item(h.c, h.r, 0);
        count_combination(h);
    }
}

// An invisible brick shows itself at its first hit and breaks at its second.
void hit_invisible_brick(BrickHit &h) {
    if (h.cell.type == BRICK_REVEALED) {
        h.cell.type = BRICK_BACK;
        drop_random_item(h.c, h.r, 1);
        play.ticks_since_hit = 0;
        die_or_sound(h, sound_invisible_hit, 1000);
        count_combination(h);
    }
    if (h.cell.type == BRICK_INV) {
        h.cell.type = BRICK_REVEALED;
        die_or_sound(h, sound_invisible_hit, 1000);
        play.ticks_since_hit = 0;
        count_combination(h);
    }
}

// The indestructible and lock bricks give way only to a burning hit.
void hit_unbreakable_brick(BrickHit &h) {
    if (h.cell.type == BRICK_INDEST) {
        if (h.destroying) {
            play.grid.indestructible_count -= 1;
        }
        die_or_sound(h, sound_indestructable_hit, 1000);
    } else if (h.cell.type == BRICK_LOCK) {
        die_or_sound(h, sound_indestructable_hit, 1000);
    }
}

// A dying cell cleared by its own timer or a blast; then the points.
void clear_and_score(BrickHit &h) {
    if (h.cell.hit_type == BRICK_DYING && h.direct && h.ball == -1) {
        h.cell.type = BRICK_BACK;
    }
    if (h.cell.type != BRICK_INDEST && h.cell.type != BRICK_LOCK && h.cell.type <= BRICK_GOLD_WHITE) {
        progress.score += 100;
        status_call(board_status_hooks.show_score);
    }
}

} // namespace

void hit_brick(int c, int r, int direct, int ball) {
    if (c < 0 || c >= NUM_BRICKS_X || r < 0 || r >= NUM_BRICKS_Y) {
        return;
    }
    BrickCell &cell = brick_cell(c, r);
    const int first = cell.type;
    if (first == BRICK_BACK || brick_is_star(first)) {
        return;
    }
    if (is_direction(first) && cell.timer != -1) {
        return;
    }
    const bool destroying = direct && (play.iceball_on || play.fireball_on);
    const bool counts = ball != -1 && !play.iceball_on && !play.fireball_on;
    BrickHit h{c, r, direct, ball, first, destroying, counts, cell};
    restart_cell_timer(h);
    lose_a_level(h);
    // What each kind of brick does, each on the type the steps before left it.
    hit_rain_or_key_brick(h);
    hit_four_ball_brick(h);
    hit_speed_brick(h);
    hit_fire_brick(h);
    hit_explosive_brick(h);
    if (is_direction(h.cell.type)) {
        // A direction brick's hit ends here and scores nothing.
        die_or_sound(h, sound_brick_hit, 700);
        mark_cell(c, r, CELL_SHADOWS_CHANGED);
        return;
    }
    hit_crystal_or_mystery_brick(h);
    hit_invisible_brick(h);
    hit_unbreakable_brick(h);
    clear_and_score(h);
    mark_cell(c, r, CELL_SHADOWS_CHANGED);
}

// The 3 x 3 block around an exploding cell whose countdown has run out.
static void blast(int c, int r) {
    brick_cell(c, r).type = BRICK_DYING;
    for (int row = r - 1; row <= r + 1; row++) {
        for (int column = c - 1; column <= c + 1; column++) {
            if (column < 0 || column >= NUM_BRICKS_X || row < 0 || row >= NUM_BRICKS_Y) {
                continue;
            }
            BrickCell &cell = brick_cell(column, row);
            if (cell.type == BRICK_EXPLODING) {
                continue;
            }
            if (brick_must_be_cleared(cell.type)) {
                play.grid.bricks_left -= 1;
            }
            if (cell.type == BRICK_INDEST) {
                play.grid.indestructible_count -= 1;
                cell.type = BRICK_DYING;
            } else if (cell.type == BRICK_EXPL) {
                play.grid.explosive_count -= 1;
                cell.type = BRICK_EXPLODING;
                play_effect(sound_explode, 255, 127, 1000, 0);
            } else {
                cell.type = BRICK_DYING;
            }
            hit_brick(column, row, 1, -1);
        }
    }
}

void update_bricks() {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            BrickCell &cell = brick_cell(c, r);
            if (cell.timer < 0) {
                continue;
            }
            cell.timer += 1;
            if (cell.timer != BLAST_TICKS) {
                continue;
            }
            if (cell.type == BRICK_EXPLODING) {
                blast(c, r);
            } else if (cell.type == BRICK_DYING) {
                hit_brick(c, r, 1, -1);
            }
        }
    }
}

static void pay_star_bonus(int lit_type) {
    if (lit_type == BRICK_SILVER_ON) {
        play.silver_star_flash = STAR_FLASH_TICKS;
    } else {
        play.gold_star_flash = STAR_FLASH_TICKS;
    }
    status_call(board_status_hooks.star_bonus, lit_type);
}

void light_star(int c, int r) {
    BrickCell &cell = brick_cell(c, r);
    if (cell.type == BRICK_SILVER_OFF) {
        cell.type = BRICK_SILVER_ON;
        cell.timer = 0;
        play.grid.silver_stars_unlit -= 1;
        play_effect(sound_star, 255, 127, 1000, 0);
        if (play.grid.silver_stars_unlit < 1) {
            pay_star_bonus(BRICK_SILVER_ON);
        }
    }
    if (cell.type == BRICK_GOLD_OFF) {
        cell.type = BRICK_GOLD_ON;
        cell.timer = 0;
        play.grid.gold_stars_unlit -= 1;
        play_effect(sound_star, 255, 127, 1000, 0);
        if (play.grid.gold_stars_unlit < 1) {
            pay_star_bonus(BRICK_GOLD_ON);
        }
    }
}

void blink_stars(int colour) {
    const int32_t flash = colour == 0 ? play.silver_star_flash : play.gold_star_flash;
    const int32_t step = flash / 50;
    if (step == last_blink[colour]) {
        return;
    }
    last_blink[colour] = step;
    const int8_t lit = colour == 0 ? BRICK_SILVER_ON : BRICK_GOLD_ON;
    const int8_t white = colour == 0 ? BRICK_SILVER_WHITE : BRICK_GOLD_WHITE;
    const int8_t from = step % 2 == 0 ? lit : white;
    const int8_t to = step % 2 == 0 ? white : lit;
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            if (brick_cell(c, r).type == from) {
                brick_cell(c, r).type = to;
                mark_cell(c, r, CELL_NEEDS_REDRAW);
            }
        }
    }
}

void reset_brick_effects() {
    last_blink[0] = last_blink[1] = -1;
}

void unlock_bricks() {
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            if (brick_cell(c, r).type == BRICK_LOCK) {
                brick_cell(c, r).type = BRICK_NORMAL;
                play.grid.bricks_left += 1;
                mark_cell(c, r, CELL_SHADOWS_CHANGED | CELL_NEEDS_REDRAW);
            }
        }
    }
    play.unlock_pending = 0;
}

void weaken_bricks() {
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            BrickCell &cell = brick_cell(c, r);
            if (cell.type == BRICK_INDEST) {
                cell.type = BRICK_NORMAL;
                play.grid.indestructible_count -= 1;
                play.grid.bricks_left += 1;
                mark_cell(c, r, CELL_NEEDS_REDRAW);
            } else if (cell.type == BRICK_INV) {
                // A revealed brick casts a shadow on the screen, though not in the clean copy.
                cell.type = BRICK_REVEALED;
                mark_cell(c, r, CELL_NEEDS_REDRAW);
                mark_cell(c + 1, r, CELL_NEEDS_SHADING);
                mark_cell(c, r + 1, CELL_NEEDS_SHADING);
                mark_cell(c + 1, r + 1, CELL_NEEDS_SHADING);
            }
        }
    }
}

void grow_explosive_bricks() {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            if (brick_cell(c, r).type != BRICK_EXPL) {
                continue;
            }
            const int around[4][3] = {
                {c + 1, r, c <= NUM_BRICKS_X - 2},
                {c - 1, r, c > 0},
                {c, r + 1, r <= NUM_BRICKS_Y - 2},
                {c, r - 1, r > 0},
            };
            for (const auto &n : around) {
                if (!n[2]) {
                    continue;
                }
                BrickCell &cell = brick_cell(n[0], n[1]);
                if (cell.type != BRICK_EXPL && cell.type != BRICK_GROW_MARK) {
                    cell.type = BRICK_GROW_MARK;
                }
            }
        }
    }
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            if (brick_cell(c, r).type == BRICK_GROW_MARK) {
                brick_cell(c, r).type = BRICK_EXPL;
                mark_cell(c, r, CELL_NEEDS_REDRAW);
            }
        }
    }
    play.grid.bricks_left = count_bricks(play.grid);
}

void ignite_explosive_bricks() {
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            const BrickCell &cell = brick_cell(c, r);
            if (cell.type == BRICK_EXPL && cell.timer == -1) {
                hit_brick(c, r, 1, -1);
            }
        }
    }
}

void convert_stalled_bricks() {
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            BrickCell &cell = brick_cell(c, r);
            const int former = cell.type;
            if (uint8_t(former) < 2 || brick_is_star(former)) {
                continue;
            }
            cell.type = BRICK_NORMAL;
            if (former == BRICK_INDEST) {
                play.grid.indestructible_count -= 1;
            }
            if (!brick_must_be_cleared(former)) {
                play.grid.bricks_left += 1;
            }
            mark_cell(c, r, CELL_NEEDS_REDRAW);
        }
    }
}
