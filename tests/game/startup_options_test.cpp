// The options as start-up reads them: config.ini's values, with LOGIC RATE always at HIGHEST.
#include <allegro.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "frame/options.h"
#include "game/startup.h"
#include "tests/support/test_support.h"

namespace {

// Runs load_options in a temporary folder, once for each config.ini text in a table, and compares
// the option values that result. The fixture changes the working directory before a test and puts
// it back afterwards, so a player's own config.ini is not touched.
class StartupOptions : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        char cwd[4096];
        ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
        old_cwd = cwd;
        dir = test_make_temp_dir("startup_options");
        ASSERT_EQ(chdir(dir.c_str()), 0);
    }
    void TearDown() override {
        // Replaces the configuration Allegro holds in memory, so values from the last case do not
        // reach later tests.
        set_config_data("", 0);
        ASSERT_EQ(chdir(old_cwd.c_str()), 0);
    }
    std::string old_cwd, dir;
};

TEST_F(StartupOptions, LogicRateIsThreeWhateverTheFileHolds) {
    struct Case {
        const char *what;
        const char *config; // none: no config.ini
        int difficulty, music_volume;
    } cases[] = {
        {"no file", nullptr, 0, 0},
        {"LOGIC RATE 1", "[OSCREEN_3]\nOPTION_6 = 1\nOPTION_0 = 2\n\n[OSCREEN_1]\nOPTION_0 = 4\n", 2, 4},
        {"LOGIC RATE 0", "[OSCREEN_3]\nOPTION_6 = 0\nOPTION_0 = 1\n", 1, 0},
        {"no LOGIC RATE key", "[OSCREEN_1]\nOPTION_0 = 5\n", 0, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the file of the case before, so that a case without a config finds none.
        unlink("config.ini");
        if (c.config) {
            test_write_file(dir + "/config.ini", c.config);
        }
        load_options();
        EXPECT_EQ(option_value(OPT_LOGIC_RATE), 3);
        // Page 3, option 6 is the same setting as [OSCREEN_3] OPTION_6: a 1 in the file still
        // gives 3, while OPTION_0 = 2 beside it is kept.
        EXPECT_EQ(option_pages[3].options[6].value, 3);
        // The other options are read as the file gives them.
        EXPECT_EQ(option_value(OPT_DIFFICULTY), c.difficulty);
        EXPECT_EQ(option_value(OPT_MUSIC_VOLUME), c.music_volume);
    }
}

} // namespace
