// The run's trace file log.txt: start-up lines, progress lines and fatal-error lines.
#pragma once

#include <cstdio>

extern FILE *log_file;
// 1 adds the progress lines; switched on from the screen-mode selector.
extern int verbose_log;

// Opens the log, truncating it; 0 on success. When it cannot be opened (-1), the lines go to
// standard error instead.
int log_open(const char *path);
int log_line(const char *format, ...) __attribute__((format(printf, 1, 2)));
int log_text(const char *format, ...) __attribute__((format(printf, 1, 2)));
int log_error(const char *format, ...) __attribute__((format(printf, 1, 2)));
void log_close();
void log_banner();

// Writes the line only when verbose_log is set.
int log_verbose(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Fatal error: writes the line (to the log and to standard error) and leaves through shutdown();
// never returns.
[[noreturn]] void log_fatal(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The author named in the log banner and on the credits.
extern const char *const GAME_AUTHOR;
