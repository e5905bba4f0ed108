// The board loop with REDUCED COMPUTER POWER ON sleeps between ticks, and still runs every tick
// and draws every frame at the same stopwatch moment as the spinning loop of OFF, through the
// catch-up cap, the dropped fractions and the end of the board.
#include <allegro.h>
#include <algorithm>
#include <vector>

#include "boards/packs.h"
#include "frame/timer.h"
#include "tests/play/play_fixture.h"

namespace {

// The stopwatch counts 9600 per second here, so a tick is 40 counts and every moment is whole.
constexpr int64_t COUNTS_PER_SECOND = 9600;
constexpr int64_t TICK = COUNTS_PER_SECOND / 240;

int64_t fake_now = 0;
int sleeps = 0;

int64_t fake_clock() {
    return fake_now;
}

void fake_sleep(int64_t moment) {
    sleeps++;
    if (moment > fake_now) {
        fake_now = moment;
    }
}

struct Moment {
    int64_t at;
    int32_t ticks;
    int32_t frames;
    bool operator==(const Moment &o) const { return at == o.at && ticks == o.ticks && frames == o.frames; }
};

void PrintTo(const Moment &m, std::ostream *out) {
    *out << "{at " << m.at << ", ticks " << m.ticks << ", frames " << m.frames << "}";
}

struct PlayRun {
    std::vector<Moment> moments;
    int passes = 0;
    int sleeps = 0;
};

class BoardLoopWaitTest : public PlayTest {
  protected:
    void TearDown() override {
        timer_set_sleeper(nullptr);
        timer_set_clock(nullptr);
        PlayTest::TearDown();
    }

    // Plays a board on the fake clock: every pass costs one count, and a few frames cost more (a
    // slow frame, then a stall of twenty ticks); after 200 ticks the last brick goes and the board
    // fades out and ends.
    PlayRun play(int reduced_power) {
        setup_playfield(640, 480, DIFFICULTY_NORMAL);
        set_option_value(OPT_REDUCED_POWER, reduced_power);
        put(0, 0, BRICK_NORMAL);
        progress.board_number = 1;
        progress.pack_num_boards = 3;
        timer_set_clock(fake_clock);
        timer_set_sleeper(fake_sleep);
        timer_init();
        timer_freq = COUNTS_PER_SECOND;
        fake_now = 1000;
        sleeps = 0;
        PlayRun run;
        board_loop_setup();
        int32_t ticks = ::play.ticks_since_hit;
        int32_t frames = frames_this_second;
        int slow_frame_done = 0;
        int stall_done = 0;
        int cleared = 0;
        for (;;) {
            const int going_on = board_loop_pass();
            run.passes++;
            if (::play.ticks_since_hit != ticks || frames_this_second != frames) {
                ticks = ::play.ticks_since_hit;
                frames = frames_this_second;
                run.moments.push_back({fake_now, ticks, frames});
            }
            if (!going_on || run.passes > 100000) {
                break;
            }
            fake_now += 1;
            if (frames == 20 && !slow_frame_done) {
                fake_now += TICK + 17; // one tick and a fraction that is dropped
                slow_frame_done = 1;
            }
            if (frames == 40 && !stall_done) {
                fake_now += 20 * TICK + 13; // six ticks run, fourteen dropped
                stall_done = 1;
            }
            if (ticks >= 200 && !cleared) {
                clear_brick_grid(::play.grid);
                cleared = 1;
            }
        }
        board_loop_end();
        run.sleeps = sleeps;
        return run;
    }
};

TEST_F(BoardLoopWaitTest, SleepingRunsTheSameTicksAndFramesAtTheSameMomentsAsSpinning) {
    const PlayRun spinning = play(CHOICE_OFF);
    const PlayRun sleeping = play(CHOICE_ON);

    // The spinning loop itself: a batch of one tick every 40 counts, six after the stall, and the
    // board's 255 fade ticks after the tick that found no brick.
    ASSERT_GT(spinning.moments.size(), 400u);
    EXPECT_EQ(spinning.sleeps, 0);
    int six_tick_batches = 0;
    for (size_t i = 1; i < spinning.moments.size(); i++) {
        const int32_t batch = spinning.moments[i].ticks - spinning.moments[i - 1].ticks;
        six_tick_batches += batch == 6;
        EXPECT_TRUE(batch == 1 || batch == 6) << i;
        EXPECT_EQ(spinning.moments[i].frames, spinning.moments[i - 1].frames + 1) << i;
    }
    EXPECT_EQ(six_tick_batches, 1);
    EXPECT_EQ(progress.board_number, 2);

    // The first moment where the two differ, if any.
    const size_t n = std::min(sleeping.moments.size(), spinning.moments.size());
    size_t same = 0;
    while (same < n && sleeping.moments[same] == spinning.moments[same]) {
        same++;
    }
    EXPECT_EQ(sleeping.moments.size(), spinning.moments.size());
    if (same < n) {
        ADD_FAILURE() << "moment " << same << ": sleeping " << testing::PrintToString(sleeping.moments[same])
                      << ", spinning " << testing::PrintToString(spinning.moments[same]);
    }
    // One pass per batch, each after one sleep, where the spinning loop made forty.
    EXPECT_LT(sleeping.passes * 10, spinning.passes);
    EXPECT_GT(sleeping.sleeps, 400);
}

TEST_F(BoardLoopWaitTest, BricksAreCountedBeforeEachBatchNotInEveryPass) {
    // A brick that appears between batches is counted by the next batch, which then plays on.
    set_option_value(OPT_REDUCED_POWER, CHOICE_OFF); // passes that find no tick due
    timer_set_clock(fake_clock);
    timer_set_sleeper(fake_sleep);
    timer_init();
    timer_freq = COUNTS_PER_SECOND;
    fake_now = 0;
    board_loop_setup();
    clear_brick_grid(::play.grid);
    brick_cell(4, 4).type = BRICK_NORMAL; // ::play.grid.bricks_left still says 3
    ::play.grid.bricks_left = 0;
    board_loop_pass(); // too early for a tick: no count, nothing ends
    EXPECT_EQ(::play.grid.bricks_left, 0);
    fake_now += TICK;
    board_loop_pass();
    EXPECT_EQ(::play.grid.bricks_left, 1);
    EXPECT_EQ(progress.board_complete, 0);
    brick_cell(4, 4).type = BRICK_BACK;
    fake_now += TICK;
    board_loop_pass();
    EXPECT_EQ(::play.grid.bricks_left, 0);
    EXPECT_EQ(progress.board_complete, 1);
    board_loop_end();
}

} // namespace
