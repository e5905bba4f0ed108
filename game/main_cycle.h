// The main cycle: title screen, the boards of a pack, and back.
#pragma once

[[noreturn]] void main_cycle();

// A new game chosen on the title screen: score and status bar reset, the spare bats for the
// difficulty, the stopwatch restarted.
void start_new_game();
// A game whose start the replay module has made current, played through the boards to its end.
void play_recorded_game();
