// Writing config.ini: keys set where the reader looks for them, every other line kept, a stable
// round trip, and a failed write that leaves the old file as it was.
#include <allegro.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/config.h"
#include "frame/config_text.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "tests/support/test_support.h"

namespace {

TEST(ConfigText, KeysAreSetWhereTheReaderLooksAndNothingElseChanges) {
    const std::vector<ConfigValue> values = {{"S", "K", "5"}, {"T", "J", "6"}};
    struct Case {
        std::string old_text, new_text;
    };
    const char with_zero[] = "[S]\nK\0 = 1\nX = 2\n[T]\nJ = 1\n";
    const Case cases[] = {
        // Nothing there: the sections are made, in order.
        {"", "[S]\nK = 5\n\n[T]\nJ = 6\n"},
        // Found keys keep their spelling, spacing and line breaks; only the value changes.
        {"[s]\n  k\t=  1  \r\n[T]\nj=\n", "[s]\n  k\t=  5\r\n[T]\nj=6\n"},
        // "K value" and a bare "K" are read as keys too.
        {"[S]\nK 1\n[T]\nJ\n", "[S]\nK = 5\n[T]\nJ = 6\n"},
        // The first of two lines is the one the reader takes; a comment is not a key.
        {"[S]\n#K = 0\nK = 1\nK = 2\n[T]\nJ = 0\n", "[S]\n#K = 0\nK = 5\nK = 2\n[T]\nJ = 6\n"},
        // A key in a second block of its section is found there.
        {"[S]\nA = 1\n[T]\nJ = 0\n[S]\nK = 1\n", "[S]\nA = 1\n[T]\nJ = 6\n[S]\nK = 5\n"},
        // A missing key goes into its own section, before the blank line and the next section.
        {"[S]\nA = 1\n\n# next\n[T]\nB = 2\n", "[S]\nA = 1\nK = 5\n\n# next\n[T]\nB = 2\nJ = 6\n"},
        // Headers that only look like the section's are other sections.
        {"[S]junk\nK = 1\n[ T ]\nJ = 1\n", "[S]junk\nK = 1\n[ T ]\nJ = 1\n\n[S]\nK = 5\n\n[T]\nJ = 6\n"},
        // A last line without a line break; the file's own line breaks for new lines.
        {"A = 1\r\nB = 2", "A = 1\r\nB = 2\r\n\r\n[S]\r\nK = 5\r\n\r\n[T]\r\nJ = 6\r\n"},
        // A line with a zero byte is left out; the lines after it are read again as they are.
        {std::string(with_zero, sizeof(with_zero) - 1), "[S]\nX = 2\nK = 5\n[T]\nJ = 6\n"},
    };
    for (const Case &c : cases) {
        const std::string &old_text = c.old_text;
        int dropped = -1;
        std::string got = config_text_update(old_text, values, &dropped);
        EXPECT_EQ(got, c.new_text) << old_text;
        EXPECT_EQ(dropped, old_text.find('\0') == std::string::npos ? 0 : 1);
        // A second write of the same values gives the same bytes.
        EXPECT_EQ(config_text_update(got, values, &dropped), got) << old_text;
    }
}

class ConfigWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        old_cwd = cwd;
        dir = test_make_temp_dir("config_write");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        build_option_table();
    }
    void TearDown() override {
        log_close();
        set_config_data("", 0);
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }
    std::string old_cwd, dir;
};

// Every key of the game in a file as the game writes it, except that the game options lack their
// last four keys, and the title's own section follows them.
std::string file_missing_four_keys() {
    std::string text = "[screen]\nSIZE = 2\nWINDOW = 1\n";
    for (int p = 0; p < OPTION_PAGES; p++) {
        text += "\n[OSCREEN_" + std::to_string(p) + "]\n";
        for (int o = 0; o < (p == 3 ? 6 : OPTIONS_PER_PAGE); o++) {
            text += "OPTION_" + std::to_string(o) + " = 1\n";
        }
        if (p == 3) {
            text += "\n[TITLE]\nWEB_ADDRESS = example,org\n";
        }
    }
    return text;
}

TEST_F(ConfigWriteTest, MissingKeysGoIntoTheirOwnSectionAndTheSecondRunChangesNothing) {
    const std::string original = file_missing_four_keys();
    test_write_file("config.ini", original);
    std::string first;
    for (int run = 0; run < 3; run++) {
        SCOPED_TRACE(run);
        read_display_settings();
        options_read();
        // As start-up does: LOGIC RATE is always the highest.
        EXPECT_EQ(option_pages[3].options[6].value, run == 0 ? 0 : LOGIC_RATE_HIGHEST);
        set_option_value(OPT_LOGIC_RATE, LOGIC_RATE_HIGHEST);
        ASSERT_EQ(options_write(), 1);
        std::string text = test_read_file("config.ini");
        if (run == 0) {
            first = text;
        } else {
            EXPECT_EQ(text, first);
        }
    }
    // The four keys came in right after OPTION_5 of OSCREEN_3, before the title's section.
    std::string expected = original;
    size_t at = expected.find("OPTION_5 = 1\n\n[TITLE]") + strlen("OPTION_5 = 1\n");
    expected.insert(at, "OPTION_6 = 3\nOPTION_7 = 0\nOPTION_8 = 0\nOPTION_9 = 0\n");
    EXPECT_EQ(first, expected);
    set_config_file("config.ini");
    EXPECT_STREQ(get_config_string("TITLE", "WEB_ADDRESS", ""), "example,org");
}

TEST_F(ConfigWriteTest, AFailedWriteAtAnyStepKeepsTheOldFileByteForByte) {
    const std::string original = file_missing_four_keys() + "[SOUND]\nMASTER_VOLUME = 17\n";
    for (int step = 0; step < SAFE_FILE_STEPS; step++) {
        SCOPED_TRACE(step);
        test_write_file("config.ini", original);
        ASSERT_EQ(log_open("log.txt"), 0);
        options_read();
        option_pages[0].options[0].value = 3;
        safe_file_fail_at(step);
        EXPECT_EQ(options_write(), 0);
        log_close();
        EXPECT_EQ(test_read_file("config.ini"), original);
        EXPECT_FALSE(test_file_exists("config.ini.tmp"));
        EXPECT_NE(test_read_file("log.txt").find("Can't write config.ini"), std::string::npos);
        // Once the disk has room again the values are written.
        ASSERT_EQ(options_write(), 1);
        options_read();
        EXPECT_EQ(option_pages[0].options[0].value, 3);
    }
}

TEST_F(ConfigWriteTest, AFileThatCannotBeReadIsNotReplaced) {
    // A folder where config.ini should be opens but cannot be read, for root as well.
    ASSERT_EQ(mkdir("config.ini", 0755), 0);
    ASSERT_EQ(log_open("log.txt"), 0);
    EXPECT_EQ(options_write(), 0);
    log_close();
    struct stat st;
    ASSERT_EQ(stat("config.ini", &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_NE(test_read_file("log.txt").find("Can't read config.ini"), std::string::npos);
    rmdir("config.ini");
}

TEST_F(ConfigWriteTest, ValuesOutsideTheirChoicesGetOneLineEachAtStartUp) {
    test_write_file("config.ini", "[OSCREEN_0]\nOPTION_1 = 99\nOPTION_2 = 1\nOPTION_9 = 12345\n"
                                  "[OSCREEN_3]\nOPTION_0 = -1\n[OSCREEN_4]\nOPTION_0 = 2\n");
    ASSERT_EQ(log_open("log.txt"), 0);
    options_read();
    EXPECT_EQ(options_log_out_of_range(), 2);
    log_close();
    // Slot 9 of the first page has no choices: its value means nothing and is carried as it is.
    EXPECT_EQ(test_read_file("log.txt"),
              "config.ini: OSCREEN_0/OPTION_1 (BRICK EDGES) = 99 is not one of its choices; NONE is used\n"
              "config.ini: OSCREEN_3/OPTION_0 (DIFFICULTY) = -1 is not one of its choices; FRIENDLY is used\n");
}

} // namespace
