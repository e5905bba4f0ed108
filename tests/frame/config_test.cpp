// config.ini: defaults, round trip, case of the display section, odd values, safe writing.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/config.h"
#include "frame/options.h"
#include "tests/support/test_support.h"

namespace {

// Runs each test in a directory of its own, because config.ini is opened by its relative name.
// SetUp changes into that directory and TearDown goes back, so no test sees a file written by
// another.
class ConfigTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        char cwd[4096];
        // A failed ASSERT here ends SetUp and GoogleTest then skips the test body, so nothing is
        // written into the wrong directory.
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        old_cwd = cwd;
        dir = test_make_temp_dir("config");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        // option_pages outlives a single test, so the table is rebuilt to drop values the previous
        // test left in it.
        build_option_table();
    }
    void TearDown() override {
        // Gives Allegro a zero-length configuration in memory, so the keys of this test's
        // config.ini are no longer the current ones when the next test starts.
        set_config_data("", 0);
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }
    std::string old_cwd, dir;
};

TEST_F(ConfigTest, NoFileGivesEveryDefault) {
    read_display_settings();
    options_read();
    EXPECT_EQ(cfg_screen_size, 3);
    EXPECT_EQ(cfg_window, 0);
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            // Every slot defaults to 0, which makes the first entry of a choice list its default;
            // the texts below pin down which entry that is.
            EXPECT_EQ(option_pages[p].options[o].value, 0) << p << "/" << o;
        }
    }
    EXPECT_EQ(option_value(OPT_DIFFICULTY), DIFFICULTY_FRIENDLY);
    EXPECT_STREQ(option_pages[3].options[0].choices[option_value(OPT_DIFFICULTY)], "FRIENDLY");
    EXPECT_STREQ(option_pages[1].options[0].choices[option_value(OPT_MUSIC_VOLUME)], "LOUD");
    EXPECT_STREQ(option_pages[0].options[0].choices[option_value(OPT_SHADOWS)], "STRONG");
    EXPECT_STREQ(option_pages[3].options[5].choices[option_value(OPT_REDUCED_POWER)], "ON");
}

TEST_F(ConfigTest, EveryKeyRoundTrips) {
    // Distinct values in all fifty slots, also the ones no page shows.
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            // Gives 1 to 50, for example 37 for page 3, slot 6. The + 1 keeps 0 out, since a slot
            // that was never read back would also hold 0.
            option_pages[p].options[o].value = p * 10 + o + 1;
        }
    }
    cfg_screen_size = 5;
    cfg_window = 1;
    ASSERT_EQ(options_write(), 1);
    EXPECT_FALSE(test_file_exists("config.ini.tmp"));

    build_option_table();
    // -7 is neither a default nor a written value, so the checks below pass only if the read
    // really sets both variables.
    cfg_screen_size = cfg_window = -7;
    read_display_settings();
    options_read();
    EXPECT_EQ(cfg_screen_size, 5);
    EXPECT_EQ(cfg_window, 1);
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            // Compares the raw value, because option_value clamps to the choices and most of these
            // numbers lie beyond them.
            EXPECT_EQ(option_pages[p].options[o].value, p * 10 + o + 1) << p << "/" << o;
        }
    }
    // The writer names the display section in lower case, and only once.
    std::string text = test_read_file("config.ini");
    EXPECT_NE(text.find("[screen]"), std::string::npos);
    EXPECT_EQ(text.find("[SCREEN]"), std::string::npos);
}

TEST_F(ConfigTest, DisplaySectionIsReadWhateverItsCase) {
    const char *files[] = {"[screen]\nSIZE = 1\nWINDOW = 1\n", "[SCREEN]\nSIZE = 1\nWINDOW = 1\n",
                           "[Screen]\nsize = 1\nwindow = 1\n"};
    for (const char *f : files) {
        test_write_file("config.ini", f);
        // Clears what the previous pass read; otherwise its 1s would hide a section spelling that
        // is not recognised.
        cfg_screen_size = cfg_window = 0;
        read_display_settings();
        EXPECT_EQ(cfg_screen_size, 1) << f;
        EXPECT_EQ(cfg_window, 1) << f;
    }
}

TEST_F(ConfigTest, RewritingKeepsOneDisplaySectionAndForeignKeys) {
    test_write_file("config.ini",
                    "[SCREEN]\nSIZE = 2\nWINDOW = 0\n\n[SOUND]\nMASTER_VOLUME = 3\n\n[mine]\nx = y\n");
    read_display_settings();
    cfg_screen_size = 4;
    ASSERT_EQ(options_write(), 1);
    std::string text = test_read_file("config.ini");
    read_display_settings();
    EXPECT_EQ(cfg_screen_size, 4);
    set_config_file("config.ini");
    // The fallback 255 differs from the stored 3, so a lost key cannot pass for a kept one.
    EXPECT_EQ(get_config_int("SOUND", "MASTER_VOLUME", 255), 3);
    EXPECT_STREQ(get_config_string("mine", "x", ""), "y");
    // Only one SIZE line: the lower-case writer found the upper-case section.
    EXPECT_EQ(text.find("SIZE"), text.rfind("SIZE")) << text;
}

TEST_F(ConfigTest, OddValuesAreCarriedButClampedWhereUsed) {
    test_write_file("config.ini", "[OSCREEN_0]\nOPTION_0 = banana\nOPTION_1 = 99\nOPTION_2 = -5\n"
                                  "OPTION_9 = 12345\n[OSCREEN_3]\nOPTION_0 = 7\n[SCREEN]\nSIZE = 0x\n");
    read_display_settings();
    options_read();
    EXPECT_EQ(option_value(OPT_SHADOWS), 0);     // not a number reads as 0
    EXPECT_EQ(option_value(OPT_BRICK_EDGES), 3); // 99 clamps to the last of four choices
    EXPECT_EQ(option_value(OPT_REFLECTIONS), 0); // negative clamps to the first
    // The 7 in OSCREEN_3 is clamped in the same way, to the last difficulty.
    EXPECT_EQ(option_value(OPT_DIFFICULTY), DIFFICULTY_HARD);
    EXPECT_STREQ(option_pages[0].options[1].choices[option_value(OPT_BRICK_EDGES)], "NONE");
    // A SIZE that is present but holds no digits after 0x reads as 0; the default of 3 applies
    // only when the key is missing.
    EXPECT_EQ(cfg_screen_size, 0);
    // The values themselves go back to the file as read.
    ASSERT_EQ(options_write(), 1);
    // Sets the slots back to 0, so the numbers checked below can only have come from the file.
    build_option_table();
    options_read();
    EXPECT_EQ(option_pages[0].options[1].value, 99);
    EXPECT_EQ(option_pages[0].options[2].value, -5);
    EXPECT_EQ(option_pages[0].options[9].value, 12345);
}

TEST_F(ConfigTest, BrokenMultiByteTextStillReads) {
    // Bytes that are no valid UTF-8 sequence are plain 8-bit characters to the game.
    test_write_file("config.ini",
                    "[OSCREEN\xff\xff\xff\x85\x85]\nOPTION_/ = -2\n\xc3\n[OSCREEN_0]\nOPTION_0 = 2\n");
    // The damaged section and the lone \xc3 line stand before OSCREEN_0, so the reader has to get
    // past both to find the 2.
    options_read();
    EXPECT_EQ(option_value(OPT_SHADOWS), 2);
}

TEST_F(ConfigTest, FailedWriteLeavesTheOldFile) {
    test_write_file("config.ini", "[OSCREEN_0]\nOPTION_0 = 2\n");
    // A folder in the way of the temporary file makes the write fail, for root as well.
    ASSERT_EQ(mkdir("config.ini.tmp", 0755), 0);
    options_read();
    // Makes memory differ from the file, so a write that went through after all would show up as a
    // 3.
    option_pages[0].options[0].value = 3;
    EXPECT_EQ(options_write(), 0);
    EXPECT_EQ(test_read_file("config.ini"), "[OSCREEN_0]\nOPTION_0 = 2\n");
    rmdir("config.ini.tmp");
}

TEST(OptionTable, TextsAndShapes) {
    build_option_table();
    const char *titles[] = {"GRAPHIC OPTIONS", "SOUND OPTIONS", "CONTROL OPTIONS", "GAME OPTIONS",
                            "STARTUP OPTIONS"};
    // Counts the options a page displays, which can be fewer than those with choices: page 3 shows
    // slots 0 to 5, yet LOGIC RATE in slot 6 is checked below.
    const int shown[] = {6, 2, 2, 6, 1};
    for (int p = 0; p < OPTION_PAGES; p++) {
        EXPECT_STREQ(option_pages[p].title, titles[p]);
        EXPECT_EQ(option_pages[p].shown, shown[p]);
    }
    // ref leads to the option by page and slot. Since last is compared with choices[count - 1], a
    // choice added or removed without changing count is noticed too.
    struct Row {
        OptionRef ref;
        const char *label;
        int count;
        const char *last;
    };
    const Row rows[] = {
        {OPT_SHADOWS, "SHADOWS", 4, "NONE"},
        {OPT_EXPLOSIVE_BRICKS, "EXPLOSIVE BRICKS", 2, "STATIC"},
        {OPT_SOUND_VOLUME, "SOUND EFFECTS VOLUME", 6, "OFF"},
        {OPT_CONTROL_TYPE, "CONTROL TYPE", 2, "JOYPAD"},
        {OPT_CONTROL_SPEED, "CONTROL SPEED", 5, "HIGHEST"},
        {OPT_EXTRA, "E X T R A", 2, "OFF"},
        {OPT_LOGIC_RATE, "LOGIC RATE", 4, "HIGHEST (240 FPS)"},
        {OPT_SCREEN_MODE_SCREEN, "SCREEN MODE SCREEN", 3, "NOT AGAIN"},
    };
    for (const Row &r : rows) {
        const Option &o = option_pages[r.ref.page].options[r.ref.slot];
        EXPECT_STREQ(o.label, r.label);
        EXPECT_EQ(o.count, r.count) << r.label;
        EXPECT_STREQ(o.choices[o.count - 1], r.last) << r.label;
    }
    EXPECT_STREQ(option_pages[2].options[0].choices[0], "MOUSE, KEYBOARD");
    // Unused slots stay empty.
    EXPECT_EQ(option_pages[4].options[1].count, 0);
    // The label has to be an empty text and not a null pointer, which EXPECT_STREQ would count as
    // different.
    EXPECT_STREQ(option_pages[4].options[1].label, "");
}

} // namespace
