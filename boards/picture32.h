// Loading a picture file as a 32-bit bitmap, whatever depth the file and the library's colour
// conversion setting give it.
#pragma once

struct BITMAP;

// Loads the file through the resource list and returns it as a tracked 32-bit bitmap, or none
// when the file cannot be loaded. An 8-bit file is converted with its own palette.
BITMAP *board_load_picture_32(const char *path);
