// Stopwatch, interrupt counters and the fixed-rate catch-up step.
#include "frame/timer.h"

#include <algorithm>
#include <allegro.h>

#include "frame/shutdown.h"
#include "platform/platform.h"

int timer_has_counter = 0;
int64_t timer_freq = 0;
int64_t timer_start = 0;
int64_t timer_now = 0;

volatile int32_t ticks_240hz = 0;
volatile int32_t ticks_60hz = 0;

static int64_t (*clock_source)() = platform_counter_now;
static void (*test_sleeper)(int64_t) = nullptr;

void timer_set_clock(int64_t (*clock)()) {
    clock_source = clock ? clock : platform_counter_now;
}

void timer_set_sleeper(void (*sleep_until)(int64_t moment)) {
    test_sleeper = sleep_until;
}

void timer_init() {
    timer_has_counter = platform_counter_frequency(&timer_freq);
    if (timer_has_counter) {
        timer_start = clock_source();
    }
}

void timer_reset() {
    timer_now = clock_source();
    timer_start = timer_now;
}

int32_t timer_ticks(int32_t rate) {
    timer_now = clock_source();
    if (timer_freq <= 0) {
        return 0;
    }
    int64_t elapsed = timer_now - timer_start;
    return int32_t(elapsed * int64_t(rate) / timer_freq);
}

static void tick_240hz() {
    ticks_240hz = ticks_240hz + 1;
}
END_OF_STATIC_FUNCTION(tick_240hz)

static void tick_60hz() {
    ticks_60hz = ticks_60hz + 1;
}
END_OF_STATIC_FUNCTION(tick_60hz)

void timer_install_interrupts() {
    LOCK_VARIABLE(ticks_240hz);
    LOCK_VARIABLE(ticks_60hz);
    LOCK_FUNCTION(tick_240hz);
    LOCK_FUNCTION(tick_60hz);
    ticks_240hz = 0;
    ticks_60hz = 0;
    install_int_ex(tick_240hz, TIMER_240HZ_COUNTS);
    timer_init();
    install_int_ex(tick_60hz, TIMER_60HZ_COUNTS);
}

// The fixed-rate step runs when timer_ticks(960) is above 3.
static constexpr int32_t STEP_TEST_RATE = 960;
static constexpr int32_t STEP_TEST_TICKS = 4;

int fixed_rate_step(int cap, void (*logic_step)(void *), void *context) {
    if (timer_ticks(STEP_TEST_RATE) < STEP_TEST_TICKS) {
        return 0;
    }
    int n = timer_ticks(LOGIC_RATE);
    if (n > cap) {
        n = cap;
    }
    for (int i = 0; i < n; i++) {
        logic_step(context);
    }
    timer_reset();
    return n;
}

// Counts of the clock from a moment until `ticks` ticks of `rate` have passed: the smallest d
// with d * rate / timer_freq >= ticks, as timer_ticks rounds down.
static int64_t counts_for(int32_t rate, int32_t ticks) {
    return (int64_t(ticks) * timer_freq + rate - 1) / rate;
}

// The real counter is slept on, a replaced clock through its sleeper. A replaced clock without
// one is left to the loop's own test, which then spins on it as it always did.
static int can_sleep() {
    return timer_freq > 0 && (clock_source == platform_counter_now || test_sleeper);
}

static void sleep_until(int64_t moment) {
    if (clock_source == platform_counter_now) {
        platform_sleep_until(moment);
    } else {
        test_sleeper(moment);
    }
}

// The system wakes a sleeper some tens of microseconds after the moment it asked for, and every
// microsecond a tick comes late is dropped with the stopwatch's reset: at 240 ticks a second, 42
// of them make the logic 1 % slow. So the waits for a test wake a little early and spin the rest
// of the way. The lead follows the wake-ups seen: up by 6 us after a late one, down by 3 us after
// one in time, which settles where one wake-up in three is late. It stays below 150 us, so that a
// busy machine, whose wake-ups come late anyway, does not make the game spin much.
static constexpr int64_t WAKE_LEAD_UP = 6000;
static constexpr int64_t WAKE_LEAD_DOWN = 3000;
static constexpr int64_t WAKE_LEAD_MAX = 150000;
static int64_t wake_lead = 50000;

static void sleep_until_test_passes(int64_t moment) {
    if (clock_source != platform_counter_now) {
        test_sleeper(moment);
        return;
    }
    const int64_t wake_at = moment - wake_lead;
    if (platform_counter_now() < wake_at) {
        // A signal cut the sleep short: back to the loop's test, which sleeps again if it must.
        if (!platform_sleep_until(wake_at)) {
            return;
        }
        const int64_t late = platform_counter_now() - wake_at;
        wake_lead += late > wake_lead ? WAKE_LEAD_UP : -WAKE_LEAD_DOWN;
        wake_lead = std::min(std::max(wake_lead, int64_t(0)), WAKE_LEAD_MAX);
    }
    while (platform_counter_now() < moment) {
    }
}

// Once a termination signal has come, no wait sleeps past the next logic tick: a long wait that
// nothing loops on ends, and a loop that does not watch the quit state still does not spin.
static int64_t quitting_moment(int64_t moment) {
    const int64_t next_tick = clock_source() + counts_for(LOGIC_RATE, 1);
    return moment < next_tick ? moment : next_tick;
}

void timer_wait(int32_t rate, int32_t ticks) {
    check_quit_signal();
    // Without a counter the stopwatch never moves on; its loops step without it.
    if (!can_sleep() || rate <= 0) {
        return;
    }
    const int64_t moment = timer_start + counts_for(rate, ticks);
    // A signal cuts the sleep short: a termination signal's quit is then seen within a tick,
    // and after any other the wait sleeps again, so that the test then passes at once.
    while (timer_ticks(rate) < ticks) {
        if (check_quit_signal()) {
            sleep_until(quitting_moment(moment));
            return;
        }
        sleep_until_test_passes(moment);
    }
}

void fixed_rate_wait() {
    timer_wait(STEP_TEST_RATE, STEP_TEST_TICKS);
}

void timer_sleep(int32_t rate, int32_t ticks) {
    const int quitting = check_quit_signal();
    if (!can_sleep() || rate <= 0 || ticks <= 0) {
        return;
    }
    const int64_t moment = clock_source() + counts_for(rate, ticks);
    sleep_until(quitting ? quitting_moment(moment) : moment);
}

void timer_wait_ticks(int32_t ticks) {
    timer_wait(LOGIC_RATE, ticks);
}
