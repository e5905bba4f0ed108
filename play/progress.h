// The game's progress: what a game carries from board to board (score, spare bats, the EXTRA
// letters and crystal slots), the pack and board it is at, and where the game stands. One record,
// defined once; a new game starts from a fresh one.
#pragma once

#include <cstdint>

constexpr int32_t GAME_TITLE = 0;
constexpr int32_t GAME_PLAYING = 1;
constexpr int32_t GAME_PACK_COMPLETED = 2;
constexpr int32_t GAME_QUIT = 3;

constexpr int NUM_EXTRA_LETTERS = 5;
constexpr int NUM_CRYSTAL_SLOTS = 3;

struct GameProgress {
    int32_t score = 0;
    int32_t spare_bats = 0;
    int32_t pack_number = 0;
    int32_t pack_num_boards = 0;
    int32_t board_number = 0; // -1 once the last board of the pack is finished
    // The EXTRA letters (E, X, T, R, A) collected, and the crystal slots (colour 0..7, -1 empty).
    int32_t extra_letters[NUM_EXTRA_LETTERS] = {};
    int8_t crystal_slots[NUM_CRYSTAL_SLOTS] = {-1, -1, -1};
    int32_t game_state = GAME_TITLE;
    // Set by the title when the player leaves the game, and by the board loop's ends.
    int32_t quit_requested = 0;
    int32_t leave_board_loop = 0;
    // 1 from the moment a board is finished until the next one starts.
    int32_t board_complete = 0;
};

extern GameProgress progress;

// A new game: nothing scored or collected and the difficulty's spare bats. The pack and board the
// title chose and the game's state are carried into the fresh record.
void new_game_progress();

// The pack's settings read and its first board chosen; fatal when the settings are not the pack's.
void start_board_pack(int n);
// The board is finished: on to the next one, or the pack is completed after the last.
void board_finished();
