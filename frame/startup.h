// Start-up flags and the one shutdown path every exit of the program passes through.
#pragma once

// Set by game initialisation and never changed afterwards: 1 turns the developer keys off and
// reads settings files only in their scrambled form; show_stats 1 prints the loop statistics.
extern int release_build;
extern int show_stats;
// 1 from the SAF editor's first start on: saving mode 7 then writes a board file, and the
// brick build from materials fills the brick grid.
extern int editor_mode;

// Sets the start-up flags: a developer build has release_build 0.
void set_startup_flags();

// Releases every tracked resource, writes config.ini, logs "Goodbye. :)", closes the log and
// ends the process with status 0.
[[noreturn]] void shutdown();

// Called by shutdown before it ends the process (tests use it to stay alive); none by default.
void set_shutdown_exit(void (*exit_fn)(int status));
