// The rule book of the bricks: what a hit does to every type, the cell timers and blasts,
// lighting stars, and the board-wide transforms.
#include "audio/sound.h"
#include "boards/brick_draw.h"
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

// The re-shading of a cell and its right, lower and lower-right neighbours in the clean copy,
// so that the clean copy shows the shadows as they now fall.
static void refresh_shadows(int c, int r, BITMAP *target) {
    if (!target) {
        return;
    }
    draw_cell_background(c, r, target, 128);
    if (c + 1 < NUM_BRICKS_X) {
        draw_cell_background(c + 1, r, target, 128);
    }
    if (r + 1 < NUM_BRICKS_Y) {
        draw_cell_background(c, r + 1, target, 128);
    }
    if (c + 1 < NUM_BRICKS_X && r + 1 < NUM_BRICKS_Y) {
        draw_cell_background(c + 1, r + 1, target, 128);
    }
}

static void redraw_cell(int c, int r) {
    if (screen_image) {
        draw_brick(c, r, 1);
    }
}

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
    auto count_combination = [&]() {
        if (counts && ball >= 0 && ball < MAX_BALLS) {
            play.balls[ball].combo_hits += 1;
            play.balls[ball].ticks_since_brick = 0;
        }
    };
    // "Dying if destroying": an ice or fire ball leaves the cell to burn out.
    auto die_or = [&](int otherwise_type) {
        if (destroying) {
            cell.type = cell.hit_type = BRICK_DYING;
        } else if (otherwise_type >= 0) {
            cell.type = int8_t(otherwise_type);
        }
    };

    // Step 3: the cell's timer starts again (dying and exploding cells keep a running one).
    if (first <= BRICK_REVEALED) {
        cell.timer = 0;
        cell.drawn_timer = 0;
    } else if (cell.timer < 0) {
        cell.timer = 0;
    }

    // Step 4: Normal, Hard and D-Hard lose a level; every other type notes what it was.
    if (first >= BRICK_NORMAL && first <= BRICK_DHARD) {
        if (destroying) {
            cell.type = cell.hit_type = BRICK_DYING;
            bricks_left -= 1;
            drop_random_item(c, r, 1);
        } else {
            cell.hit_type = int8_t(first);
            cell.type = int8_t(first - 1);
            play_effect(sound_brick_hit, 255, 127, 1000, 0);
            if (cell.type == BRICK_BACK) {
                bricks_left -= 1;
                drop_random_item(c, r, 1);
            }
        }
        play.ticks_since_hit = 0;
        count_combination();
    } else {
        cell.hit_type = int8_t(first);
    }

    // Steps 5 to 18, each on the type as the steps before left it.
    if (cell.type == BRICK_RAIN) {
        start_rain();
        play.ticks_since_hit = 0;
        die_or(BRICK_BACK);
        count_combination();
    }
    if (cell.type == BRICK_KEY) {
        play.unlock_pending = 1;
        play_effect(sound_unlock, 255, 127, 1000, 0);
        play.ticks_since_hit = 0;
        die_or(BRICK_BACK);
        count_combination();
    }
    if (cell.type == BRICK_4BALL) {
        const int32_t x = brick_centre_x(c);
        const int32_t y = brick_centre_y(r);
        const int32_t v = 80 * screen_w;
        spawn_ball(x, y, -v, -v);
        spawn_ball(x, y, v, -v);
        spawn_ball(x, y, -v, v);
        spawn_ball(x, y, v, v);
        count_combination();
        if (destroying) {
            die_or(-1);
        } else {
            cell.type = BRICK_BACK;
            play_effect(sound_brick_hit, 255, 127, 1000, 0);
        }
        play.ticks_since_hit = 0;
    }
    if (cell.type == BRICK_SLOW && direct) {
        slow_down_ball(ball);
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_indestructable_hit, 255, 127, 1000, 0);
        }
    }
    if (cell.type == BRICK_FAST && direct) {
        speed_up_ball(ball);
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_indestructable_hit, 255, 127, 1000, 0);
        }
    }
    if (cell.type == BRICK_XFIRE && direct) {
        const int w = bullet_pic_w[BULLET_FIRE_LEFT];
        const int h = bullet_pic_h[BULLET_FIRE_LEFT];
        const int32_t y = int_to_fix(playfield_top) + r * brick_h + brick_h / 2 - (h - 1) * 32768 + FIX_ONE;
        const int32_t v = 80 * screen_w;
        spawn_bullet(int_to_fix(playfield_left) + c * brick_w - int_to_fix(w), y, -v, 0, BULLET_FIRE_LEFT);
        spawn_bullet(int_to_fix(playfield_left) + (c + 1) * brick_w, y, v, 0, BULLET_FIRE_RIGHT);
        play_effect(sound_laser, 255, 127, 1000, 0);
        die_or(-1);
    }
    if (cell.type == BRICK_YFIRE && direct) {
        const int w = bullet_pic_w[BULLET_FIRE_UP];
        const int h = bullet_pic_h[BULLET_FIRE_UP];
        const int32_t x = int_to_fix(playfield_left) + c * brick_w + brick_w / 2 - (w - 4) * 32768;
        const int32_t v = 80 * screen_w;
        spawn_bullet(x, int_to_fix(playfield_top) + r * brick_h - int_to_fix(h), 0, -v, BULLET_FIRE_UP);
        spawn_bullet(x, int_to_fix(playfield_top) + (r + 1) * brick_h, 0, v, BULLET_FIRE_DOWN);
        play_effect(sound_laser, 255, 127, 1000, 0);
        die_or(-1);
    }
    if (cell.type == BRICK_EXPL) {
        cell.type = BRICK_EXPLODING;
        bricks_left -= 1;
        explosive_count -= 1;
        play.ticks_since_hit = 0;
        play_effect(sound_explode, 255, 127, 1000, 0);
        count_combination();
    }
    if (is_direction(cell.type)) {
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_brick_hit, 255, 127, 700, 0);
        }
        refresh_shadows(c, r, clean_copy);
        return;
    }
    if (cell.type == BRICK_DIAMOND) {
        play.ticks_since_hit = 0;
        if (destroying) {
            die_or(-1);
        } else {
            cell.type = BRICK_BACK;
            play_effect(sound_brick_hit, 255, 127, 1000, 0);
        }
        count_combination();
        drop_item(c, r, 21 + game_rand() % 8);
    }
    if (cell.type == BRICK_MYSTERY) {
        play.ticks_since_hit = 0;
        if (destroying) {
            die_or(-1);
        } else {
            cell.type = BRICK_BACK;
            play_effect(sound_brick_hit, 255, 127, 1000, 0);
        }
        drop_random_item(c, r, 0);
        count_combination();
    }
    if (cell.type == BRICK_REVEALED) {
        cell.type = BRICK_BACK;
        drop_random_item(c, r, 1);
        play.ticks_since_hit = 0;
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_invisible_hit, 255, 127, 1000, 0);
        }
        count_combination();
    }
    if (cell.type == BRICK_INV) {
        cell.type = BRICK_REVEALED;
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_invisible_hit, 255, 127, 1000, 0);
        }
        play.ticks_since_hit = 0;
        count_combination();
    }
    if (cell.type == BRICK_INDEST) {
        if (destroying) {
            indestructible_count -= 1;
            die_or(-1);
        } else {
            play_effect(sound_indestructable_hit, 255, 127, 1000, 0);
        }
    } else if (cell.type == BRICK_LOCK) {
        if (destroying) {
            die_or(-1);
        } else {
            play_effect(sound_indestructable_hit, 255, 127, 1000, 0);
        }
    }

    // Step 19: a dying cell cleared by its own timer or a blast; then the points.
    if (cell.hit_type == BRICK_DYING && direct && ball == -1) {
        cell.type = BRICK_BACK;
    }
    if (cell.type != BRICK_INDEST && cell.type != BRICK_LOCK && cell.type <= BRICK_GOLD_WHITE) {
        progress.score += 100;
        status_call(board_status_hooks.show_score);
    }
    refresh_shadows(c, r, clean_copy);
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
                bricks_left -= 1;
            }
            if (cell.type == BRICK_INDEST) {
                indestructible_count -= 1;
                cell.type = BRICK_DYING;
            } else if (cell.type == BRICK_EXPL) {
                explosive_count -= 1;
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
        silver_stars_unlit -= 1;
        play_effect(sound_star, 255, 127, 1000, 0);
        if (silver_stars_unlit < 1) {
            pay_star_bonus(BRICK_SILVER_ON);
        }
    }
    if (cell.type == BRICK_GOLD_OFF) {
        cell.type = BRICK_GOLD_ON;
        cell.timer = 0;
        gold_stars_unlit -= 1;
        play_effect(sound_star, 255, 127, 1000, 0);
        if (gold_stars_unlit < 1) {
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
                redraw_cell(c, r);
            }
        }
    }
}

void reset_brick_effects() {
    last_blink[0] = last_blink[1] = -1;
    clear_explosion_animations();
}

void unlock_bricks() {
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            if (brick_cell(c, r).type == BRICK_LOCK) {
                brick_cell(c, r).type = BRICK_NORMAL;
                bricks_left += 1;
                refresh_shadows(c, r, clean_copy);
                redraw_cell(c, r);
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
                indestructible_count -= 1;
                bricks_left += 1;
                redraw_cell(c, r);
            } else if (cell.type == BRICK_INV) {
                cell.type = BRICK_REVEALED;
                redraw_cell(c, r);
                if (screen_image) {
                    if (c + 1 < NUM_BRICKS_X) {
                        draw_cell_background(c + 1, r, screen_image, 128);
                    }
                    if (r + 1 < NUM_BRICKS_Y) {
                        draw_cell_background(c, r + 1, screen_image, 128);
                    }
                    if (c + 1 < NUM_BRICKS_X && r + 1 < NUM_BRICKS_Y) {
                        draw_cell_background(c + 1, r + 1, screen_image, 128);
                    }
                }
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
                redraw_cell(c, r);
            }
        }
    }
    bricks_left = count_bricks();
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
                indestructible_count -= 1;
            }
            if (!brick_must_be_cleared(former)) {
                bricks_left += 1;
            }
            redraw_cell(c, r);
        }
    }
}
