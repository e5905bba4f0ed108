// Entry points of modules that are still to come. Each stays empty until its module exists;
// the module then takes its entry point out of this file.
#pragma once

// ---------------------------------------------------------------------------------------------
// Entry points that gameplay calls before their modules exist. pending.cpp builds into its own
// small library, linked after every folder, so that the lower folders can reach them meanwhile.

#include <cstdint>

// In-game screens.
extern int32_t skip_save_screen;
void pause_screen();
void game_over_screen();
void save_point_screen();

// Front end and editor.
void highscore_entry();
void pack_completed_screen();
