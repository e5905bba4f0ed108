// BMP pictures: the checked reader behind rm_load_bitmap, which every picture the game and its
// tools read goes through, and the writer of the pictures the tools make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct BITMAP;
struct RGB;

// The largest picture the reader takes. The game's own are a screen or a strip of frames.
constexpr int BMP_MAX_SIDE = 8192;
constexpr int64_t BMP_MAX_PIXELS = 16 * 1024 * 1024;

// Decodes a BMP file held in memory: 1, 4 and 8 bits with a palette (8 and 4 bits also
// run-length coded), 16, 24 and 32 bits (also with bit fields), Windows and OS/2 headers, rows
// stored bottom-up or top-down. Every size, offset, count and run is checked against the
// picture and the bytes that are there, so no file can make it read or write out of bounds.
// Returns a new bitmap that is not on the RM list: 8-bit with its palette in `palette` (6 bits
// per component, as the library keeps palettes; may be none) for palette pictures, else 32-bit
// in the library's colour layout, without alpha. None when refused, with *why saying why.
BITMAP *bmp_decode(const uint8_t *data, size_t size, RGB *palette, const char **why);

// A BMP file of the picture: an 8-bit bitmap as 8 bits with `palette` (the library's current
// palette when none), any other as 24 bits.
void bmp_encode(BITMAP *bmp, const RGB *palette, std::vector<uint8_t> *out);

// Encodes the picture and writes it whole or not at all (write_file_whole). 1 on success.
int bmp_save(const char *path, BITMAP *bmp, const RGB *palette);
