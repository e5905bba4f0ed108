// The main cycle: title screen, the boards of a pack one after another, and back.
#include "game/main_cycle.h"

#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/highscores.h"
#include "frontend/pack_completed.h"
#include "frontend/title.h"
#include "game/board_loop.h"
#include "game/replay.h"
#include "frontend/status_bar.h"
#include "play/play.h"

static void shut_down_game() {
    // A game closed during play is kept as far as it went; a playback's options go back to the
    // player's before config.ini is written.
    replay_game_ends(REPLAY_END_CUT);
    replay_restore_options();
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
        if (progress.game_state == GAME_PACK_COMPLETED) {
            return 1;
        }
        if (progress.game_state == GAME_TITLE) {
            return 0;
        }
        if (progress.quit_requested == 1 || progress.game_state == GAME_QUIT) {
            shut_down_game();
        }
    }
}

void start_new_game() {
    new_game_progress();
    new_game_status();
    timer_reset();
}

// One game from the current pack and board to its end, recorded (the hooks do nothing while a
// recording plays back).
static void play_game() {
    start_new_game();
    replay_game_begins();
    if (play_boards()) {
        show_pack_completed();
        if (replay_keeps_files()) {
            enter_highscore();
        }
        replay_game_ends(REPLAY_END_PACK_COMPLETED);
    } else {
        replay_game_ends(REPLAY_END_GAME_OVER);
    }
}

void play_recorded_game() {
    play_game();
}

void main_cycle() {
    replay_mode = REPLAY_MODE_RECORD;
    title_demo_after_seconds = replay_demo_wait_seconds();
    // A recording named on the command line plays before the title.
    if (progress.game_state != GAME_QUIT) {
        replay_watch_waiting();
    }
    for (;;) {
        // A window closed or a signal caught while the game was starting ends it before the title.
        if (progress.game_state != GAME_QUIT) {
            progress.game_state = GAME_TITLE;
            title_screen();
        }
        if (progress.quit_requested == 1 || progress.game_state == GAME_QUIT) {
            shut_down_game();
        }
        if (title_demo_due) {
            replay_play_demo();
            continue;
        }
        play_game();
    }
}
