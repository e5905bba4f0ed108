// Empty entry points of modules still to come; see pending.h.
#include "game/pending.h"

#include "frame/game_state.h"
#include "frame/timer.h"

void run_mode_selector() {}
void load_intro_logo() {}
void show_intro_logo() {
    timer_reset();
}
// Until the title screen exists, a start-up ends in an orderly shutdown.
void title_screen() {
    quit_requested = 1;
}
