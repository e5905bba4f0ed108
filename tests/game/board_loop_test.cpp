// The logic tick and the frame: the last-brick rain, the anti-stall change, losing lives until
// the game ends, the timed powerups, the bonus timers and the end of a board.
#include <allegro.h>

#include "boards/packs.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "game/main_cycle.h"
#include "tests/play/play_fixture.h"

namespace {

// A stopwatch that moves on by 1/480 s at every read, so the loop and the waits of the
// game-over screen run without waiting.
int64_t fake_now = 0;
int64_t fake_clock() {
    fake_now += timer_freq / 480;
    return fake_now;
}

class LoopTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        timer_init();
        timer_set_clock(fake_clock);
        progress.board_number = 1;
        progress.pack_num_boards = 10;
        // Two bricks far from the bat keep the board from being finished.
        put(0, 0, BRICK_INDEST);
        put(18, 0, BRICK_NORMAL);
        put(17, 0, BRICK_NORMAL);
    }

    void TearDown() override {
        timer_set_clock(nullptr);
        PlayTest::TearDown();
    }

    // A ball below the bat, about to leave the playfield.
    static void drop_a_ball() {
        play.bat.stuck_ball = -1;
        play.sticky_mode = 0;
        ball_at(300, 476, 0, 0x60000);
    }

    // Runs logic ticks until the bat is back with a new ball, or the game is over.
    static int run_until_bat_returns() {
        int ticks = 0;
        do {
            logic_tick();
            ticks++;
        } while ((play.bat.lost_fade != -1 || play.bat.in_play == 0) && progress.leave_board_loop == 0 && ticks < 2000);
        return ticks;
    }
};

TEST_F(LoopTest, RainOfNineteenDropsAfterFiveThousandTicksWithOneBrick) {
    brick_cell(17, 0).type = BRICK_BACK;
    play.grid.bricks_left = count_bricks(play.grid);
    ASSERT_EQ(play.grid.bricks_left, 1);
    play.sticky_mode = 2;
    play.bat.stuck_ball = serve_ball(); // the ball waits on the bat all along
    for (int t = 0; t < 5000; t++) {
        logic_tick();
    }
    EXPECT_EQ(bullets_in_flight(), 0);
    EXPECT_EQ(play.last_brick_ticks, 5000);
    logic_tick();
    EXPECT_EQ(bullets_in_flight(), 19);
    EXPECT_EQ(play.last_brick_ticks, 0);
    EXPECT_EQ(sounds_of(sound_rain), 1);
    for (int i = 0; i < 19; i++) {
        const Bullet &b = play.bullets[i];
        EXPECT_EQ(b.kind, BULLET_RAIN);
        EXPECT_EQ(b.y, 0);
        // Centred on its column.
        const int centre = (b.x >> 16) + bullet_pic_w[BULLET_RAIN] / 2;
        EXPECT_EQ(brick_column(centre), i);
        EXPECT_GE(b.dy, 0x19FFF * 640 / 1024);
    }
}

TEST_F(LoopTest, StalledBricksTurnNormalAfterTenThousandTicks) {
    put(5, 5, BRICK_INDEST);
    put(6, 5, BRICK_RIGHT);
    play.ticks_since_hit = 10000;
    draw_frame();
    EXPECT_EQ(brick_cell(5, 5).type, BRICK_INDEST);
    logic_tick();
    EXPECT_EQ(play.ticks_since_hit, 10001);
    draw_frame();
    EXPECT_EQ(brick_cell(5, 5).type, BRICK_NORMAL);
    EXPECT_EQ(brick_cell(6, 5).type, BRICK_NORMAL);
    EXPECT_EQ(brick_cell(0, 0).type, BRICK_NORMAL);
}

TEST_F(LoopTest, SpareBatsByDifficultyAndTheLossThatEndsTheGame) {
    struct Case {
        int difficulty;
        int spare;
        int losses;
    } cases[] = {{DIFFICULTY_FRIENDLY, 3, 4}, {DIFFICULTY_NORMAL, 2, 3}, {DIFFICULTY_HARD, 2, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difficulty);
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        // What the last game left behind; the title's choice starts a new one.
        progress.spare_bats = -1;
        progress.score = 4321;
        progress.quit_requested = 1;
        progress.leave_board_loop = 1;
        start_new_game();
        EXPECT_EQ(progress.spare_bats, c.spare);
        EXPECT_EQ(progress.score, 0);
        EXPECT_EQ(progress.quit_requested, 0);
        EXPECT_EQ(progress.leave_board_loop, 0);
        progress.game_state = GAME_PLAYING;
        play.bat.lost_fade = -1;
        play.bat.in_play = 1;
        play.bat.y = 448 << 16;
        play.bat.vspeed = 0;
        int losses = 0;
        while (progress.leave_board_loop == 0 && losses < 10) {
            clear_balls();
            drop_a_ball();
            run_until_bat_returns();
            losses++;
            if (progress.leave_board_loop == 0) {
                EXPECT_EQ(play.balls_in_play, 1); // served on the returned bat
                EXPECT_EQ(play.bat.stuck_ball, 0);
                EXPECT_EQ(play.sticky_mode, 2);
            }
        }
        EXPECT_EQ(losses, c.losses);
        EXPECT_EQ(progress.game_state, GAME_TITLE);
        EXPECT_EQ(progress.spare_bats, -1);
    }
}

TEST_F(LoopTest, LosingALifeClearsThePlayfieldAndResetsTheBat) {
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_FRIENDLY);
    new_game_progress();
    new_game_status();
    play.fireball_on = 1;
    play.bat.units_target = play.bat.units_now = 300;
    spawn_bullet(300 << 16, 200 << 16, 0, -0x10000, 0);
    spawn_particle(300 << 16, 200 << 16, 0, 0, 0, 1, 0);
    drop_a_ball();
    int ticks = 0;
    while (play.bat.in_play == 1 && ticks < 1000) {
        logic_tick();
        ticks++;
    }
    EXPECT_EQ(ticks, 254); // the look tick starts at 1 and the bat is reset when it reaches 255
    EXPECT_EQ(progress.spare_bats, 2);
    EXPECT_EQ(bullets_in_flight(), 0);
    EXPECT_EQ(particles_alive(), 0);
    EXPECT_EQ(play.fireball_on, 0);
    EXPECT_EQ(play.bat_size_step, 3);
    // FRIENDLY's bat comes back one step wider than normal.
    EXPECT_EQ(play.bat.units_now, 128 + BAT_WIDTH_STEP);
}

TEST_F(LoopTest, TimedPowerupsEndOnlyOnHard) {
    for (int d : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
        SCOPED_TRACE(d);
        set_option_value(OPT_DIFFICULTY, d);
        play.fireball_on = 1;
        play.fireball_timer = 1500;
        play.lasers_on = 1;
        play.lasers_timer = 1500;
        play.slow_bat_on = 1;
        play.slow_bat_timer = 100;
        const int i = ball_at(300, 200, 0, 0);
        play.balls[i].ball_look = BALL_LOOK_FIRE;
        play.bat.stuck_ball = i; // kept still
        for (int t = 0; t < 1501; t++) {
            logic_tick();
            if (t == 1499) {
                EXPECT_EQ(play.fireball_on, 1);
            }
        }
        EXPECT_EQ(play.slow_bat_on, 0);
        EXPECT_EQ(play.fireball_on, d == DIFFICULTY_HARD ? 0 : 1);
        EXPECT_EQ(play.lasers_on, d == DIFFICULTY_HARD ? 0 : 1);
        EXPECT_EQ(play.balls[i].ball_look, d == DIFFICULTY_HARD ? BALL_LOOK_NORMAL : BALL_LOOK_FIRE);
        clear_balls();
    }
}

TEST_F(LoopTest, BonusTimersCountAndClearTheMessage) {
    play.crystal_bonus_timer = 500;
    int points = 0;
    for (int t = 0; t < 600; t++) {
        const int before = sounds_of(sound_points);
        logic_tick();
        points += sounds_of(sound_points) - before;
    }
    EXPECT_EQ(play.crystal_bonus_timer, 0);
    EXPECT_EQ(points, 5); // at 500, 400, 300, 200 and 100
}

TEST_F(LoopTest, FinishedBoardFadesForTwoHundredFiftyFiveTicksThenEnds) {
    clear_brick_grid(play.grid);
    play.grid.bricks_left = count_bricks(play.grid);
    progress.board_complete = 0;
    logic_tick();
    EXPECT_EQ(progress.board_complete, 1);
    EXPECT_EQ(progress.board_number, 2);
    EXPECT_EQ(play.fade_active, 1);
    int ticks = 1;
    while (progress.leave_board_loop == 0 && ticks < 1000) {
        logic_tick();
        ticks++;
    }
    EXPECT_EQ(ticks, 256);
    EXPECT_EQ(play.fade_step, 255);
    // The frame is skipped once the loop is to end.
    board_loop_end();
    EXPECT_EQ(progress.board_complete, 0);
    EXPECT_EQ(progress.leave_board_loop, 0);
}

TEST_F(LoopTest, BoardLoopPlaysOnUntilTheFinishedBoardHasFaded) {
    timer_init();
    timer_set_clock(fake_clock);
    clear_brick_grid(play.grid);
    progress.board_number = 1;
    progress.pack_num_boards = 3;
    int passes = 0;
    int logic_ticks_seen = 0;
    board_loop_setup();
    EXPECT_EQ(play.max_ball_speed, 0x37FFF * 640 / 1280);
    EXPECT_EQ(render_mode, 1);
    EXPECT_EQ(script().mouse_x, 320); // the pointer starts at the top middle
    EXPECT_EQ(script().mouse_y, 0);
    while (board_loop_pass() && passes < 10000) {
        passes++;
        logic_ticks_seen = play.fade_step;
    }
    board_loop_end();
    timer_set_clock(nullptr);
    EXPECT_LT(passes, 10000);
    EXPECT_EQ(logic_ticks_seen, 255);
    EXPECT_EQ(progress.board_number, 2);
    EXPECT_EQ(progress.board_complete, 0);
    EXPECT_EQ(progress.leave_board_loop, 0);
    EXPECT_EQ(progress.game_state, GAME_PLAYING);
    EXPECT_GT(frames_this_second, 0);
    EXPECT_EQ(bat_drawing.x, -1);
}

// A stopwatch moved by hand.
int64_t hand_now = 0;
int64_t hand_clock() {
    return hand_now;
}

TEST_F(LoopTest, APassThatFellBehindRunsAtMostSixTicks) {
    timer_init();
    timer_set_clock(hand_clock);
    hand_now = 1000 * timer_freq;
    board_loop_setup();
    // The end-of-board fade counts the logic ticks: one step each.
    play.fade_active = 1;
    play.fade_step = 0;
    const int64_t tick = (timer_freq + 239) / 240;
    hand_now += 20 * tick; // twenty ticks behind: six run, fourteen are dropped
    board_loop_pass();
    EXPECT_EQ(play.fade_step, 6);
    hand_now += 5 * tick;
    board_loop_pass();
    EXPECT_EQ(play.fade_step, 11);
    hand_now += tick / 2; // half a tick: no logic
    board_loop_pass();
    EXPECT_EQ(play.fade_step, 11);
    timer_set_clock(nullptr);
}

// At 1280 wide the limits are 0x1FFFF, 0x37FFF and 0x4FFFF; other widths scale them by W / 1280.
TEST_F(LoopTest, BoardStartSetsTheMaximumBallSpeedForTheDifficultyAndWidth) {
    struct Case {
        int w;
        int difficulty;
        int32_t speed;
    } cases[] = {
        {1280, DIFFICULTY_FRIENDLY, 0x1FFFF}, {1280, DIFFICULTY_NORMAL, 0x37FFF}, {1280, DIFFICULTY_HARD, 0x4FFFF},
        {640, DIFFICULTY_FRIENDLY, 65535},    {640, DIFFICULTY_NORMAL, 114687},   {640, DIFFICULTY_HARD, 163839},
        {800, DIFFICULTY_HARD, 204799},       {1024, DIFFICULTY_NORMAL, 183500},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " wide, difficulty " << c.difficulty);
        screen_w = c.w;
        set_option_value(OPT_DIFFICULTY, c.difficulty);
        play.max_ball_speed = 0;
        board_loop_setup();
        EXPECT_EQ(play.max_ball_speed, c.speed);
    }
}

TEST_F(LoopTest, LastBoardOfThePackCompletesIt) {
    clear_brick_grid(play.grid);
    play.grid.bricks_left = 0;
    progress.board_number = 3;
    progress.pack_num_boards = 3;
    logic_tick();
    EXPECT_EQ(progress.game_state, GAME_PACK_COMPLETED);
    EXPECT_EQ(progress.board_number, -1);
}

} // namespace
