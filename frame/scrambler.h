// The game's random generator, the byte scrambler and the scrambled settings files (.esf).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// The linear congruential generator every gameplay draw and every scrambled file uses.
void game_srand(uint32_t seed);
int game_rand(); // 0 to 32767
uint32_t game_rand_state();

// The fixed header values shared by every scrambled file the game reads and writes.
constexpr uint8_t ESF_SEED_OFFSET = 0x3D;
constexpr uint8_t ESF_CHECK_VALUE = 0xA7;

int scramble_byte(int value, FILE *file);
int unscramble_byte(FILE *file);

// Developer builds: NAME.ini to NAME.esf. Returns 1 on success.
int make_esf(const char *name);
// Reads NAME.esf (after make_esf in a developer build) and makes its text the current
// configuration. Returns 1 when a configuration was loaded.
int load_esf(const char *name);

// The same file layout in memory, for the data generator and the tests.
// esf_encode seeds the generator with `seed` and returns the whole file.
std::string esf_encode(const std::string &text, uint8_t seed);
// Decodes a whole file; *check_ok tells whether the check byte matched.
std::string esf_decode(const uint8_t *data, size_t size, bool *check_ok);
