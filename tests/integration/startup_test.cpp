// The real game binary: start-up, the log, the configuration and the orderly shutdown. The game
// waits on its title screen, so each run ends with the window's close button.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "tests/e2e/x_session.h"
#include "tests/support/game_run.h"
#include "tests/support/test_support.h"

namespace {

// A small window, no screen-mode selector, and a LOGIC RATE the game must correct.
const char WINDOWED_CONFIG[] = "[screen]\nSIZE = 1\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 2\n\n"
                               "[OSCREEN_3]\nOPTION_6 = 1\nOPTION_0 = 2\n\n[OSCREEN_2]\nOPTION_8 = 6\n";

TEST(Startup, StartsFromAnyFolderLogsAndShutsDownInOrder) {
    std::string game = make_game_copy("startup");
    test_write_file(game + "/config.ini", WINDOWED_CONFIG);
    test_write_file(game + "/log.txt", "a previous run's line\n");
    std::string elsewhere = test_make_temp_dir("elsewhere");

    e2e::XSession x;
    ASSERT_TRUE(x.start_x());
    ASSERT_TRUE(x.start_game_in(game, elsewhere));
    int status = x.close_until_ended(60);
    EXPECT_EQ(status, 0);
    // The intro logo stays up at least 1.25 s, however fast the loading was, and however early
    // the window is closed.
    EXPECT_GE(x.seconds(), 1.25);

    // Files are written beside the executable, not in the working folder.
    EXPECT_FALSE(test_file_exists(elsewhere + "/log.txt"));
    EXPECT_FALSE(test_file_exists(elsewhere + "/config.ini"));
    std::vector<std::string> log = read_lines(game + "/log.txt");
    ASSERT_GE(log.size(), 10u);
    const std::vector<std::string> banner = {"Pellavine",
                                             "----------------------------",
                                             "Version : VERSION 1.1, Started : 08.09.04",
                                             "Author : The Pellavine Team",
                                             "----------------------------",
                                             "",
                                             "Initializing the Allegro Library."};
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + banner.size()), banner);
    EXPECT_EQ(log[banner.size()].rfind("Allegro 4.4", 0), 0u) << log[banner.size()];
    // The start-up lines in the order of game initialisation and the loading behind the intro
    // logo: display, sound, then the artwork; with no verbose logging none of the progress lines.
    const std::vector<std::string> in_order = {
        "Screen opened: 640 x 480", "Colour depth: 32", "loading ball gfx.",    "Loading powerup gfx.",
        "loading bat gfx",          "Loading fonts..",  "Shutting down game..", "Goodbye. :)"};
    auto at = log.begin();
    for (const std::string &line : in_order) {
        at = std::find(at, log.end(), line);
        EXPECT_NE(at, log.end()) << "missing or out of order: " << line;
    }
    for (const char *progress : {"Doing intro logo..", "Loaded Intro Gfx", "Setting up sound system.",
                                 "Loading title gfx..", "Starting main loop"}) {
        EXPECT_EQ(std::find(log.begin(), log.end(), progress), log.end()) << progress;
    }
    EXPECT_EQ(log.back(), "Goodbye. :)");
    EXPECT_EQ(log[log.size() - 2], "Shutting down game..");
    EXPECT_EQ(std::find(log.begin(), log.end(), "a previous run's line"), log.end());

    // config.ini: rewritten with every key, LOGIC RATE forced to 3, the rest carried through.
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_FALSE(test_file_exists(game + "/config.ini.tmp"));
    for (int p = 0; p < 5; p++) {
        EXPECT_NE(config.find("[OSCREEN_" + std::to_string(p) + "]"), std::string::npos) << config;
    }
    auto section = [&](const std::string &name) {
        size_t at = config.find("[" + name + "]");
        size_t end = config.find("\n[", at + 1);
        return at == std::string::npos ? std::string() : config.substr(at, end - at);
    };
    EXPECT_NE(section("OSCREEN_3").find("OPTION_6 = 3"), std::string::npos) << config;
    EXPECT_NE(section("OSCREEN_3").find("OPTION_0 = 2"), std::string::npos) << config;
    EXPECT_NE(section("OSCREEN_2").find("OPTION_8 = 6"), std::string::npos) << config;
    EXPECT_NE(section("OSCREEN_4").find("OPTION_0 = 2"), std::string::npos) << config;
    EXPECT_NE(section("screen").find("SIZE = 1"), std::string::npos) << config;
    EXPECT_NE(section("screen").find("WINDOW = 1"), std::string::npos) << config;
}

TEST(Startup, RunsWithoutALogWhenItCannotWriteOne) {
    std::string game = make_game_copy("nolog");
    test_write_file(game + "/config.ini", WINDOWED_CONFIG);
    // A folder where the log should be: the game cannot create the file, not even as root.
    ASSERT_EQ(mkdir((game + "/log.txt").c_str(), 0755), 0);
    e2e::XSession x;
    ASSERT_TRUE(x.start_x());
    ASSERT_TRUE(x.start_game(game));
    EXPECT_EQ(x.close_until_ended(60), 0);
    EXPECT_NE(test_read_file(game + "/config.ini").find("OPTION_6 = 3"), std::string::npos);
}

} // namespace
