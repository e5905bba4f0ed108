// Definitions of the board-in-play state.
#include "play/play_state.h"

int32_t fade_active = 0;
int32_t fade_step = 0;
int32_t last_brick_ticks = 0;
int32_t max_ball_speed = 0;
