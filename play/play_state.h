// The state of the board in play that is not yet in the records of the modules that own it.
#pragma once

#include <cstdint>

// The fade between boards: 1 while it runs, and its step.
extern int32_t fade_active;
extern int32_t fade_step;
// Ticks since the last brick of a board was left alone (the last-brick rain).
extern int32_t last_brick_ticks;
// The fastest a ball may go on this board, 16.16 per tick.
extern int32_t max_ball_speed;
