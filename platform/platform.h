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

// Where the game's files live, decided once at start-up. The data folder is data_dir when given,
// else the executable's folder when it holds the game's data (a build folder, a portable copy),
// else the installed data folder found from the executable (../share/games/pellavine). The
// player's files are kept in the data folder itself while it is writable and not the installed
// one; otherwise in the player's folders below (created on first use, mode 0700). Changes the
// working folder to the data folder. Returns 0 when the data folder does not exist.
int platform_setup_folders(const char *data_dir);
// Back to using every path as given (tools and tests that set the folders up).
void platform_clear_folders();

// The player's folders: config.ini in the first, log.txt in the last, everything else the game
// keeps (scores, saves, added board packs, snapshots) in the second.
enum { PLAYER_CONFIG, PLAYER_DATA, PLAYER_STATE, PLAYER_FOLDERS };
// $XDG_CONFIG_HOME/pellavine, $XDG_DATA_HOME/pellavine or $XDG_STATE_HOME/pellavine; a variable
// that is unset, empty or not absolute stands for ~/.config, ~/.local/share or ~/.local/state.
// Returns 0 when there is no home folder to put it in.
int platform_xdg_folder(int which, char *out, size_t size);
// True for a folder the game may keep files in: one it may write to and that has at least one
// write permission (a folder made read-only counts as such for root too).
int platform_folder_is_writable(const char *dir);

const char *platform_data_folder();            // absolute; "" before platform_setup_folders
const char *platform_player_folder(int which); // the data folder while the player's files are there
int platform_player_is_data();

// A path the game reads: relative paths are looked for in the player's folder first, then in
// the data folder, each time as given and, when that does not exist, one component at a time
// without regard to letter case (data made on a case-insensitive system). Writes the path to
// open into out and returns 1 when a file or folder was found, else writes the data folder's
// path as given and returns 0.
int platform_resolve_path(const char *path, char *out, size_t size);
// The letter-case fallback alone, for a path as it stands (relative to the working folder).
int platform_case_path(const char *path, char *out, size_t size);
// A path the game writes: relative paths go to the player's folder, whose missing folders are
// made. Returns 0 when a folder could not be made (out still names the file).
int platform_write_path(const char *path, char *out, size_t size);

// fopen through platform_resolve_path for reading modes, platform_write_path for the others.
FILE *platform_fopen(const char *path, const char *mode);
