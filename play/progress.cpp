// The game's progress record, and the moves from board to board.
#include "play/progress.h"

#include <allegro.h>

#include "boards/bat_gfx.h"
#include "boards/hooks.h"
#include "boards/packs.h"
#include "frame/config.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/scrambler.h"
#include "frame/shutdown.h"
#include "play/play_state.h"

GameProgress progress;

namespace {
// What the desktop's quit and the screen's present need of the game's state; the frame below
// cannot see this record, so they are handed to it as soon as the program starts.
void quit_game() {
    progress.game_state = GAME_QUIT;
}
int board_in_play() {
    return progress.game_state == GAME_PLAYING;
}
const bool hooks_installed = (quit_hook = quit_game, display_playing_hook = board_in_play, true);
} // namespace

void new_game_progress() {
    GameProgress fresh;
    fresh.spare_bats = option_value(OPT_DIFFICULTY) == DIFFICULTY_FRIENDLY ? 3 : 2;
    fresh.pack_number = progress.pack_number;
    fresh.pack_num_boards = progress.pack_num_boards;
    fresh.board_number = progress.board_number;
    fresh.game_state = progress.game_state;
    progress = fresh;
}

void start_board_pack(int n) {
    progress.board_number = 1;
    progress.pack_number = n;
    char config[64];
    pack_config_name(n, config, sizeof(config));
    load_esf(config);
    progress.pack_num_boards = get_config_int("PACK", "NUM_BOARDS", 0);
    if (get_config_int("PACK", "ID", -1) != n) {
        log_fatal("Board Pack data has been changed or corrupted!");
    }
}

void board_finished() {
    if (progress.board_complete == 1) {
        return;
    }
    progress.board_number += 1;
    if (progress.board_number > progress.pack_num_boards) {
        progress.game_state = GAME_PACK_COMPLETED;
        progress.board_number = -1;
    }
    play.fade_step = 0;
    play.fade_active = 1;
    play.last_brick_ticks = 0;
    progress.board_complete = 1;
    if (board_status_hooks.show_next_board) {
        board_status_hooks.show_next_board();
    }
    // The bat's end lights cross-fade to white while the next board loads.
    play.bat_look.tick = 1;
    play.bat_look.red = 1;
    play.bat_look.green = 1;
    play.bat_look.blue = 1;
}
