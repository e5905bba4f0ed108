// Empty entry points of modules still to come; see pending.h.
#include "game/pending.h"

#include "boards/packs.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "play/play.h"

// ---------------------------------------------------------------------------------------------
// In-game screens.
int32_t skip_save_screen = 0;
void pause_screen() {}
void game_over_screen() {}
void save_point_screen() {}

// Front end and editor.
void highscore_entry() {}
void pack_completed_screen() {}
