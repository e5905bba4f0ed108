// Stopwatch and fixed-rate step on a hand-moved clock; the interrupt counters on the real timer.
#include <allegro.h>
#include <gtest/gtest.h>

#include "frame/timer.h"
#include "platform/platform.h"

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

TEST(InterruptCounters, CountAt240And60PerSecondFromZero) {
    // The real counter and the library's timer thread (which needs the library's own system
    // driver, so the X screen the suite runs on): the counts follow real time, so the rates
    // hold on a busy machine too, only the wait gets longer.
    ASSERT_EQ(allegro_init(), 0) << allegro_error;
    ASSERT_EQ(install_timer(), 0);
    ticks_240hz = ticks_60hz = 77;
    timer_install_interrupts();
    EXPECT_EQ(timer_has_counter, 1);
    const int64_t start = platform_counter_now();
    EXPECT_LT(ticks_60hz, 77); // zeroed before the handlers were installed
    while (ticks_60hz < 30 && platform_counter_now() - start < 10 * SECOND) {
        platform_sleep_ms(5);
    }
    const int32_t fast = ticks_240hz, slow = ticks_60hz;
    const double seconds = double(platform_counter_now() - start) / SECOND;
    remove_timer();
    ASSERT_GE(slow, 30);
    // Four 240 Hz ticks to every 60 Hz tick, and the 60 Hz one at its rate.
    EXPECT_NEAR(double(fast) / slow, 4.0, 0.25) << fast << " / " << slow;
    EXPECT_NEAR(slow / seconds, 60.0, 6.0) << slow << " in " << seconds << " s";
}

} // namespace
