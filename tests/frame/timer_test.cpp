// The stopwatch and the fixed-rate step, on a clock the test moves by hand.
#include <gtest/gtest.h>

#include "frame/timer.h"

namespace {

int64_t fake_now = 0;
int64_t fake_clock() {
    return fake_now;
}
constexpr int64_t SECOND = 1000000000LL;
// The first nanosecond at which n ticks of `rate` have passed.
constexpr int64_t after(int64_t n, int64_t rate) {
    return (n * SECOND + rate - 1) / rate;
}

class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fake_now = 5 * SECOND;
        timer_set_clock(fake_clock);
        timer_init();
        timer_reset();
    }
    void TearDown() override { timer_set_clock(nullptr); }
};

void count_step(void *context) {
    ++*static_cast<int *>(context);
}

TEST_F(TimerTest, TicksCountWholeTicksSinceReset) {
    EXPECT_EQ(timer_has_counter, 1);
    EXPECT_EQ(timer_ticks(240), 0);
    fake_now += after(1, 240) - 1;
    EXPECT_EQ(timer_ticks(240), 0);
    fake_now += 1;
    EXPECT_EQ(timer_ticks(240), 1);
    // Reading does not reset.
    EXPECT_EQ(timer_ticks(240), 1);
    timer_reset();
    EXPECT_EQ(timer_ticks(240), 0);
}

TEST_F(TimerTest, StartUpPauseIsOneAndAQuarterSeconds) {
    fake_now += SECOND * 5 / 4 - 1;
    EXPECT_EQ(timer_ticks(240), 299);
    fake_now += 1;
    EXPECT_EQ(timer_ticks(240), 300);
}

TEST_F(TimerTest, LongRunsDoNotOverflow) {
    // Ten hours of nanoseconds times 960 passes 2^63 / 1000 but not 2^63.
    fake_now += 10LL * 3600 * SECOND;
    EXPECT_EQ(timer_ticks(960), 10 * 3600 * 960);
    EXPECT_EQ(timer_ticks(240), 10 * 3600 * 240);
}

TEST_F(TimerTest, FixedRateStep) {
    struct Case {
        int64_t elapsed;
        int cap;
        int runs;
    };
    const Case cases[] = {
        {after(1, 480), 6, 0},  // half a tick: nothing, no reset
        {after(1, 240), 6, 1},  // exactly one tick
        {after(20, 240), 6, 6}, // twenty behind: six run, fourteen dropped
        {after(20, 240), 4, 4}, // a loop with its own cap
        {after(7, 480), 6, 3},
    };
    for (const Case &c : cases) {
        timer_reset();
        fake_now += c.elapsed;
        int runs = 0;
        EXPECT_EQ(fixed_rate_step(c.cap, count_step, &runs), c.runs) << c.elapsed;
        EXPECT_EQ(runs, c.runs) << c.elapsed;
        if (c.runs > 0) {
            // The rest of the time was dropped with the reset.
            EXPECT_EQ(timer_ticks(240), 0);
        } else {
            EXPECT_EQ(timer_ticks(960), 2);
        }
    }
}

} // namespace
