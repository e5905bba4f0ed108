// Running the real game binary from a private copy of the game folder.
#pragma once

#include <string>
#include <vector>

struct GameRun {
    int exit_status = -1; // the process's exit status, or -1 when it was killed
    bool timed_out = false;
    double seconds = 0;
};

// A new folder holding a copy of build/game/pellavine and links to the data folders of
// build/game/, so that the game's config.ini and log.txt are written there. `from` names
// another game folder to copy (the developer build's).
std::string make_game_copy(const char *tag, const char *from = PELLAVINE_GAME_DIR);

// Runs `game_dir`/pellavine with the given working folder and extra environment entries
// ("NAME=value"), killing it after timeout_s seconds.
GameRun run_game_binary(const std::string &game_dir, const std::string &cwd, double timeout_s,
                        const std::vector<std::string> &env = {});

std::vector<std::string> read_lines(const std::string &path);
