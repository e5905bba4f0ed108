// The main cycle: title screen, the boards of a pack one after another, and back.
#include "game/main_cycle.h"

#include "frame/game_state.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/highscores.h"
#include "frontend/pack_completed.h"
#include "frontend/title.h"
#include "game/board_loop.h"
#include "frontend/status_bar.h"
#include "play/play.h"

static void shut_down_game() {
    log_line("Shutting down game..");
    shutdown();
}

// The boards of the pack until the pack is completed (1), or the game ends (0).
static int play_boards() {
    for (;;) {
        start_board();
        board_loop();
        clear_balls();
        clear_explosion_animations();
        if (game_state == GAME_PACK_COMPLETED) {
            return 1;
        }
        if (game_state == GAME_TITLE) {
            return 0;
        }
        if (quit_requested == 1 || game_state == GAME_QUIT) {
            shut_down_game();
        }
    }
}

void start_new_game() {
    new_game_status();
    score = 0;
    spare_bats = option_value(OPT_DIFFICULTY) == DIFFICULTY_FRIENDLY ? 3 : 2;
    quit_requested = 0;
    leave_board_loop = 0;
    timer_reset();
}

void main_cycle() {
    for (;;) {
        // A window closed or a signal caught while the game was starting ends it before the title.
        if (game_state != GAME_QUIT) {
            game_state = GAME_TITLE;
            title_screen();
        }
        if (quit_requested == 1 || game_state == GAME_QUIT) {
            shut_down_game();
        }
        start_new_game();
        if (play_boards()) {
            show_pack_completed();
            enter_highscore();
        }
    }
}
