// Entry points of modules that are still to come. Each stays empty until its module exists;
// the module then takes its entry point out of this file.
#pragma once

// Screen-mode selector: runs the selector; it may change cfg_screen_size and cfg_window.
void run_mode_selector();
// Intro logo: loads its picture; shows it (its last action resets the stopwatch).
void load_intro_logo();
void show_intro_logo();
// Title screen: lets the player choose a pack or leave (sets quit_requested).
void title_screen();
