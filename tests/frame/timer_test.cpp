// Stopwatch and fixed-rate step on a hand-moved clock; the interrupt counters on the real timer.
#include <algorithm>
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
    // driver, so the X screen the suite runs on). The counts follow real time; on a busy
    // machine the timer thread may run late, so a count read at some moment may lag behind the
    // clock, but it never runs ahead of it. So every reading is checked against the clock from
    // above, and the rate is the best reading after the first second, which needs only one
    // reading that was not held up.
    ASSERT_EQ(allegro_init(), 0) << allegro_error;
    ASSERT_EQ(install_timer(), 0);
    ticks_240hz = ticks_60hz = 77;
    const int64_t start = platform_counter_now();
    timer_install_interrupts();
    EXPECT_EQ(timer_has_counter, 1);
    EXPECT_LT(ticks_60hz, 77); // zeroed before the handlers were installed
    EXPECT_LT(ticks_240hz, 77);
    // 1 193 181 / 4971 and 1 193 181 / 19886 ticks per second.
    const double fast_rate = 240.03, slow_rate = 60.0;
    double best_fast = 0, best_slow = 0;
    int readings = 0;
    for (;;) {
        platform_sleep_ms(5);
        const int32_t fast = ticks_240hz, slow = ticks_60hz;
        const double seconds = double(platform_counter_now() - start) / SECOND;
        EXPECT_LE(fast, fast_rate * seconds + 1) << "in " << seconds << " s";
        EXPECT_LE(slow, slow_rate * seconds + 1) << "in " << seconds << " s";
        if (seconds >= 1.0) {
            best_fast = std::max(best_fast, fast / seconds);
            best_slow = std::max(best_slow, slow / seconds);
            readings++;
        }
        const bool near = best_fast > fast_rate * 0.95 && best_slow > slow_rate * 0.95;
        if ((seconds >= 2.0 && near) || seconds >= 30.0) {
            break;
        }
    }
    remove_timer();
    EXPECT_GT(readings, 0);
    EXPECT_GT(best_fast, fast_rate * 0.95);
    EXPECT_GT(best_slow, slow_rate * 0.95);
}

} // namespace
