// The game's generator and the scrambled settings files.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "frame/log.h"
#include "frame/scrambler.h"
#include "frame/shutdown.h"
#include "tests/support/test_support.h"

namespace {

TEST(Random, SequenceOfTheGenerator) {
    // state = state * 214013 + 2531011, yielding bits 16 to 30.
    game_srand(1);
    // Seed 1 gives the state 214013 + 2531011 = 2745024, and 2745024 / 65536 is 41 in whole
    // numbers.
    EXPECT_EQ(game_rand(), 41);
    EXPECT_EQ(game_rand(), 18467);
    EXPECT_EQ(game_rand(), 6334);
    EXPECT_EQ(game_rand(), 26500);
    game_srand(0);
    EXPECT_EQ(game_rand(), 38);
    // From seed 0 one step leaves just the added constant as the state; 38 is its upper part.
    EXPECT_EQ(game_rand_state(), 2531011u);
}

// Mixes CRLF and a bare line feed, a percent sign, a control byte and bytes above 127, all of
// which must come through unchanged. There is no zero byte inside, so sizeof less one is the text
// length.
const char PACK_INI[] =
    "[PACK]\r\nNUM_BOARDS = 25\r\nID = 4711\r\nNAME = FIRST STEPS, 100%\r\nCOL = ff8000\r\n\r\n"
    "[BOARD_01]\r\nNUM = 1\r\nMUSIC = 1\r\nNAME = HELLO\r\nBACKGROUND = sky\r\n"
    "\xff\x01 high bytes\x80\n";

// The esf functions take bare names and work in the current folder, so each test moves into its
// own temporary one. TearDown goes back and restores release_build, which is global and would
// otherwise carry over.
class EsfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        old_cwd = cwd;
        dir = test_make_temp_dir("esf");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        saved_release = release_build;
    }
    void TearDown() override {
        release_build = saved_release;
        log_close();
        set_config_data("", 0);
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }
    std::string old_cwd, dir;
    int saved_release = 1;
};

TEST_F(EsfTest, IniToEsfToTextByteForByte) {
    test_write_file("pack.ini", PACK_INI);
    game_srand(99);
    ASSERT_EQ(make_esf("pack"), 1);
    std::string esf = test_read_file("pack.esf");
    // Two bytes go ahead of the text and the terminating zero is left out, so text character i
    // sits at index i + 2.
    ASSERT_EQ(esf.size(), sizeof(PACK_INI) - 1 + 2);
    bool ok = false;
    EXPECT_EQ(esf_decode(reinterpret_cast<const uint8_t *>(esf.data()), esf.size(), &ok), PACK_INI);
    EXPECT_TRUE(ok);

    // load_esf makes the decoded text the current configuration.
    release_build = 1;
    ASSERT_EQ(load_esf("pack"), 1);
    EXPECT_EQ(get_config_int("PACK", "NUM_BOARDS", 0), 25);
    EXPECT_EQ(get_config_int("PACK", "ID", 0), 4711);
    EXPECT_STREQ(get_config_string("PACK", "NAME", ""), "FIRST STEPS, 100%");
    EXPECT_EQ(get_config_hex("PACK", "COL", 0), 0xff8000);
    EXPECT_STREQ(get_config_string("BOARD_01", "BACKGROUND", ""), "sky");
}

TEST_F(EsfTest, TwoWritesDifferAndDecodeTheSame) {
    test_write_file("pack.ini", PACK_INI);
    // The first draw after this is 41, so the first file is made with seed 41.
    game_srand(1);
    ASSERT_EQ(make_esf("pack"), 1);
    std::string first = test_read_file("pack.esf");
    ASSERT_EQ(make_esf("pack"), 1); // the generator has moved on: another seed
    std::string second = test_read_file("pack.esf");
    EXPECT_NE(first, second);
    EXPECT_NE(first[0], second[0]);
    for (const std::string &f : {first, second}) {
        bool ok = false;
        EXPECT_EQ(esf_decode(reinterpret_cast<const uint8_t *>(f.data()), f.size(), &ok), PACK_INI);
        EXPECT_TRUE(ok);
    }
}

TEST_F(EsfTest, OneChangedByteChangesOneCharacter) {
    std::string esf = esf_encode(PACK_INI, 200);
    // Index 2 is the first text character, 17 is text[15], and the last is the end of the text.
    // Indices 0 and 1 are left out, as they are not text.
    for (size_t at : {size_t(2), size_t(17), esf.size() - 1}) {
        std::string bent = esf;
        // XOR with a nonzero value is certain to change the byte.
        bent[at] = char(bent[at] ^ 0x21);
        bool ok = false;
        std::string text = esf_decode(reinterpret_cast<const uint8_t *>(bent.data()), bent.size(), &ok);
        // The check does not cover the text, so a damaged character still decodes with ok set.
        EXPECT_TRUE(ok);
        ASSERT_EQ(text.size(), sizeof(PACK_INI) - 1);
        int differing = 0;
        for (size_t i = 0; i < text.size(); i++) {
            differing += text[i] != PACK_INI[i];
        }
        // Exactly one difference means that no character's decoding depends on the scrambled bytes
        // before it.
        EXPECT_EQ(differing, 1) << at;
        EXPECT_NE(text[at - 2], PACK_INI[at - 2]);
    }
}

TEST_F(EsfTest, EncoderMatchesMakeEsf) {
    test_write_file("pack.ini", PACK_INI);
    // make_esf draws its seed first; replay the draw to know it.
    game_srand(4242);
    uint8_t seed = uint8_t(game_rand() % 256);
    // The draw above moved the generator on; without seeding again make_esf would get the next
    // number and the files would differ.
    game_srand(4242);
    ASSERT_EQ(make_esf("pack"), 1);
    EXPECT_EQ(test_read_file("pack.esf"), esf_encode(PACK_INI, seed));
}

TEST_F(EsfTest, WrongCheckIsLoggedAndTheTextUsedAnyway) {
    ASSERT_EQ(log_open("log.txt"), 0);
    std::string esf = esf_encode("[A]\nB = 1\n", 7);
    // Index 1 holds the check byte. Raising it by one raises the decoded check by one, which is
    // the number the log line must show.
    esf[1] = char(esf[1] + 1);
    test_write_file("bad.esf", esf);
    release_build = 1;
    ASSERT_EQ(load_esf("bad"), 1);
    EXPECT_EQ(get_config_int("A", "B", 0), 1);
    log_close();
    EXPECT_EQ(test_read_file("log.txt"), "can't decrypt!! : " + std::to_string(ESF_CHECK_VALUE + 1) + "\n");
}

TEST_F(EsfTest, EmptyAndMissingFiles) {
    release_build = 1;
    // 13 is the length of the text: 7 for the section line and 6 for the entry.
    set_config_data("[KEEP]\nX = 5\n", 13);
    EXPECT_EQ(load_esf("missing"), 0);
    EXPECT_EQ(get_config_int("KEEP", "X", 0), 5); // left unchanged
    test_write_file("empty.esf", "");
    // An empty file counts as loaded and replaces the configuration, unlike a missing one, which
    // returns 0 and leaves it alone.
    EXPECT_EQ(load_esf("empty"), 1);
    EXPECT_EQ(get_config_int("KEEP", "X", 0), 0); // now empty
    // One byte is too short to hold a check byte, yet the load still reports 1.
    test_write_file("one.esf", "x");
    EXPECT_EQ(load_esf("one"), 1);
}

TEST_F(EsfTest, DeveloperBuildMakesTheEsfFromItsIniFirst) {
    // With release_build at 0 the .ini is the source: load_esf writes pack.esf from it before
    // reading, so no make_esf call is needed here.
    release_build = 0;
    EXPECT_EQ(load_esf("pack"), 0); // no .ini: nothing loaded
    test_write_file("pack.ini", PACK_INI);
    ASSERT_EQ(load_esf("pack"), 1);
    EXPECT_TRUE(test_file_exists("pack.esf"));
    EXPECT_EQ(get_config_int("PACK", "ID", 0), 4711);
}

} // namespace
