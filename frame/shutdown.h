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

// The ways the desktop ends the game. A termination signal (the session ending, kill, Ctrl+C,
// a closed terminal) becomes the quit of the window's close button, and the game leaves through
// shutdown; a second one ends it at once. A lost display connection logs "Display connection
// lost.", writes config.ini once the game's display has opened, and ends the process with
// status 1. Call once, right after the game library has started.
void watch_process_end();
// 1 once a termination signal has come, and then calls quit_hook, each time, so that a game
// state set since cannot hide it. The stopwatch's waits call it: every loop that sleeps sees
// the quit at its next test of game_state, as it sees the close button's.
int check_quit_signal();
// What a quit from the desktop (a termination signal, the window's close button) does: sets the
// game's state to quit. Handed in by the game's progress record when the program starts.
extern void (*quit_hook)();

// Called by shutdown before it ends the process (tests use it to stay alive); none by default.
void set_shutdown_exit(void (*exit_fn)(int status));
