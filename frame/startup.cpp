// The start-up flags and shutdown.
#include "frame/startup.h"

#include <cstdlib>

#include "frame/config.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"

#ifdef PELLAVINE_DEVELOPER
// Holds the start-up flags and ends the program: shutdown releases the display and tracked
// resources, writes the options, and closes the log last so the farewell line still reaches it.
int release_build = 0;
#else
int release_build = 1;
#endif
int show_stats = 0;
int editor_mode = 0;

static void (*shutdown_exit)(int) = nullptr;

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

void shutdown() {
    display_release();
    rm_destroy_all();
    options_write();
    log_line("Goodbye. :)");
    log_close();
    // If the hook returns, exit still ends the process.
    if (shutdown_exit) {
        shutdown_exit(0);
    }
    exit(0);
}
