// Highscores: the score file byte for byte, its faults, the place a score earns, the name
// entry's keys, and the file kept whole when a write fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "frame/safe_file.h"
#include "frontend/highscores.h"
#include "tests/frontend/pack_files_fixture.h"

namespace {

using namespace pack_files_fixture;

void set_table(const std::vector<std::pair<const char *, uint32_t>> &rows) {
    highscore_defaults();
    for (size_t i = 0; i < rows.size() && i < NUM_HIGHSCORES; i++) {
        snprintf(highscores[i].name, HIGHSCORE_NAME_SIZE, "%s", rows[i].first);
        highscores[i].score = rows[i].second;
    }
}

// The plain bytes of a score file, built by hand from its layout.
std::vector<uint8_t> plain_score_file(int pack, int difficulty, const char *first_name, uint32_t first_score) {
    std::vector<uint8_t> plain{ESF_CHECK_VALUE, uint8_t(pack), uint8_t(difficulty)};
    for (int i = 0; i < 10; i++) {
        std::string name = i == 0 ? first_name : "PELLAVINE";
        std::vector<uint8_t> field(20, '~');
        memcpy(field.data(), name.data(), name.size());
        field[name.size()] = 0;
        int sum = 0;
        for (uint8_t b : field) {
            plain.push_back(b);
            sum += b;
        }
        char digits[16];
        snprintf(digits, sizeof(digits), "%010u", i == 0 ? first_score : unsigned(1000 - 100 * i));
        plain.insert(plain.end(), digits, digits + 10);
        plain.push_back(uint8_t(sum));
    }
    return plain;
}

class Highscores : public ::testing::Test {
  protected:
    void SetUp() override {
        build_option_table();
        set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
    }
    GameFolder folder;
};

TEST_F(Highscores, FileLayoutByteForByte) {
    set_table({{"ANNA", 4321}});
    game_srand(777);
    Lcg g{777};
    const uint8_t seed = uint8_t(g.next() % 256);
    std::vector<uint8_t> file;
    highscores_encode(3, DIFFICULTY_HARD, &file);
    ASSERT_EQ(file.size(), 314u);
    EXPECT_EQ(file[0], uint8_t(seed + ESF_SEED_OFFSET));
    EXPECT_EQ(file, scramble(seed, plain_score_file(3, DIFFICULTY_HARD, "ANNA", 4321)));
    // The defaults written back: "PELLAVINE", one zero byte, ten '~', "0000000900" for entry 1.
    highscore_defaults();
    highscores_encode(0, DIFFICULTY_NORMAL, &file);
    std::vector<uint8_t> plain = unscramble(file);
    EXPECT_EQ(string_of(std::vector<uint8_t>(plain.begin() + 34, plain.begin() + 54)),
              std::string("PELLAVINE") + '\0' + std::string(10, '~'));
    EXPECT_EQ(string_of(std::vector<uint8_t>(plain.begin() + 54, plain.begin() + 64)), "0000000900");
}

TEST_F(Highscores, RoundTripThroughTheFileAndTheDifficultyInItsName) {
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_HARD);
    set_table({{"ZED", 99999}, {"A B", 5000}, {"", 4000}, {"ELEVENCHARS", 3000}});
    highscores[9].score = 0xFFFFFFF0u; // kept as 32 unsigned bits
    write_highscores(4);
    EXPECT_TRUE(test_file_exists(folder.path("boardpacks/pack4/scores2.lst")));
    HighscoreEntry written[NUM_HIGHSCORES];
    memcpy(written, highscores, sizeof(written));
    read_highscores(4);
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        EXPECT_STREQ(highscores[i].name, written[i].name) << i;
        EXPECT_EQ(highscores[i].score, written[i].score) << i;
    }
    EXPECT_EQ(folder.log(), "");
    // NORMAL reads its own file, which does not exist: the defaults.
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
    read_highscores(4);
    EXPECT_STREQ(highscores[0].name, "PELLAVINE");
    EXPECT_EQ(highscores[0].score, 1000u);
    EXPECT_EQ(folder.log(), "");
    // Pack numbers outside 0..10 name no file.
    write_highscores(11);
    write_highscores(-1);
    EXPECT_FALSE(test_file_exists(folder.path("boardpacks/pack11")));
}

TEST_F(Highscores, DamagedFilesAndWhatStays) {
    struct Case {
        const char *what;
        int damaged_byte; // in the plain bytes after the seed byte
        bool list_used;   // entries 0 .. list_entries - 1 from the file
        int list_entries;
    } cases[] = {
        {"check byte", 0, false, 0},
        {"pack byte", 1, false, 0},
        {"difficulty byte", 2, true, 10},
        {"sum byte of entry 3", 3 + 31 * 3 + 30, true, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> plain = plain_score_file(2, DIFFICULTY_NORMAL, "ANNA", 4321);
        // Every entry other than the defaults' own, so that what was read can be told.
        for (int i = 1; i < 10; i++) {
            plain[3 + 31 * i] = 'Q';
            plain[3 + 31 * i + 30] = uint8_t(plain[3 + 31 * i + 30] + 'Q' - 'P');
        }
        plain[c.damaged_byte] ^= 0x55;
        std::vector<uint8_t> file = scramble(91, plain);
        test_write_file(folder.path("boardpacks/pack2/scores1.lst"), string_of(file));
        read_highscores(2);
        EXPECT_EQ(folder.log(), "Invalid High Score list.\n");
        for (int i = 0; i < 10; i++) {
            const bool from_file = c.list_used && i < c.list_entries;
            EXPECT_EQ(highscores[i].name[0], from_file ? (i == 0 ? 'A' : 'Q') : 'P') << i;
            EXPECT_EQ(highscores[i].score, i == 0 && from_file ? 4321u : unsigned(1000 - 100 * i)) << i;
        }
    }
    // A file cut short keeps the entries that were whole.
    std::vector<uint8_t> file = scramble(5, plain_score_file(2, DIFFICULTY_NORMAL, "CUT", 7777));
    file.resize(1 + 3 + 31 + 10);
    test_write_file(folder.path("boardpacks/pack2/scores1.lst"), string_of(file));
    read_highscores(2);
    EXPECT_EQ(folder.log(), "Invalid High Score list.\n");
    EXPECT_STREQ(highscores[0].name, "CUT");
    EXPECT_EQ(highscores[1].score, 900u);
}

TEST_F(Highscores, PlacesTiesAndUnsignedScores) {
    struct Case {
        uint32_t score;
        int place;
    } cases[] = {
        {5000, 0}, {1000, 1}, {999, 1}, {101, 9}, {100, 10}, {0, 10}, {0x80000000u, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.score);
        highscore_defaults();
        new_score = c.score;
        snprintf(new_name, sizeof(new_name), "NEW");
        EXPECT_EQ(highscore_position(), c.place);
        insert_highscore();
        if (c.place < 10) {
            EXPECT_STREQ(highscores[c.place].name, "NEW");
            EXPECT_EQ(highscores[c.place].score, c.score);
            // The older entries win ties and the rest move down; the last one drops out.
            EXPECT_EQ(highscores[9].score, c.place == 9 ? c.score : 200u);
            if (c.place > 0) {
                EXPECT_EQ(highscores[c.place - 1].score, uint32_t(1000 - 100 * (c.place - 1)));
            }
        } else {
            EXPECT_EQ(highscores[9].score, 100u);
            EXPECT_STREQ(highscores[9].name, "PELLAVINE");
        }
    }
}

TEST_F(Highscores, NameKeys) {
    struct Case {
        const char *typed;
        const char *name;
    } cases[] = {
        {"anna-lee!", "ANNALEE"},         // lower case stored as capitals, punctuation ignored
        {"ABCDEFGHIJKL", "ABCDEFGHIJK"},  // a twelfth key is ignored
        {"ABCDEFGHIJK\bXY", "ABCDEFGHIJX"}, // Backspace frees a place again
        {"\b\bJO 2", "JO 2"},              // Backspace on nothing does nothing
        {"\r\x1b~", ""},                   // Enter, Escape and the fill byte add nothing
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        char name[HIGHSCORE_NAME_SIZE] = {};
        int length = 0;
        for (const char *p = c.typed; *p; p++) {
            // As the keyboard buffer gives them: scancode in the high byte.
            highscore_name_key(name, &length, (0x2A << 8) | uint8_t(*p));
        }
        EXPECT_STREQ(name, c.name);
        EXPECT_EQ(length, int(strlen(c.name)));
    }
}

TEST_F(Highscores, AFailedWriteKeepsTheOldTable) {
    set_table({{"KEPT", 8000}});
    write_highscores(0);
    const std::string path = folder.path("boardpacks/pack0/scores1.lst");
    const std::string before = test_read_file(path);
    for (int step : {int(SAFE_FILE_WRITE), int(SAFE_FILE_RENAME)}) {
        SCOPED_TRACE(step);
        set_table({{"LOST", 9000}});
        safe_file_fail_at(step);
        write_highscores(0);
        EXPECT_EQ(test_read_file(path), before);
        EXPECT_FALSE(test_file_exists(path + ".tmp"));
        EXPECT_NE(folder.log().find("Can't write"), std::string::npos);
        read_highscores(0);
        EXPECT_STREQ(highscores[0].name, "KEPT");
    }
}

} // namespace
