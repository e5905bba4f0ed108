// The state of the game in progress, shared by the loop, the screens and the gameplay.
#pragma once

#include <cstdint>

constexpr int32_t GAME_TITLE = 0;
constexpr int32_t GAME_PLAYING = 1;
constexpr int32_t GAME_PACK_COMPLETED = 2;
constexpr int32_t GAME_QUIT = 3;

extern int32_t score;
extern int32_t spare_bats;
extern int32_t pack_number;
extern int32_t pack_num_boards;
extern int32_t board_number;
extern int32_t game_state;
extern int32_t quit_requested;
extern int32_t leave_board_loop;
extern int32_t board_complete;
extern int32_t fade_active;
extern int32_t fade_step;
extern int32_t last_brick_ticks;
extern int32_t max_ball_speed;
// 0 while the top status bar shows the board's name at the start of a board, 1 once play has
// begun; score changes reach the screen only while it is 1. The bar sets it, and so do the
// bat's launch and return.
extern int32_t status_live;
