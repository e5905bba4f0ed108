// Waiting on the stopwatch: on a hand-moved clock the waits sleep exactly to the moment the loop's
// test passes, and no longer than a tick once a termination signal came; on the real counter they
// sleep rather than spin.
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "play/progress.h"
#include "frame/timer.h"
#include "platform/platform.h"

namespace {

int64_t fake_now = 0;
std::vector<int64_t> slept_until;

int64_t fake_clock() {
    return fake_now;
}

// Sleeping moves the clock to the moment asked for, and notes it.
void fake_sleep(int64_t moment) {
    slept_until.push_back(moment);
    if (moment > fake_now) {
        fake_now = moment;
    }
}

constexpr int64_t SECOND = 1000000000LL;

class TimerWaitTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_now = 7 * SECOND + 123;
        slept_until.clear();
        timer_set_clock(fake_clock);
        timer_set_sleeper(fake_sleep);
        timer_init();
        timer_reset();
    }
    void TearDown() override {
        timer_set_sleeper(nullptr);
        timer_set_clock(nullptr);
    }
};

void count_step(void *context) {
    ++*static_cast<int *>(context);
}

TEST_F(TimerWaitTest, SleepsToTheFirstMomentTheTestPasses) {
    struct Case {
        int32_t rate;
        int32_t ticks;
        int64_t counts; // from the reset to the first moment timer_ticks(rate) >= ticks
    };
    const Case cases[] = {
        {240, 1, 4166667},          // 1/240 s, rounded up to the nanosecond
        {960, 4, 4166667},          // the fixed-rate step's own test: the same moment
        {760, 1, 1315790},          // the menu's steering clock
        {240, 300, SECOND * 5 / 4}, // the start-up pause
        {1000, 3, 3000000},         // a moment that falls on a whole nanosecond
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate * 1000 + c.ticks);
        timer_reset();
        const int64_t start = fake_now;
        slept_until.clear();
        timer_wait(c.rate, c.ticks);
        ASSERT_EQ(slept_until.size(), 1u);
        EXPECT_EQ(slept_until[0] - start, c.counts);
        EXPECT_GE(timer_ticks(c.rate), c.ticks);
        // One nanosecond earlier the test would still have failed: no oversleeping.
        fake_now -= 1;
        EXPECT_LT(timer_ticks(c.rate), c.ticks);
    }
}

TEST_F(TimerWaitTest, ALoopThatWaitsRunsItsTickInTheSamePass) {
    // After the wait the fixed-rate step runs at once, one tick at a time, on the 1/240 s grid.
    const int64_t start = fake_now;
    for (int pass = 1; pass <= 50; pass++) {
        fixed_rate_wait();
        int runs = 0;
        ASSERT_EQ(fixed_rate_step(LOGIC_CATCH_UP_CAP, count_step, &runs), 1) << pass;
        EXPECT_EQ(runs, 1);
    }
    // No time was lost beyond each tick's rounding to the nanosecond.
    EXPECT_EQ(fake_now - start, 50 * 4166667);
}

TEST_F(TimerWaitTest, AMomentAlreadyPastReturnsAtOnce) {
    fake_now += SECOND; // far behind
    timer_wait(240, 1);
    fixed_rate_wait();
    timer_wait_ticks(240);
    timer_wait(240, 0);
    EXPECT_TRUE(slept_until.empty());
    // A sleep cut short (a signal) sleeps again until the test passes.
    timer_reset();
    int64_t target = fake_now + 4166667;
    timer_set_sleeper([](int64_t moment) {
        slept_until.push_back(moment);
        fake_now += (moment - fake_now + 1) / 2; // only half the way each time
    });
    timer_wait(240, 1);
    EXPECT_GE(fake_now, target);
    EXPECT_GT(slept_until.size(), 3u);
    for (int64_t m : slept_until) {
        EXPECT_EQ(m, target);
    }
}

TEST_F(TimerWaitTest, SleepForTicksFromNowIgnoresTheStopwatch) {
    fake_now += SECOND; // the stopwatch has long passed every test
    const int64_t from = fake_now;
    timer_sleep(240, 1);
    ASSERT_EQ(slept_until.size(), 1u);
    EXPECT_EQ(slept_until[0], from + 4166667);
    timer_sleep(240, 0);
    EXPECT_EQ(slept_until.size(), 1u);
}

TEST_F(TimerWaitTest, AReplacedClockWithoutASleeperIsLeftToTheLoop) {
    // A clock moved by hand between passes: the wait must not wait for it, or it would never end.
    timer_set_sleeper(nullptr);
    timer_reset();
    timer_wait(240, 2);
    timer_sleep(240, 1);
    EXPECT_EQ(timer_ticks(240), 0);
}

// The child's way of saying which check failed.
void exit_unless(bool ok, int code) {
    if (!ok) {
        _exit(code);
    }
}

constexpr int64_t ONE_TICK = 4166667; // 1/240 s, rounded up

TEST(TimerWaitDeathTest, NoWaitOutlastsTheNextTickOnceATerminationSignalCame) {
    // In a child process, as the handlers and the caught signal last for a process.
    auto run = [] {
        fake_now = 7 * SECOND;
        timer_set_clock(fake_clock);
        timer_set_sleeper(fake_sleep);
        timer_init();
        timer_reset();
        platform_catch_quit_signals();
        // Before: the start-up pause sleeps its whole 1.25 s.
        timer_wait_ticks(300);
        exit_unless(slept_until.size() == 1 && slept_until[0] == 7 * SECOND + SECOND * 5 / 4, 2);
        raise(SIGTERM);
        // After: the start-up pause, a long sleep between frames and a wipe's tick each end by
        // the next tick, a shorter wait is not made longer, and each leaves the quit state set.
        struct Wait {
            void (*wait)();
            int64_t longest;
        };
        const Wait waits[] = {
            {[] { timer_wait_ticks(300); }, ONE_TICK},
            {[] { timer_sleep(240, 100); }, ONE_TICK},
            {[] { timer_wait(240, 1); }, ONE_TICK},
            {[] { timer_wait(1000, 2); }, 2000000},
        };
        int code = 10;
        for (const Wait &w : waits) {
            timer_reset();
            progress.game_state = GAME_PLAYING;
            slept_until.clear();
            const int64_t from = fake_now;
            w.wait();
            exit_unless(slept_until.size() == 1 && slept_until[0] - from == w.longest, code);
            exit_unless(progress.game_state == GAME_QUIT, code + 1);
            code += 2;
        }
        _exit(0);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}

double cpu_seconds() {
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

TEST(TimerWaitRealClock, SleepsInsteadOfSpinning) {
    // A quarter of a second of 1/240 s waits on the real counter: the ticks come on time, and the
    // process spends a small part of that time on the processor. A loaded machine wakes us late,
    // which only makes the waits longer; it cannot make them use more of the processor.
    timer_set_clock(nullptr);
    timer_init();
    timer_reset();
    const int64_t start = platform_counter_now();
    const double cpu_start = cpu_seconds();
    int ticks = 0;
    while (ticks < 60) {
        fixed_rate_wait();
        int runs = 0;
        ticks += fixed_rate_step(LOGIC_CATCH_UP_CAP, count_step, &runs);
        EXPECT_GE(runs, 1);
    }
    const double wall = double(platform_counter_now() - start) / SECOND;
    const double cpu = cpu_seconds() - cpu_start;
    EXPECT_GE(wall, 60.0 / 240 - 0.001);
    EXPECT_LT(cpu, wall * 0.5) << cpu << " s of processor in " << wall << " s";
}

} // namespace
