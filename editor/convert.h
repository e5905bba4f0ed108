// The editor's conversion of a palette picture into an area map with one colour key per area.
#pragma once

struct BITMAP;
struct RGB;
struct CKeyList;

// Shown when an area of the picture needs a value above 30.
extern const char *const CONVERT_TOO_MANY_TEXT;

// The highest area value the last conversion had to use (the editor shows it plus 1).
extern int convert_values_needed;

// Turns the 8-bit picture into an area map in place (neighbouring areas get different values,
// the smallest free one) and appends one key per area to keys, coloured from palette (none:
// the library's current palette). 1, or 0 when an area needs a value above 30.
int convert_bmp_to_safi(BITMAP *picture, CKeyList *keys, const RGB *palette = nullptr);
