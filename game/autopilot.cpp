// The autopilot: follows the ball it will reach first and aims with the bat's zones.
#include "game/autopilot.h"

#include "boards/bat_gfx.h"
#include "boards/grid.h"
#include "boards/brick_grid.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "frame/input.h"
#include "play/play.h"

static uint32_t pilot_state = 1;
static int32_t pilot_ticks = 0;
// The ball being aimed at and the zone chosen for it, kept while it comes down.
static int aimed_ball = -1;
static int aimed_zone = 0;

static int pilot_rand(int n) {
    pilot_state = pilot_state * 1103515245u + 12345u;
    return n > 0 ? int((pilot_state >> 16) % uint32_t(n)) : 0;
}

void autopilot_reset(uint32_t seed) {
    pilot_state = seed;
    pilot_ticks = 0;
    aimed_ball = -1;
    aimed_zone = 0;
}

// Where a ball's left edge will be when its bottom reaches the bat's top: its path reflected off
// the side walls. Returns the ticks it takes, or -1 when the ball is not coming down.
static int32_t meet_bat(const Ball &b, int *x_out) {
    const int bw = ball_pic_w[b.ball_look];
    const int bh = ball_pic_h[b.ball_look];
    const int32_t bat_top = play.bat.y;
    const int32_t bottom = b.y + int_to_fix(bh);
    if (b.dy <= 0 || bottom > bat_top + int_to_fix(bat_shapes[0].height)) {
        return -1;
    }
    const int64_t ticks = (int64_t(bat_top) - bottom) / b.dy;
    const int64_t lo = int64_t(playfield_left) << 16;
    const int64_t hi = int64_t(playfield_right + 1 - bw) << 16;
    int64_t x = b.x + int64_t(b.dx) * ticks;
    const int64_t span = hi - lo;
    if (span > 0) {
        int64_t rel = (x - lo) % (2 * span);
        if (rel < 0) {
            rel += 2 * span;
        }
        x = lo + (rel <= span ? rel : 2 * span - rel);
    }
    *x_out = int(x >> 16);
    return int32_t(ticks < 0 ? 0 : ticks);
}

// More bricks to clear on the left of x (-1) or on the right (1).
static int richer_side(int x) {
    int left = 0;
    int right = 0;
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        const int cx = playfield_left + c * brick_w + brick_w / 2;
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            if (brick_must_be_cleared(brick_cell(c, r).type)) {
                (cx < x ? left : right) += 1;
            }
        }
    }
    return left > right ? -1 : 1;
}

void autopilot_steer(ScriptedInput *in) {
    pilot_ticks++;
    const BatShape &s = bat_shapes[0];
    int chosen = -1;
    int32_t soonest = 0;
    int meet_x = 0;
    for (int i = 0; i < MAX_BALLS; i++) {
        const Ball &b = play.balls[i];
        if (b.active == 0 || i == play.bat.stuck_ball) {
            continue;
        }
        int x = 0;
        const int32_t t = meet_bat(b, &x);
        if (t >= 0 && (chosen == -1 || t < soonest)) {
            chosen = i;
            soonest = t;
            meet_x = x;
        }
    }
    int target = play.bat.x;
    if (chosen != -1) {
        const Ball &b = play.balls[chosen];
        if (chosen != aimed_ball) {
            // Zones 2 to 4 send the ball up to the left, 7 to 10 up to the right (zone 1 and the
            // ends are too flat to be worth it).
            const int side = richer_side(meet_x);
            aimed_zone = side < 0 ? 2 + pilot_rand(3) : 7 + pilot_rand(4);
            aimed_ball = chosen;
        }
        const int middle = play.bat.width - 2 * s.edge;
        int rel = middle > 0 ? (aimed_zone - 1) * middle / 10 + middle / 20 : play.bat.width / 2;
        if (rel < s.edge) {
            rel = s.edge;
        }
        if (rel > play.bat.width - s.edge) {
            rel = play.bat.width - s.edge;
        }
        target = meet_x - rel;
        (void)b;
    } else {
        aimed_ball = -1;
        // Nothing coming down: stay under the lowest ball in play, ready for it.
        int lowest = -1;
        for (int i = 0; i < MAX_BALLS; i++) {
            if (play.balls[i].active != 0 && (lowest == -1 || play.balls[i].y > play.balls[lowest].y)) {
                lowest = i;
            }
        }
        if (lowest != -1 && lowest != play.bat.stuck_ball) {
            const Ball &b = play.balls[lowest];
            target = fix_to_int(b.x) + ball_pic_w[b.ball_look] / 2 - play.bat.width / 2;
        }
    }
    // The mouse movement that brings the bat there this tick, as fast as a quick hand moves.
    int d = target - play.bat.x;
    const int most = screen_w / 12 > 8 ? screen_w / 12 : 8;
    d = d > most ? most : (d < -most ? -most : d);
    int mickeys = d * 5 / control_speed_fifths();
    if (play.slow_bat_on) {
        mickeys *= 3;
    }
    if (mickeys == 0 && d != 0) {
        mickeys = d > 0 ? 1 : -1;
    }
    in->mickey_x = mickeys;
    in->mickey_y = 0;
    // Pressed for two ticks, released for two: launches held balls and fires lasers again and again.
    in->mouse_b = (pilot_ticks / 2) % 2 == 0 ? 1 : 0;
}
