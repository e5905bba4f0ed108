// Stopwatch, interrupt counters and the fixed-rate catch-up step.
#include "frame/timer.h"

#include <allegro.h>

#include "platform/platform.h"

int timer_has_counter = 0;
int64_t timer_freq = 0;
int64_t timer_start = 0;
int64_t timer_now = 0;

volatile int32_t ticks_240hz = 0;
volatile int32_t ticks_60hz = 0;

static int64_t (*clock_source)() = platform_counter_now;

void timer_set_clock(int64_t (*clock)()) {
    clock_source = clock ? clock : platform_counter_now;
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

int fixed_rate_step(int cap, void (*logic_step)(void *), void *context) {
    if (timer_ticks(960) <= 3) {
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

void timer_wait_ticks(int32_t ticks) {
    while (timer_ticks(LOGIC_RATE) < ticks) {
        platform_sleep_ms(1);
    }
}
