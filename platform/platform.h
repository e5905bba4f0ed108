// Operating-system services the game needs, in their Linux form.
#pragma once

#include <cstdint>
#include <cstdio>

// High-resolution counter: nanoseconds of CLOCK_MONOTONIC.
// Returns 1 and the counts per second in *freq when the counter exists.
int platform_counter_frequency(int64_t *freq);
int64_t platform_counter_now();
// Processor time the calling thread has used, in nanoseconds: a measure of work that a busy
// machine does not inflate.
int64_t platform_thread_cpu_ns();

// The active input locale as a Windows language identifier (low 16 bits), taken from
// LC_ALL, LC_MESSAGES or LANG; 0 when the locale is unset or not known.
uint16_t platform_language_id();
// Same mapping for a given locale text such as "de_DE.UTF-8"; 0 when not known.
uint16_t platform_language_id_of(const char *locale);

// Full path of the running executable's folder, without a trailing slash.
// Returns 1 on success.
int platform_executable_dir(char *out, size_t size);

// Opens a web page in the user's browser (xdg-open, no shell, not waited for). The opener
// starts with the default signal dispositions, no blocked signals, none of the game's open files
// (the display connection, the log, the sound device) and a session of its own, so that what
// ends the game does not end the browser. Returns 1 when the opener was started.
int platform_open_url(const char *url);

void platform_sleep_ms(int ms);
// Sleeps until the high-resolution counter reaches counter_value and returns 1; returns at once
// (1) when it has. Returns 0 when a signal cut the sleep short.
int platform_sleep_until(int64_t counter_value);

int64_t platform_time_seconds();

// SIGTERM, SIGINT and SIGHUP: the handler only records the first one, so that the game can leave
// through its own shutdown; a second one ends the process at once (status 128 + the signal).
// A signal that reaches another thread is passed on to the calling one, so that it is that
// thread's sleep a signal cuts short. Call on the main thread after the game library has started,
// as the library installs handlers of its own for some of them.
void platform_catch_quit_signals();
// The first termination signal caught, or 0.
int platform_quit_signal();

// The X display connection: `lost` runs when the connection breaks, on whichever thread found
// out, and must end the process (it is ended with status 1 if it returns); `error` is given the
// text of a request the server refused, and the game goes on.
void platform_watch_display(void (*lost)(), void (*error)(const char *text));

// Relative data paths: tries the path as given and, when it does not exist, resolves it one
// component at a time without regard to letter case. Writes the path to open into out and
// returns 1 when a file or folder was found, else copies the path unchanged and returns 0.
int platform_resolve_path(const char *path, char *out, size_t size);

// fopen through platform_resolve_path for reading modes; writing modes open as given.
FILE *platform_fopen(const char *path, const char *mode);
