// The bat's rules: controls, walls, the held ball, lasers, width steps, contact and bounce, the
// end-light look, and the fall and return after a lost ball.
#include <allegro.h>
#include <cmath>

#include "audio/sound.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "boards/hooks.h"
#include "play/play.h"
#include "saf/saf.h"

// Moves the player's bat, resolves ball contact, and runs the lost-ball sequence, all on the
// shared play.bat state. In each input update the controls set a new x, the walls limit it, a held
// ball is carried along or launched, and lasers may fire. bat_contact classifies a touch, and
// catch_or_bounce turns it into a catch or a bounce_off_bat, which also serves as the launch.
// After a loss, start_lost_ball begins the fade, step_bat_fall drops the bat, reset_bat_after_loss
// clears in_play, and step_bat_return raises it and serves. bat.x and bat.width are whole pixels,
// while bat.y is 16.16.
const double BAT_ANGLES[NUM_BAT_ANGLES] = {191.25, 202.5, 213.75, 236.25, 247.5, 258.75,
                                           281.25, 292.5, 303.75, 326.25, 337.5, 348.75};

// Fire state left by the preceding input update; while it is non-zero, a click or Space is not a
// new press.
int32_t fire_previous = 0;

static constexpr double PI = 3.14159265358979323846;

// Movement is multiplied by this and divided by 5, so option value 2 gives 3 and turns 20 units of
// mouse travel into 12 pixels.
int control_speed_fifths() {
    return option_value(OPT_CONTROL_SPEED) + 1;
}

// The resting height is given on a 480-line scale and returned in 16.16, the format of bat.y.
int32_t bat_rest_y() {
    return int_to_fix(scale_y_480(448));
}

static BatShape &shape() {
    return bat_shapes[play.bat.shape];
}

// Zero counts as positive, so callers rule it out first.
static int sign_of(int v) {
    return v < 0 ? -1 : 1;
}

static int friendly() {
    return option_value(OPT_DIFFICULTY) == DIFFICULTY_FRIENDLY;
}

// Widths are kept twice: in pixels, and in units of 1/1280 of the screen width. A normal width of
// 100 on an 800-pixel screen is 160 units.
void reset_bat() {
    BatShape &s = bat_shapes[0];
    play.bat.x = screen_w / 2;
    play.bat.y = bat_rest_y();
    play.bat.shape = 0;
    play.bat.vspeed = 0;
    play.bat.in_play = 1;
    play.bat.stuck_ball = 0;
    // apply_bat_width returns at once unless this is set, even when forced.
    play.bat.resize_pending = 1;
    // -1 means no loss is in progress; bat_contact reports touches only in that state.
    play.bat.lost_fade = -1;
    play.bat.last_contact = 0;
    play.bat.applied_units = screen_w > 0 ? s.normal_width * 1280 / screen_w : 0;
    play.bat.width = s.normal_width;
    play.bat.units_now = play.bat.units_target = play.bat.applied_units;
    if (friendly()) {
        play.bat.units_now = play.bat.units_target = play.bat.applied_units + 100;
        apply_bat_width(1);
    }
}

// Launches the ball the bat holds, if any.
static void release_held_ball() {
    if (play.bat.stuck_ball != -1) {
        // A launch is an ordinary bounce, so the ball's place on the bat picks its direction.
        bounce_off_bat(0, play.bat.stuck_ball);
        play.bat.stuck_ball = -1;
    }
}

// What the controls asked for this tick: fire is a new press of a fire button; buttons and
// space are the mouse buttons and Space as taken (MOUSE, KEYBOARD only).
struct BatControls {
    int fire = 0;
    int buttons = 0;
    int space = 0;
};

// MOUSE, KEYBOARD: the mouse moves the bat, the arrow and letter keys move it at a fixed pace
// (twice as fast with Shift or Ctrl), and a click or Space fires.
static BatControls move_by_mouse_and_keys(int old_x, int f) {
    BatControls in;
    int mx = 0;
    int my = 0;
    input_mouse_mickeys(&mx, &my);
    input_position_mouse(screen_w / 2, playing_h / 2);
    int d = mx * f / 5;
    if (play.slow_bat_on) {
        d /= 3;
    }
    // Integer division can swallow a small movement: 1 * 3 / 5 is 0. One pixel in the right
    // direction is kept instead.
    if (d == 0 && mx != 0) {
        d = sign_of(mx);
    }
    play.bat.x = old_x + d;

    // Taken once a tick: a click shorter than a tick still fires and launches.
    in.buttons = input_take_mouse_buttons();
    // Only bit 0 alone counts as a shot; a value of 3 does not fire, though carry_held_ball, which
    // tests just that bit, would still launch.
    in.fire = in.buttons == 1 && fire_previous == 0;
    fire_previous = in.buttons;

    int k = 0;
    int direction = 0;
    if (input_key(KEY_LEFT) || input_key(KEY_Z) || input_key(KEY_A)) {
        direction = -1;
        k = screen_w / 128;
    }
    // Tested after the left keys, so right wins when both are held.
    if (input_key(KEY_RIGHT) || input_key(KEY_X) || input_key(KEY_D)) {
        direction = 1;
        k = screen_w / 128;
    }
    if (input_key(KEY_LSHIFT) || input_key(KEY_RSHIFT) || input_key(KEY_LCONTROL) || input_key(KEY_RCONTROL)) {
        k *= 2;
    }
    if (k != 0) {
        // On a 1280-pixel screen k starts at 10 and Shift makes it 20; with f = 3 that is 12
        // pixels, or 4 with the slow bat.
        k = k * f / 5;
        if (play.slow_bat_on) {
            k /= 3;
        }
        // Starts again from old_x, so key movement replaces the mouse movement of this tick and
        // does not add to it.
        play.bat.x = old_x + direction * k;
    }

    in.space = input_take_key(KEY_SPACE);
    if (in.space && fire_previous == 0) {
        in.fire = 1;
    }
    fire_previous = in.space;
    return in;
}

// JOYPAD: the stick's axis moves the bat (a small dead zone), its button fires.
static BatControls move_by_joystick(int old_x, int f) {
    BatControls in;
    input_poll_joystick();
    int p = input_joy_axis();
    in.fire = input_joy_button();
    if (p >= -3 && p <= 3) {
        p = 0;
    }
    // Scaled to the screen width first: an axis value of 100 on a 640-pixel screen becomes 50,
    // then 6, then 3 pixels at f = 3.
    const int scaled = p * screen_w / 1280;
    int d = scaled / 8;
    d = d * f / 5;
    if (play.slow_bat_on) {
        d /= 3;
    }
    if (d == 0 && scaled != 0) {
        d = sign_of(scaled);
    }
    play.bat.x = old_x + d;
    fire_previous = input_mouse_buttons();
    return in;
}

// The side walls stop the bat; the sound plays when it arrives, not while it stays there: when the
// bat was last shown elsewhere.
static void stop_bat_at_walls(const BatShape &s) {
    if (play.bat.x < playfield_left) {
        play.bat.x = playfield_left;
        if (bat_drawing.x != playfield_left) {
            play_effect(sound_bar_hit, 255, 127, 1000, 0);
        }
    }
    // The bat's last column may lie on playfield_right itself: with the wall at 600 and a width of
    // 100, x stops at 501 and the bat covers 501 to 600.
    if (play.bat.x + play.bat.width > playfield_right + 1) {
        play.bat.x = playfield_right - play.bat.width + 1;
        if (bat_drawing.x != play.bat.x) {
            play_effect(sound_bar_hit, 255, 127, 1000, 0);
        }
    }
}

// A held ball moves with the bat, and leaves it when the player launches.
static void carry_held_ball(int old_x, int control, const BatControls &in) {
    if (play.bat.stuck_ball == -1) {
        return;
    }
    // bat.x has already been limited by the walls, so the ball moves exactly as far as the bat did
    // and keeps its place on it.
    play.balls[play.bat.stuck_ball].x += int_to_fix(play.bat.x - old_x);
    const int launch = control == CONTROL_MOUSE_KEYBOARD ? ((in.buttons & 1) || in.space) : input_joy_button();
    if (launch) {
        release_held_ball();
        // Mode 2 is set by step_bat_return for the serve. It ends with this launch, so later balls
        // bounce unless another sticky mode is set.
        if (play.sticky_mode == 2) {
            play.sticky_mode = 0;
            status_call(board_status_hooks.status_play_begins);
        }
    }
}

// With LASERS on and the cooldown run out, a press fires one shot from each end of the bat.
static void fire_lasers(const BatShape &s) {
    const int w = bullet_pic_w[BULLET_LASER];
    const int h = bullet_pic_h[BULLET_LASER];
    const int32_t y = int_to_fix(fix_to_int(play.bat.y) - h);
    // Just under 5 pixels upward per tick on a 1024-pixel screen, in proportion on others.
    const int32_t dy = int32_t(int64_t(-0x4FFFF) * screen_w / 1024);
    spawn_bullet(int_to_fix(play.bat.x), y, 0, dy, BULLET_LASER);
    spawn_bullet(int_to_fix(play.bat.x + play.bat.width - w), y, 0, dy, BULLET_LASER);
    play_effect(sound_laser, 255, 128, 1000, 0);
}

void update_bat_input(int bat_index) {
    (void)bat_index;
    BatShape &s = shape();
    const int old_x = play.bat.x;
    const int f = control_speed_fifths();
    const int control = option_value(OPT_CONTROL_TYPE);
    const BatControls in =
        control == CONTROL_MOUSE_KEYBOARD ? move_by_mouse_and_keys(old_x, f) : move_by_joystick(old_x, f);
    stop_bat_at_walls(s);
    carry_held_ball(old_x, control, in);
    // The cooldown is tested once for the pair. spawn_bullet restarts it, so a test before each
    // shot would block the second one.
    if (in.fire && play.fire_cooldown == 0 && play.lasers_on) {
        fire_lasers(s);
    }
}

// Moves the width two units per call towards its target, so a change of 100 units takes 50 calls.
// apply_bat_width turns the units into pixels and a picture.
void step_bat_width() {
    if (play.bat.units_now == play.bat.units_target) {
        return;
    }
    play.bat.resize_pending = 1;
    // The resize shifts bat.x without moving a held ball, so the ball is launched first.
    release_held_ball();
    for (int i = 0; i < 2; i++) {
        if (play.bat.units_now < play.bat.units_target) {
            play.bat.units_now++;
        } else if (play.bat.units_now > play.bat.units_target) {
            play.bat.units_now--;
        }
    }
}

// Returns 0 for no contact, 1 for the middle and 2 for an end. With X = 300, w = 100, e = 10 and a
// ball 16 wide, bx above 380 or below 294 is an end.
int bat_contact(int bat_index, int ball) {
    (void)bat_index;
    if (play.bat.lost_fade != -1) {
        return 0;
    }
    const Ball &b = play.balls[ball];
    const int bx = fix_to_int(b.x);
    const int by = fix_to_int(b.y);
    const int bw = ball_pic_w[b.ball_look];
    const int bh = ball_pic_h[b.ball_look];
    const BatShape &s = shape();
    const int X = play.bat.x;
    const int Y = fix_to_int(play.bat.y);
    const int w = play.bat.width;
    const int e = s.edge;
    if (Y <= by + bh && X <= bx + bw && bx <= X + w) {
        if (bx > X + w - 2 * e) {
            return 2;
        }
        if (bx + bw < X + e) {
            return 2;
        }
        return 1;
    }
    return 0;
}

// Picks a direction from the ball's place on the bat, then rebuilds dx and dy from that angle and
// a slightly raised speed. The incoming direction is dropped; only its speed counts.
void bounce_off_bat(int bat_index, int ball) {
    (void)bat_index;
    if (ball < 0 || ball >= MAX_BALLS) {
        return;
    }
    Ball &b = play.balls[ball];
    const int bx = fix_to_int(b.x);
    const int by = fix_to_int(b.y);
    const int bh = ball_pic_h[b.ball_look];
    const BatShape &s = shape();
    const int X = play.bat.x;
    const int Y = fix_to_int(play.bat.y);
    const int w = play.bat.width;
    const int e = s.edge;
    const int rel = bx - X;
    const int cy = by + bh / 2;
    const int Cy = Y + s.height / 2;

    double angle;
    if (rel < e || rel > w - e) {
        // Screen y grows downward, so the angles between 180 and 360 all point up, running from
        // far left to far right. The ends take the two flattest; 270 is not in the table, so no
        // bounce is exactly vertical.
        angle = bx < X + e ? BAT_ANGLES[0] : BAT_ANGLES[NUM_BAT_ANGLES - 1];
    } else {
        // A ball whose centre is already below the bat's centre is past saving by the middle and
        // keeps its course.
        if (cy > Cy) {
            return;
        }
        b.y = int_to_fix(Y - bh + 1);
        // A middle narrower than the ends would divide by zero or less: use the last entry.
        const int middle = w - 2 * e;
        int index = NUM_BAT_ANGLES - 1;
        if (middle > 0) {
            // Splits the middle into ten steps in 16.16. With w = 100 and e = 10, middle is 80 and
            // the factor 8192; rel = 40 gives i = 5, so entry 6, 281.25 degrees. At rel = 90, i is
            // 11 and the last entry is used.
            const int64_t i = (int64_t(rel) * (655360 / middle)) >> 16;
            index = i + 1 < NUM_BAT_ANGLES ? int(i + 1) : NUM_BAT_ANGLES - 1;
        }
        angle = BAT_ANGLES[index];
    }
    if (play.bat.last_contact == 0) {
        play_effect(sound_bat_hit, 255, 127, 1000, 0);
    }
    double speed = std::sqrt(double(b.dx) * b.dx + double(b.dy) * b.dy);
    // Each bounce adds speed that grows with difficulty: 2047, about 1/32 pixel per tick, at
    // option value 0 on a 1280-pixel screen. The cap below ends the growth.
    speed += int32_t(int64_t(screen_w) * 2047 * (option_value(OPT_DIFFICULTY) + 1) / 1280);
    if (speed > play.max_ball_speed) {
        speed = play.max_ball_speed;
    }
    const double radians = angle * PI / 180.0;
    b.dx = int32_t(std::cos(radians) * speed);
    b.dy = int32_t(std::sin(radians) * speed);
    // Only the ends get here with a low ball, since the middle returned above. Flipping dy knocks
    // it downward, away from the bat's side.
    if (cy > Cy) {
        b.dy = -b.dy;
    }
    play.ticks_since_hit = 0;
}

// Expects a non-zero contact: 0 would fall through to the catch. An end hit always bounces, and so
// does any ball while another is held.
void catch_or_bounce(int ball, int contact) {
    if ((play.sticky_mode == 0 && contact == 1) || contact == 2 || play.bat.stuck_ball != -1) {
        bounce_off_bat(0, ball);
    } else {
        Ball &b = play.balls[ball];
        b.y = int_to_fix(fix_to_int(play.bat.y) - ball_pic_h[b.ball_look] + 1);
        play.bat.stuck_ball = ball;
        play_effect(sound_bat_sticky, 255, 127, 1000, 0);
    }
    // Stored after the bounce, because bounce_off_bat reads the older value to decide whether to
    // sound.
    play.bat.last_contact = contact;
}

// The colours are on/off flags for tint_bat_lights. A tick of -1 means idle; any other value makes
// step_bat_look run the change up to 255.
void set_bat_look(int red, int green, int blue, int tick) {
    play.bat_look.red = red;
    play.bat_look.green = green;
    play.bat_look.blue = blue;
    play.bat_look.tick = tick;
}

void start_lost_ball() {
    play.bat.lost_fade = 0;
    play.fade_active = 1;
    play_effect(sound_bat_fall, 255, 127, 1000, 0);
    stop_sound(sound_fire);
    stop_sound(sound_ice);
    set_bat_look(0, 0, 0, 1);
}

// Shifts the lights by one level per call. During a loss lost_fade follows the same tick, so both
// finish at 255 together.
void step_bat_look() {
    if (play.bat_look.tick == -1) {
        return;
    }
    play.bat_look.tick++;
    tint_bat_lights(play.bat_look.red, play.bat_look.green, play.bat_look.blue, 1);
    const int losing = play.bat.lost_fade != -1 && play.bat.in_play == 1;
    if (losing) {
        play.bat.lost_fade = play.bat_look.tick;
    }
    if (play.bat_look.tick >= 255) {
        play.bat_look.tick = -1;
        if (losing) {
            play.bat.lost_fade = 255;
        }
    }
}

void step_bat_fall() {
    if (play.bat.lost_fade != -1 && play.bat.in_play == 1) {
        // Gravity of 1/256 pixel per tick, each tick, in 16.16. From rest, 255 ticks drop the bat
        // 127.5 pixels.
        play.bat.vspeed += 256;
        play.bat.y += play.bat.vspeed;
    }
}

// Clearing in_play hands the bat from step_bat_fall to step_bat_return. The speed must restart at
// 0, as the return builds up its own.
void reset_bat_after_loss() {
    BatShape &s = shape();
    play.bat.vspeed = 0;
    play.bat_size_step = friendly() ? 3 : 2;
    play.bat.in_play = 0;
    play.bat.resize_pending = 1;
    const int units = screen_w > 0 ? s.normal_width * 1280 / screen_w : 0;
    play.bat.applied_units = play.bat.units_now = play.bat.units_target = units + (friendly() ? BAT_WIDTH_STEP : 0);
    apply_bat_width(1);
    // Must follow the resize, which copies the right end afresh from the source and would undo the
    // tint. A step of 255 reaches full green at once.
    tint_bat_lights(0, 1, 0, 255);
}

void step_bat_return() {
    if (play.bat.in_play != 0) {
        return;
    }
    play.bat.lost_fade -= 1;
    play.bat.vspeed += 256;
    // Upward is a smaller y. The acceleration equals that of the fall, so a fall from rest takes
    // as many ticks to undo.
    play.bat.y -= play.bat.vspeed;
    status_live = 1;
    if (play.bat.y <= bat_rest_y()) {
        play.bat.in_play = 1;
        // The last step can overshoot, so the height is set exactly.
        play.bat.y = bat_rest_y();
        play.bat.lost_fade = -1;
        // Keeps the served ball on the bat until the player launches it.
        play.sticky_mode = 2;
        play.bat.stuck_ball = 0;
        const int slot = serve_ball();
        if (slot >= 0) {
            play.bat.stuck_ball = slot;
        }
        play.bat.vspeed = 0;
        play.fade_step = 0;
    }
}
