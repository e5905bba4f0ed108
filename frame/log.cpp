// log.txt: rewritten at every start, flushed after every line so it survives a crash.
#include "frame/log.h"

#include <cstdarg>

#include "frame/shutdown.h"
#include "platform/platform.h"

// Formats printf-style lines into one stream, log_file, and flushes after each. log_open comes
// first: before it, and again after log_close, the stream is null and write_line drops the line
// with -1. When the stream is standard error, log_close leaves it open and log_fatal does not
// print there twice. log_error pauses and returns to its caller, whereas log_fatal ends in
// shutdown.
FILE *log_file = nullptr;
int verbose_log = 0;

const char *const GAME_AUTHOR = "The Pellavine Team";

static const char VERSION_TEXT[] = "VERSION 1.1";
static const char RELEASE_DATE[] = "08.09.04";

int log_open(const char *path) {
    log_file = platform_fopen(path, "w");
    if (!log_file) {
        // A read-only folder: the player starting the game from a terminal still sees the lines.
        log_file = stderr;
        return -1;
    }
    return 0;
}

static int write_line(const char *format, va_list args, bool newline) {
    if (!log_file) {
        return -1;
    }
    int n = vfprintf(log_file, format, args);
    if (newline) {
        fputc('\n', log_file);
    }
    fflush(log_file);
    // The count is vfprintf's own and leaves out the added newline: "abc" gives 3.
    return n;
}

int log_line(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = write_line(format, args, true);
    va_end(args);
    return n;
}

int log_text(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = write_line(format, args, false);
    va_end(args);
    return n;
}

int log_verbose(const char *format, ...) {
    if (!verbose_log) {
        return 0;
    }
    va_list args;
    va_start(args, format);
    int n = write_line(format, args, true);
    va_end(args);
    return n;
}

int log_error(const char *format, ...) {
    va_list args;
    va_start(args, format);
    int n = write_line(format, args, true);
    va_end(args);
    log_line("--controlled exit due to error--");
    platform_sleep_ms(700);
    return n;
}

void log_fatal(const char *format, ...) {
    va_list args;
    va_start(args, format);
    write_line(format, args, true);
    va_end(args);
    // The game ends with status 0 as after a quit; standard error says why.
    if (log_file != stderr) {
        // The first pass used up args, so the list is started again before a second reading. If no
        // log is open, this is the only place the line appears.
        va_start(args, format);
        vfprintf(stderr, format, args);
        va_end(args);
        fputc('\n', stderr);
    }
    shutdown();
}

void log_close() {
    if (log_file) {
        fflush(log_file);
        if (log_file != stderr) {
            fclose(log_file);
        }
        // With the pointer null, a second close does nothing and later lines are dropped instead
        // of reaching a closed stream.
        log_file = nullptr;
    }
}

void log_banner() {
    log_line("Pellavine");
    log_line("----------------------------");
    log_line("Version : %s, Started : %s", VERSION_TEXT, RELEASE_DATE);
    log_line("Author : %s", GAME_AUTHOR);
    log_line("----------------------------");
    log_line("%s", "");
}
