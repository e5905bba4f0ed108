// The autopilot: the controls a competent player would give, tick by tick. The title's demo plays
// with it, and the tests play whole boards and games with it.
#pragma once

#include <cstdint>

struct ScriptedInput;

// A new game for the autopilot: its own generator (it never draws from the game's) and no ball
// followed yet.
void autopilot_reset(uint32_t seed);
// Sets the mouse movement and buttons of *in for the next tick: the bat goes to where the ball
// that reaches it first will come down, placed so that the ball leaves by the bat zone that sends
// it towards the side with more bricks left; the left button is pressed and released in turns, so
// that a held ball is launched and lasers keep firing.
void autopilot_steer(ScriptedInput *in);
