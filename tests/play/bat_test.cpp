// The bat: bounce angles by where a ball strikes, controls at every speed, walls, the held ball,
// width steps, the lost-ball fall and return.
#include <cmath>

#include <allegro.h>

#include "tests/play/play_fixture.h"

namespace {

class BatTest : public PlayTest {};

double direction_degrees(const Ball &b) {
    double a = std::atan2(double(b.dy), double(b.dx)) * 180.0 / M_PI;
    return a < 0 ? a + 360.0 : a;
}

// A ball resting on the bat's top edge, rel pixels from its left end, moving straight down.
int ball_on_bat(int rel) {
    const int y = (play.bat.y >> 16) - ball_pic_h[0];
    return PlayTest::ball_at(play.bat.x + rel, y, 0, 0x10000);
}

struct AngleCase {
    int rel;
    double angle;
};

// Bat 64 wide with end zones of 4: the middle is 56 wide, 655360 / 56 = 11702 per pixel.
const AngleCase angle_cases[] = {
    {0, 191.25},  // left end
    {3, 191.25},  // still the left end
    {4, 202.5},   // exactly `edge` in: (4 * 11702) >> 16 = 0, entry 1
    {10, 213.75}, // (10 * 11702) >> 16 = 1, entry 2
    {16, 236.25}, // 2 -> entry 3
    {32, 281.25}, // 5 -> entry 6
    {50, 326.25}, // 8 -> entry 9
    {60, 348.75}, // 10 -> entry 11, the last
    {61, 348.75}, // right end
    {64, 348.75}, // right end, the ball's left edge on the bat's right edge
};

TEST_F(BatTest, BounceAngleFollowsWhereTheBallStrikes) {
    for (const AngleCase &c : angle_cases) {
        SCOPED_TRACE(c.rel);
        clear_balls();
        play.bat.last_contact = 0;
        const int i = ball_on_bat(c.rel);
        bounce_off_bat(0, i);
        EXPECT_NEAR(direction_degrees(play.balls[i]), c.angle, 0.01);
    }
}

TEST_F(BatTest, BounceAddsSpeedUpToTheLimitAndPlaysOncePerContact) {
    const int i = ball_on_bat(32);
    play.bat.last_contact = 0;
    bounce_off_bat(0, i);
    // NORMAL at 640: 640 * 2047 * 2 / 1280 = 2047 more than 1.0 pixel per tick.
    const double s = std::hypot(double(play.balls[i].dx), double(play.balls[i].dy));
    EXPECT_NEAR(s, 65536 + 2047, 2.0);
    EXPECT_EQ(sounds_of(sound_bat_hit), 1);

    play.balls[i].dx = 0;
    play.balls[i].dy = 0x100000; // 16 pixels per tick
    play.bat.last_contact = 1;   // still touching: no second sound
    bounce_off_bat(0, i);
    EXPECT_NEAR(std::hypot(double(play.balls[i].dx), double(play.balls[i].dy)), 0x37FFF * 640 / 1280, 2.0);
    EXPECT_EQ(sounds_of(sound_bat_hit), 1);
    EXPECT_EQ(play.ticks_since_hit, 0);
}

// At 640 a bounce adds 640 * 2047 * (DIFFICULTY + 1) / 1280 and the limit is the difficulty's
// maximum times 640 / 1280. A ball a little under the limit must end exactly on it.
TEST_F(BatTest, BounceSpeedStopsAtTheDifficultysLimit) {
    struct Case {
        int difficulty;
        int32_t added;
        int32_t limit;
    } cases[] = {
        {DIFFICULTY_FRIENDLY, 1023, 65535},
        {DIFFICULTY_NORMAL, 2047, 114687},
        {DIFFICULTY_HARD, 3070, 163839},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difficulty);
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        play.max_ball_speed = c.limit;
        struct {
            int32_t before, after;
        } speeds[] = {
            {0x8000, 0x8000 + c.added},   // well under: the whole step is added
            {c.limit - c.added, c.limit}, // the step reaches the limit exactly
            {c.limit - 100, c.limit},     // the step would pass it by a little
            {c.limit, c.limit},           // already at the limit
        };
        for (const auto &sp : speeds) {
            SCOPED_TRACE(sp.before);
            clear_balls();
            const int i = ball_on_bat(32);
            play.balls[i].dy = sp.before;
            bounce_off_bat(0, i);
            EXPECT_NEAR(std::hypot(double(play.balls[i].dx), double(play.balls[i].dy)), sp.after, 2.0);
        }
    }
}

// At rest the bat's top is at 448 of 480 rows, scaled to the playing height.
TEST_F(BatTest, ResetPutsTheBatAtItsRestingHeight) {
    struct Case {
        int w, hc, y;
    } cases[] = {{640, 480, 448}, {800, 600, 560}, {1024, 768, 716}, {1280, 960, 896}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hc);
        setup_playfield(c.w, c.hc, DIFFICULTY_NORMAL);
        play.bat.y = 0;
        reset_bat();
        EXPECT_EQ(play.bat.y, c.y << 16);
        EXPECT_EQ(play.bat.x, c.w / 2);
    }
}

TEST_F(BatTest, BallBelowTheMiddle) {
    const int low_y = (play.bat.y >> 16) + 8; // centre below the bat's centre
    // In the middle zone it is left alone.
    int i = ball_at(play.bat.x + 30, low_y, 0x4000, 0x10000);
    bounce_off_bat(0, i);
    EXPECT_EQ(play.balls[i].dx, 0x4000);
    EXPECT_EQ(play.balls[i].dy, 0x10000);
    // At an end it is sent downward.
    i = ball_at(play.bat.x + 1, low_y, 0, 0x10000);
    bounce_off_bat(0, i);
    EXPECT_GT(play.balls[i].dy, 0);
    EXPECT_LT(play.balls[i].dx, 0);
}

TEST_F(BatTest, ContactZones) {
    const int y = (play.bat.y >> 16) - ball_pic_h[0];
    struct {
        int x, want;
    } cases[] = {
        {play.bat.x - 9, 0},          // wholly left of the bat
        {play.bat.x - 8, 2},          // right edge on the bat's left edge: an end
        {play.bat.x + 20, 1},         // middle
        {play.bat.x + 64 - 8 + 1, 2}, // beyond w - 2e: the right end
        {play.bat.x + 65, 0},         // wholly right
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x - play.bat.x);
        clear_balls();
        const int i = ball_at(c.x, y, 0, 0x10000);
        EXPECT_EQ(bat_contact(0, i), c.want);
    }
    play.bat.lost_fade = 10;
    EXPECT_EQ(bat_contact(0, 0), 0);
}

struct KeyCase {
    int speed; // CONTROL SPEED 0 LOWEST .. 4 HIGHEST
    int slow;
    int shift;
    int step;
};

// At 640 the keys move W / 128 = 5 pixels times f, doubled with Shift, a third with SLOW BAT.
const KeyCase key_cases[] = {
    {0, 0, 0, 1},  {1, 0, 0, 2}, {2, 0, 0, 3}, {3, 0, 0, 4}, {4, 0, 0, 5}, {0, 0, 1, 2}, {2, 0, 1, 6},
    {4, 0, 1, 10}, {0, 1, 0, 0}, {2, 1, 0, 1}, {4, 1, 0, 1}, {4, 1, 1, 3}, {2, 1, 1, 2},
};

TEST_F(BatTest, KeyboardStepsAt640) {
    for (const KeyCase &c : key_cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " slow " << c.slow << " shift " << c.shift);
        set_option_value(OPT_CONTROL_SPEED, c.speed);
        play.slow_bat_on = c.slow;
        play.bat.x = 300;
        std::memset(script().keys, 0, sizeof(script().keys));
        script().keys[KEY_RIGHT] = 1;
        script().keys[KEY_LSHIFT] = uint8_t(c.shift);
        update_bat_input(0);
        EXPECT_EQ(play.bat.x, 300 + c.step);
        script().keys[KEY_RIGHT] = 0;
        script().keys[KEY_A] = 1;
        play.bat.x = 300;
        update_bat_input(0);
        EXPECT_EQ(play.bat.x, 300 - c.step);
        script().keys[KEY_A] = 0;
    }
}

TEST_F(BatTest, SmallestMouseMoveAlwaysMovesAPixel) {
    set_option_value(OPT_CONTROL_SPEED, 0);
    play.slow_bat_on = 1;
    play.bat.x = 300;
    script().mickey_x = 1;
    update_bat_input(0);
    EXPECT_EQ(play.bat.x, 301);
    script().mickey_x = -20; // 20 / 5 = 4, / 3 = 1
    update_bat_input(0);
    EXPECT_EQ(play.bat.x, 300);
    // The pointer goes back to the middle of the playfield.
    EXPECT_EQ(script().mouse_x, 320);
    EXPECT_EQ(script().mouse_y, 240);
}

struct JoyCase {
    int axis, speed, slow, step;
};

// d = (p * W / 1280) / 8 * f; within +-3 of centre the stick does nothing.
const JoyCase joy_cases[] = {
    {3, 4, 0, 0},   {-3, 4, 0, 0},    {4, 4, 0, 1},   {128, 4, 0, 8}, {128, 0, 0, 1},
    {128, 2, 0, 4}, {-128, 4, 0, -8}, {128, 4, 1, 2}, {20, 0, 1, 1},  {-100, 3, 0, -4},
};

TEST_F(BatTest, JoystickStepsAt640) {
    set_option_value(OPT_CONTROL_TYPE, 1);
    for (const JoyCase &c : joy_cases) {
        SCOPED_TRACE(testing::Message() << "axis " << c.axis << " speed " << c.speed);
        set_option_value(OPT_CONTROL_SPEED, c.speed);
        play.slow_bat_on = c.slow;
        play.bat.x = 300;
        script().joy_axis = c.axis;
        update_bat_input(0);
        EXPECT_EQ(play.bat.x, 300 + c.step);
    }
}

TEST_F(BatTest, WallSoundPlaysOnceWhenTheBatArrives) {
    set_option_value(OPT_CONTROL_SPEED, 4);
    play.bat.x = playfield_left + 3;
    script().keys[KEY_LEFT] = 1;
    for (int tick = 0; tick < 10; tick++) {
        update_bat_input(0);
        bat_drawing.x = play.bat.x; // the frame draws the bat where it is
    }
    EXPECT_EQ(play.bat.x, playfield_left);
    EXPECT_EQ(sounds_of(sound_bar_hit), 1);

    script().keys[KEY_LEFT] = 0;
    script().keys[KEY_RIGHT] = 1;
    for (int tick = 0; tick < 200; tick++) {
        update_bat_input(0);
        bat_drawing.x = play.bat.x;
    }
    EXPECT_EQ(play.bat.x, playfield_right - 64 + 1);
    EXPECT_EQ(sounds_of(sound_bar_hit), 2);
}

TEST_F(BatTest, HeldBallFollowsTheBatAndIsReleasedByGrowing) {
    play.bat.stuck_ball = serve_ball();
    ASSERT_EQ(play.bat.stuck_ball, 0);
    const int32_t x0 = play.balls[0].x;
    script().keys[KEY_RIGHT] = 1;
    update_bat_input(0);
    EXPECT_EQ(play.balls[0].x, x0 + ((play.bat.x - 320) << 16));
    script().keys[KEY_RIGHT] = 0;

    play.bat.units_target += BAT_WIDTH_STEP;
    step_bat_width();
    EXPECT_EQ(play.bat.stuck_ball, -1);
    EXPECT_LT(play.balls[0].dy, 0);
    EXPECT_EQ(play.bat.resize_pending, 1);
    EXPECT_EQ(play.bat.units_now, 128 + 2);
    for (int i = 0; i < 40; i++) {
        step_bat_width();
    }
    EXPECT_EQ(play.bat.units_now, play.bat.units_target);
}

TEST_F(BatTest, ServeIsLaunchedByTheButtonAndPlayBegins) {
    play.sticky_mode = 2;
    status_live = 0;
    play.bat.stuck_ball = serve_ball();
    update_bat_input(0);
    EXPECT_EQ(play.bat.stuck_ball, 0); // nothing pressed
    script().mouse_b = 1;
    update_bat_input(0);
    EXPECT_EQ(play.bat.stuck_ball, -1);
    EXPECT_EQ(play.sticky_mode, 0);
    EXPECT_EQ(status_live, 1);
}

TEST_F(BatTest, AClickShorterThanATickLaunchesAndFiresOnce) {
    // Pressed and released between two ticks: the next tick launches the served ball, and with
    // lasers a tap of the button or of Space fires one pair.
    play.sticky_mode = 2;
    play.bat.stuck_ball = serve_ball();
    script().mouse_pressed = 1;
    update_bat_input(0);
    EXPECT_EQ(play.bat.stuck_ball, -1);
    play.lasers_on = 1;
    for (int source = 0; source < 2; source++) {
        SCOPED_TRACE(source);
        clear_bullets();
        play.fire_cooldown = 0;
        if (source == 0) {
            script().mouse_pressed = 1;
        } else {
            script().keys_pressed[KEY_SPACE] = 1;
        }
        update_bat_input(0);
        EXPECT_EQ(bullets_in_flight(), 2);
        play.fire_cooldown = 0;
        update_bat_input(0);
        EXPECT_EQ(bullets_in_flight(), 2) << "the tap fired twice";
    }
}

TEST_F(BatTest, LasersFireOnlyWhenTheCooldownIsOver) {
    play.lasers_on = 1;
    script().keys[KEY_SPACE] = 1;
    update_bat_input(0);
    EXPECT_EQ(bullets_in_flight(), 2);
    EXPECT_EQ(play.fire_cooldown, 50);
    EXPECT_EQ(sounds_of(sound_laser), 1);
    // Space held requests fire every tick, but the cooldown holds it back.
    update_bat_input(0);
    EXPECT_EQ(bullets_in_flight(), 2);
    // Both bullets start inside the bat's width, one per end.
    EXPECT_EQ(play.bullets[0].x >> 16, play.bat.x);
    EXPECT_EQ(play.bullets[1].x >> 16, play.bat.x + 64 - bullet_pic_w[0]);
    EXPECT_EQ(play.bullets[0].dy, -0x4FFFF * 640 / 1024);
}

TEST_F(BatTest, MouseAndSpaceShareTheFireState) {
    play.lasers_on = 1;
    // Both held: the shared state blocks every request.
    script().mouse_b = 1;
    script().keys[KEY_SPACE] = 1;
    fire_previous = 1;
    for (int i = 0; i < 3; i++) {
        update_bat_input(0);
    }
    EXPECT_EQ(bullets_in_flight(), 0);
    // The left button alone fires, once the Space key's state has left the shared value.
    script().keys[KEY_SPACE] = 0;
    update_bat_input(0);
    EXPECT_EQ(bullets_in_flight(), 0);
    update_bat_input(0);
    EXPECT_EQ(bullets_in_flight(), 2);
}

TEST_F(BatTest, LostBallFallAndReturn) {
    start_lost_ball();
    EXPECT_EQ(play.bat.lost_fade, 0);
    EXPECT_EQ(play.fade_active, 1);
    EXPECT_EQ(sounds_of(sound_bat_fall), 1);
    int ticks = 0;
    while (play.bat.lost_fade <= 254 && ticks < 1000) {
        step_bat_look();
        step_bat_fall();
        ticks++;
    }
    EXPECT_EQ(ticks, 254);
    EXPECT_GT(play.bat.y, 448 << 16);
    reset_bat_after_loss();
    EXPECT_EQ(play.bat.in_play, 0);
    play.sticky_mode = 0;
    ticks = 0;
    while (play.bat.in_play == 0 && ticks < 1000) {
        step_bat_return();
        ticks++;
    }
    EXPECT_LT(ticks, 300);
    EXPECT_EQ(play.bat.y, 448 << 16); // back at rest
    EXPECT_EQ(play.bat.lost_fade, -1);
    EXPECT_EQ(play.sticky_mode, 2);
    EXPECT_EQ(play.balls_in_play, 1);
    EXPECT_EQ(play.bat.stuck_ball, 0);
}

TEST_F(BatTest, StickyBatHoldsOneBallAndBouncesTheNext) {
    play.sticky_mode = 1;
    const int y = (play.bat.y >> 16) - ball_pic_h[0] - 1;
    const int first = ball_at(play.bat.x + 20, y, 0, 0x10000);
    const int second = ball_at(play.bat.x + 40, y, 0, 0x10000);
    update_balls();
    EXPECT_EQ(play.bat.stuck_ball, first);
    EXPECT_EQ(play.balls[first].y >> 16, (play.bat.y >> 16) - ball_pic_h[0] + 1);
    EXPECT_LT(play.balls[second].dy, 0);
    EXPECT_EQ(sounds_of(sound_bat_sticky), 1);
}

} // namespace
