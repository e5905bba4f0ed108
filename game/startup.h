// The start-up sequence from the keyboard layout to the main cycle.
#pragma once

#include <cstdint>

#include "game/command_line.h"

// The keyboard-layout code for a language identifier, or none when the table has no row for it.
const char *keyboard_layout_code(uint16_t language_id);

// The option table with config.ini's values, LOGIC RATE set to HIGHEST whatever the file holds.
void load_options();

// The game's set-up once the keyboard layout is known: flags, log, library modules, timers,
// config, options, display, intro logo picture and sound.
void game_init();

// The whole start-up sequence, then the main cycle; never returns. The command line may give
// this run's display mode and the data folder.
[[noreturn]] void run_game(const CommandLine &cl);

// The start-up pause: the intro logo stays up at least this many ticks at rate 240.
constexpr int STARTUP_PAUSE_TICKS = 300;
