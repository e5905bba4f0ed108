// For the score and save file tests: the game's generator written out again from its
// constants, so that expected bytes do not come from the code under test, and a private game
// folder with the packs' folders to write into.
#pragma once

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/log.h"
#include "frame/options.h"
#include "frame/scrambler.h"
#include "tests/support/test_support.h"

namespace pack_files_fixture {

// state = state x 214013 + 2531011; a draw is (state >> 16) & 0x7FFF.
struct Lcg {
    uint32_t state;
    int next() {
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    }
};

// Plain bytes after the seed byte of a scrambled file.
inline std::vector<uint8_t> unscramble(const std::vector<uint8_t> &file) {
    Lcg g{uint8_t(file[0] - ESF_SEED_OFFSET)};
    std::vector<uint8_t> plain;
    for (size_t i = 1; i < file.size(); i++) {
        plain.push_back(uint8_t(file[i] + (g.next() & 0xFF)));
    }
    return plain;
}

// A scrambled file of the given plain bytes with the given seed.
inline std::vector<uint8_t> scramble(uint8_t seed, const std::vector<uint8_t> &plain) {
    Lcg g{seed};
    std::vector<uint8_t> file{uint8_t(seed + ESF_SEED_OFFSET)};
    for (uint8_t b : plain) {
        file.push_back(uint8_t(b - (g.next() & 0xFF)));
    }
    return file;
}

inline std::vector<uint8_t> bytes_of(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

inline std::string string_of(const std::vector<uint8_t> &v) {
    return std::string(v.begin(), v.end());
}

// A folder with boardpacks/pack0 .. pack10 made current, its log open; back on leaving.
class GameFolder {
  public:
    GameFolder() {
        char here[4096];
        old_ = getcwd(here, sizeof(here)) ? here : ".";
        dir_ = test_make_temp_dir("pack_files");
        mkdir((dir_ + "/boardpacks").c_str(), 0755);
        for (int p = 0; p <= 10; p++) {
            mkdir((dir_ + "/boardpacks/pack" + std::to_string(p)).c_str(), 0755);
        }
        // The game's pictures, for the pages drawn here.
        for (const char *data : {"background", "gfx", "Gfx"}) {
            std::string from = std::string(PELLAVINE_GAME_DIR) + "/" + data;
            if (symlink(from.c_str(), (dir_ + "/" + data).c_str()) != 0) {
                // Tests without pages do not need them.
            }
        }
        if (chdir(dir_.c_str()) != 0) {
            dir_.clear();
        }
        log_open("log.txt");
    }
    ~GameFolder() {
        log_close();
        if (chdir(old_.c_str()) != 0) {
            // Nothing else to go back to.
        }
    }
    // The log lines since the last look.
    std::string log() const {
        log_close();
        std::string text = test_read_file(dir_ + "/log.txt");
        log_open((dir_ + "/log.txt").c_str());
        return text;
    }
    std::string path(const std::string &relative) const { return dir_ + "/" + relative; }

  private:
    std::string old_;
    std::string dir_;
};

} // namespace pack_files_fixture
