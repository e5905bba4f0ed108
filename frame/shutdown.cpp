// The start-up flags, the one shutdown path, and the ends the desktop gives the game: termination
// signals and a lost display.
#include "frame/shutdown.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

#include "frame/config.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "platform/platform.h"

#ifdef PELLAVINE_DEVELOPER
int release_build = 0;
#else
int release_build = 1;
#endif
int show_stats = 0;
int editor_mode = 0;

static void (*shutdown_exit)(int) = nullptr;
void (*quit_hook)() = nullptr;

void set_shutdown_exit(void (*exit_fn)(int status)) {
    shutdown_exit = exit_fn;
}

void set_startup_flags() {
#ifdef PELLAVINE_DEVELOPER
    release_build = 0;
#else
    release_build = 1;
#endif
    show_stats = 0;
    editor_mode = 0;
}

// How far the end of the process has come: shutdown and a lost display each end it, possibly
// at the same time on two threads, and only the first may write the files.
enum ProcessEnd { END_NONE = 0, END_STARTED = 1, END_FILES_WRITTEN = 2 };
static std::atomic<int> process_end{END_NONE};

// The other end of the process is writing config.ini and the log: wait for it to finish, then
// end here with that end's status, in case the thread doing it is held by the display library.
[[noreturn]] static void let_the_other_end_finish(int its_status) {
    for (int i = 0; i < 300 && process_end.load() != END_FILES_WRITTEN; i++) {
        platform_sleep_ms(10);
    }
    _exit(process_end.load() == END_FILES_WRITTEN ? its_status : 1);
}

void shutdown() {
    int none = END_NONE;
    if (!process_end.compare_exchange_strong(none, END_STARTED)) {
        let_the_other_end_finish(1);
    }
    display_release();
    rm_destroy_all();
    options_write();
    log_line("Goodbye. :)");
    log_close();
    process_end = END_FILES_WRITTEN;
    if (shutdown_exit) {
        shutdown_exit(0);
    }
    exit(0);
}

int check_quit_signal() {
    if (platform_quit_signal() == 0) {
        return 0;
    }
    if (quit_hook) {
        quit_hook();
    }
    return 1;
}

// Nothing can be drawn any more, so nothing is: the settings are kept as at any other end. Runs
// on whichever thread met the broken connection; the library's own exit routine would talk to
// the server that is gone, so the process ends without it.
[[noreturn]] static void lost_display() {
    if (process_end.load() == END_FILES_WRITTEN) {
        // Shutdown had finished; the library's exit routine met the lost connection.
        _exit(0);
    }
    int none = END_NONE;
    if (!process_end.compare_exchange_strong(none, END_STARTED)) {
        let_the_other_end_finish(0);
    }
    static const char LOST[] = "Display connection lost.";
    log_line("%s", LOST);
    if (log_file != stderr) {
        fprintf(stderr, "%s\n", LOST);
    }
    // Before the game's display opened, the mode selector's rule holds: config.ini stays as it was.
    if (screen_image) {
        options_write();
    }
    log_close();
    process_end = END_FILES_WRITTEN;
    _exit(1);
}

// A request the server refused: logged, a few times at most, and the game goes on.
static constexpr int DISPLAY_ERRORS_LOGGED = 10;

static void display_error(const char *text) {
    static std::atomic<int> seen{0};
    if (seen.fetch_add(1) < DISPLAY_ERRORS_LOGGED) {
        log_line("Display error: %s", text);
    }
}

void watch_process_end() {
    platform_catch_quit_signals();
    platform_watch_display(lost_display, display_error);
}
