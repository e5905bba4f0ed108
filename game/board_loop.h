// The board loop that plays one board, the logic tick that advances the game by 1/240 s, and
// the frame that erases, draws and copies the dirty tiles to the screen.
#pragma once

#include <cstdint>

struct BITMAP;

// Statistics of the board loop.
extern int32_t frames_this_second;
extern int32_t logic_batches_this_second;
extern int32_t fps_last_second;
// 0 a frame every pass, 1 a frame after every logic batch, 2 frames paced at 60 Hz.
extern int32_t render_mode;
// Where draw_frame copies the dirty tiles; none means the screen.
extern BITMAP *frame_target;

// Per board, before the board loop: bat, balls, powerups, then the board loaded and rendered.
void start_board();
// The board loop: set-up, passes until the board ends, and the end steps.
void board_loop();
void board_loop_setup();
// One pass; returns 0 once the loop is to end.
int board_loop_pass();
void board_loop_end();

void logic_tick();
void draw_frame();
// The fallen bat is reset and one spare bat is used (a step of the logic tick).
void lose_life();
// max_ball_speed for the DIFFICULTY option at the open width.
int32_t max_speed_for_difficulty();
