// config.ini: the display settings, the option values and the sound keys.
#pragma once

#include <cstdint>

constexpr const char *CONFIG_FILE = "config.ini";

// Display settings read at start-up and written at shutdown.
extern int32_t cfg_screen_size; // 1 to 5, default 3
extern int32_t cfg_window;      // 0 full screen, other values windowed

// Makes config.ini the library's current configuration again (a board pack's settings file
// replaces it while the pack is read or played).
void config_make_current();

// Reads SCREEN/SIZE and SCREEN/WINDOW into cfg_screen_size and cfg_window.
void read_display_settings();

// Reads all fifty OSCREEN_s/OPTION_o values into the option table.
void options_read();

// The same two reads from whatever configuration is current.
void read_display_settings_current();
void options_read_current();

// Writes all fifty option values and the display settings to config.ini, keeping every other
// line of the old file. The file is written whole or not at all (write_file_whole): a full disk
// or a crash leaves the old file as it was. Returns 1 when config.ini was replaced.
int options_write();
