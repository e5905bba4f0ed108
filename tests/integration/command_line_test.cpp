// The real game started with a display mode on its command line: that mode opens at once, without
// the screen-mode selector, and config.ini keeps the mode and the selector setting it had.
#include <gtest/gtest.h>
#include <string>

#include "tests/e2e/game_screens.h"

namespace {

TEST(CommandLineRun, TheModeGivenIsForThisRunOnly) {
    std::string game = make_game_copy("cmdline_run");
    // Full screen 1024 x 768, and the selector to come once more.
    test_write_file(game + "/config.ini", "[screen]\nSIZE = 3\nWINDOW = 0\n\n[OSCREEN_4]\nOPTION_0 = 1\n");
    e2e::XSession x;
    ASSERT_TRUE(x.start_x());
    x.game_args = {"--size", "640x480", "--window"};
    ASSERT_TRUE(x.start_game(game));
    e2e::Layout at{640};
    e2e::Shot title;
    ASSERT_TRUE(e2e::wait_for_title(x, at, "cmdline_title_640", &title)) << "no title in a 640 x 480 window";
    // A window of 640 x 480 at the top left of the X screen, the rest of the screen untouched.
    EXPECT_EQ(title.count(640, 0, 640, 1024, [](int c) { return c != 0; }), 0);
    EXPECT_EQ(x.close_until_ended(30), 0);

    std::vector<std::string> log = read_lines(game + "/log.txt");
    e2e::expect_log_in_order(log, {"Screen opened: 640 x 480", "Goodbye. :)"});
    EXPECT_EQ(std::find(log.begin(), log.end(), "Starting screen mode selector.."), log.end());
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(e2e::config_value(config, "screen", "SIZE"), "3") << config;
    EXPECT_EQ(e2e::config_value(config, "screen", "WINDOW"), "0") << config;
    EXPECT_EQ(e2e::config_value(config, "OSCREEN_4", "OPTION_0"), "1") << config;
}

} // namespace
