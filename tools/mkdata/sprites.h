// Size classes of the artwork: screen widths and brick cell heights shared by the sprite modules.
#pragma once

// Indexed by size class 1..4 (640, 800, 1024 and 1280 wide); entry 0 is unused.
extern const int SIZE_CLASS_WIDTH[5];
extern const int SIZE_CLASS_CELL_H[5];

// A length drawn for a 1280-wide screen, in whole pixels at a size class, at least min.
int size_scaled(int size_class, float length_1280, int min = 1);
