// Highscores: the ten best scores of a pack at a difficulty, their scrambled file, the place a
// new score earns, the score view of the title and the name entry after a game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int NUM_HIGHSCORES = 10;
constexpr int HIGHSCORE_NAME_SIZE = 12; // 11 characters and the zero
constexpr int HIGHSCORE_NAME_MAX = 11;
constexpr size_t HIGHSCORE_FILE_BYTES = 314;

struct HighscoreEntry {
    uint32_t score;
    char name[HIGHSCORE_NAME_SIZE];
};

// Best first; the table of the pack and difficulty last read.
extern HighscoreEntry highscores[NUM_HIGHSCORES];
// The game just ended and the name typed for it.
extern uint32_t new_score;
extern char new_name[HIGHSCORE_NAME_SIZE];

// Every name "PELLAVINE", scores 1000, 900, ... 100.
void highscore_defaults();
// The table from a whole score file of `pack` read for `difficulty`, over what the table holds.
// Returns 1 when the file was sound; 0 after logging "Invalid High Score list." (what was read
// before the fault stays in the table).
int highscores_decode(const uint8_t *data, size_t size, int pack, int difficulty);
// The table as a score file of 314 bytes, with a new seed from the game's generator.
void highscores_encode(int pack, int difficulty, std::vector<uint8_t> *out);

// The defaults, then the pack's file for the DIFFICULTY option (packs 0 to 10).
void read_highscores(int pack);
// The table to the pack's file for the DIFFICULTY option, whole or not at all.
void write_highscores(int pack);
// The number of entries scoring at least new_score (unsigned); 10 is no place.
int highscore_position();
// new_score and new_name at their place, the entries below moved down; nothing for no place.
void insert_highscore();

// One key of the name entry (the character code of a typed key) applied to the name typed so
// far: returns 1 when the name changed.
int highscore_name_key(char *name, int *length, int character);

// Title page 4: the table of `pack` with DONE.
void show_highscores(int pack);
// After a game: the name entry for the game's score in the pack being played, when it earns
// a place; the table is then written.
void enter_highscore();
