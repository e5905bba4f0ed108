// Definitions of the game-in-progress state.
#include "frame/game_state.h"

// Shared globals that carry a game's progress start here with game_state at GAME_TITLE and every
// other value at zero.
int32_t score = 0;
int32_t spare_bats = 0;
int32_t pack_number = 0;
int32_t pack_num_boards = 0;
int32_t board_number = 0;
int32_t game_state = GAME_TITLE;
int32_t quit_requested = 0;
int32_t leave_board_loop = 0;
int32_t board_complete = 0;
int32_t fade_active = 0;
int32_t fade_step = 0;
int32_t last_brick_ticks = 0;
int32_t max_ball_speed = 0;
int32_t status_live = 0;
