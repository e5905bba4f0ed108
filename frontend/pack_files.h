// The scrambled files a pack keeps for its players (highscores, save points): their names and
// the byte stream of the shared scrambler, read from and written to memory. Front end only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Packs 0 to 10 and difficulties 0 to 2 name files; anything else names none.
constexpr int PACK_FILE_MAX_PACK = 10;
constexpr int PACK_FILE_MAX_DIFFICULTY = 2;
// No file of either kind is longer than this; a longer one is not a file of ours.
constexpr size_t PACK_FILE_MAX_BYTES = 4096;

// "boardpacks/pack<pack>/<stem><difficulty>.lst", the relative name the game's files are opened
// by: read from the player's folder or else the data folder, written to the player's folder
// (platform_fopen, write_file_whole), the pack folder found without regard to letter case.
// Returns 0, and names nothing, when the pack number or the difficulty is out of range.
int pack_file_name(const char *stem, int pack, int difficulty, char *out, size_t size);
// The whole file, at most PACK_FILE_MAX_BYTES + 1 bytes of it; 0 when it cannot be opened.
int pack_file_read(const char *path, std::vector<uint8_t> *bytes);

// Reading: the seed byte in the clear, then one draw of the generator per byte. A read past
// the end gives 0 and sets `overrun`.
struct ScrambledReader {
    const uint8_t *data;
    size_t size;
    size_t at;
    int overrun;
};
void scrambled_read_start(ScrambledReader *r, const uint8_t *data, size_t size);
int scrambled_read(ScrambledReader *r);

// Writing: a new seed from the generator, the seed byte, then one draw per byte.
void scrambled_write_start(std::vector<uint8_t> *out);
void scrambled_write(std::vector<uint8_t> *out, int value);
