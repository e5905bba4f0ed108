// The state of play.
#include "play/play_state.h"

PlayState play;
