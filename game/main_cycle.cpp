// The main cycle, which runs until the player leaves the game.
#include "game/main_cycle.h"

#include "frame/game_state.h"
#include "frame/log.h"
#include "frame/startup.h"
#include "game/pending.h"

void main_cycle() {
    for (;;) {
        game_state = GAME_TITLE;
        title_screen();
        if (quit_requested == 1 || game_state == GAME_QUIT) {
            log_line("Shutting down game..");
            shutdown();
        }
    }
}
