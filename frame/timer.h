// The stopwatch on the high-resolution counter, the two interrupt counters and the
// fixed-rate step that every animated loop uses.
#pragma once

#include <cstdint>

// Logic runs at 240 ticks per second; a pass of a loop runs at most 6 of them.
constexpr int LOGIC_RATE = 240;
constexpr int LOGIC_CATCH_UP_CAP = 6;
// Interrupt periods in counts of the 1 193 181 Hz reference clock.
constexpr int TIMER_240HZ_COUNTS = 4971;
constexpr int TIMER_60HZ_COUNTS = 19886;

extern int timer_has_counter;
extern int64_t timer_freq;
extern int64_t timer_start;
extern int64_t timer_now;

// Incremented by the timer thread, read and zeroed by the main thread.
extern volatile int32_t ticks_240hz;
extern volatile int32_t ticks_60hz;

void timer_init();
void timer_reset();
int32_t timer_ticks(int32_t rate);

// Zeroes both counters and installs the 240 Hz handler, initialises the stopwatch, then
// installs the 60 Hz handler, in the start-up order. Needs the library's timer module.
void timer_install_interrupts();

// A clock for tests: when set, the stopwatch reads this function instead of the counter.
void timer_set_clock(int64_t (*clock)());

// Fixed-rate step: when at least 1/240 s has passed since the last reset, runs the logic step
// min(ticks, cap) times, resets the stopwatch and returns the number run (at least 1);
// otherwise runs nothing and returns 0. The caller draws a frame when it returns above 0.
int fixed_rate_step(int cap, void (*logic_step)(void *), void *context);

// Waits, polling the stopwatch at rate 240, until `ticks` ticks have passed since its last reset.
void timer_wait_ticks(int32_t ticks);
