// What only the gameplay folder shares: loading its sprite pictures.
#pragma once

struct BITMAP;

// support.cpp
// Loads a picture through the resource list as a 32-bit 0x00RRGGBB bitmap, whatever the colour
// depth the library is set to; none when the file cannot be read.
BITMAP *play_load_picture(const char *path);
