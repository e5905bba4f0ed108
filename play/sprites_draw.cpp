// The drawing side of the pools of play.
#include "play/play.h"

PlayDrawing play_drawing;
