// The board pictures without a display: the off-screen images and SAF state that opening display
// mode 1 to 5 would make, for the file tool and the benchmarks.
#pragma once

// Sets the screen size of mode `size` (any other value 640 x 480), makes the three 1280 x 960
// images and the SAF buffer when they do not exist, and sets the double-resolution flag.
// The library must be installed (a system driver of none is enough). Returns 1 on success.
int board_offscreen_open(int size);
