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
// How the waits below sleep on a replaced clock: the function is given the clock value to sleep
// until and should move the clock there. Without one (nullptr) the waits return at once on a
// replaced clock, and the loops test it as often as they like. The real counter is always slept on.
void timer_set_sleeper(void (*sleep_until)(int64_t moment));

// Fixed-rate step: when at least 1/240 s has passed since the last reset, runs the logic step
// min(ticks, cap) times, resets the stopwatch and returns the number run (at least 1);
// otherwise runs nothing and returns 0. The caller draws a frame when it returns above 0.
int fixed_rate_step(int cap, void (*logic_step)(void *), void *context);

// Waiting. Every loop that tests the stopwatch sleeps here first instead of spinning on the test:
// timer_wait(rate, n) sleeps until the first moment at which timer_ticks(rate) >= n, so that the
// test that follows passes at once; when that moment has passed it returns at once. It does not
// reset the stopwatch. Every wait turns a termination signal into the quit state
// (check_quit_signal); once one has come, or when one comes during the sleep, no wait lasts
// longer than the next logic tick.
void timer_wait(int32_t rate, int32_t ticks);
// Sleeps until fixed_rate_step would run its first tick.
void fixed_rate_wait();
// Sleeps for `ticks` ticks of `rate` from now, whatever the stopwatch holds: the pause between
// the frames of loops that wait for the player rather than for the stopwatch.
void timer_sleep(int32_t rate, int32_t ticks);
// Waits until `ticks` ticks at rate 240 have passed since the stopwatch's last reset.
void timer_wait_ticks(int32_t ticks);
