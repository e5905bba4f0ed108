// The game installed as Linux games are: `cmake --install` into a prefix made read-only, then
// played by a player whose files go to their XDG folders, with a board pack of their own.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

// Every file and folder below dir with its size, mode and time of change.
std::string listing(const std::string &dir) {
    return test_run_command("cd '" + dir + "' && find . -printf '%p %s %m %C@\\n' | sort").output;
}

int mode_of(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

// A pack of the player's own, as a pack author writes it: one board of green bricks.
void write_pack_source(const std::string &dir) {
    test_write_file_in(dir, "pack.txt",
                       "ID = 5\nNAME = MY OWN PACK\nCOL = #FF40FF\nICON = 1\ng = normal green\n");
    std::string board = "NAME = GREEN FIELDS\nMUSIC = 1\nBACKGROUND = dawn\nBACKGROUND2 = dawn_plain\nGRID\n";
    for (int row = 0; row < 24; row++) {
        board += row >= 2 && row < 10 ? ".ggggggggggggggggg.\n" : "...................\n";
    }
    test_write_file_in(dir, "board01.txt", board);
}

bool magenta(int c) {
    return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) < 120 && (c & 255) > 200;
}

TEST(InstalledGame, PlaysFromAReadOnlyPrefixKeepingThePlayersFilesInTheirFolders) {
    const std::string root = test_make_temp_dir("installed");
    const std::string prefix = root + "/prefix";
    TestCommand installed = test_run_command(
        "'" PELLAVINE_CMAKE "' --install '" PELLAVINE_BUILD_DIR "' --prefix '" + prefix + "'");
    ASSERT_EQ(installed.status, 0) << installed.output;
    const std::string games = prefix + "/games";
    const std::string data = prefix + "/share/games/pellavine";
    ASSERT_TRUE(test_file_exists(games + "/pellavine"));
    ASSERT_TRUE(test_file_exists(data + "/boardpacks/pack0/config.esf"));
    EXPECT_FALSE(test_file_exists(data + "/pellavine"));

    // The command line of the installed game, no display needed.
    TestCommand version = test_run_command("'" + games + "/pellavine' --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.output, "Pellavine 1.1\n");
    TestCommand help = test_run_command("'" + games + "/pellavine' --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("--fullscreen"), std::string::npos) << help.output;
    TestCommand bogus = test_run_command("'" + games + "/pellavine' --bogus");
    EXPECT_EQ(bogus.status, 2);
    EXPECT_NE(bogus.output.find("unknown option: --bogus"), std::string::npos) << bogus.output;

    // The player: a home with the sound captured, the data and state folders named by their
    // variables, the settings folder by its default below HOME (XDG_CONFIG_HOME empty).
    std::string capture;
    const std::string home = test_make_sound_home("installed_home", &capture);
    const std::string config_dir = home + "/.config/pellavine";
    const std::string player_data = root + "/xdg/data/pellavine";
    const std::string state_dir = root + "/xdg/state/pellavine";
    test_write_file_in(config_dir, "config.ini", windowed_config(1));
    // A pack the player compiled with the installed tool into their own folder.
    write_pack_source(root + "/my_pack");
    ASSERT_EQ(test_run_command("mkdir -p '" + player_data + "/boardpacks/pack5'").status, 0);
    TestCommand built = test_run_command("'" + games + "/pellavine-tool' pack build '" + root +
                                         "/my_pack' '" + player_data + "/boardpacks/pack5'");
    ASSERT_EQ(built.status, 0) << built.output;

    ASSERT_EQ(test_run_command("chmod -R a-w '" + prefix + "'").status, 0);
    const std::string before = listing(prefix);

    XSession x;
    ASSERT_TRUE(x.start_x()) << "Xvfb did not start";
    x.game_env = {"HOME=" + home, "XDG_CONFIG_HOME=", "XDG_DATA_HOME=" + root + "/xdg/data",
                  "XDG_STATE_HOME=" + root + "/xdg/state"};
    // Started from another folder, as a menu would start it.
    ASSERT_TRUE(x.start_game_in(games, root));
    Layout at{640};
    Shot title;
    ASSERT_TRUE(wait_for_title(x, at, "installed_title", &title)) << "no title screen";

    // The pack list: the two packs of the game, then the player's own, its name in its colour.
    x.click_at(at.k(24) + at.k(4), at.l(24) + at.l(3));
    Shot packs;
    auto row_top = [&](int row) { return at.l(29) + row * at.l(2.5); };
    auto listed = [&](const Shot &s) {
        return s.count(at.k(20), row_top(2), at.k(30), at.l(2), magenta) > 20 &&
               s.count(at.k(57), row_top(1), at.k(8), at.l(2), white) > 20;
    };
    ASSERT_TRUE(wait_until_still(x, "installed_packs", &packs, 640, 480, listed))
        << "the player's pack is not on the list";
    EXPECT_GT(packs.count(at.k(17), row_top(0) + 1, 640 / 40, 640 / 40, vivid), 0);

    // The player's pack plays its board of green bricks.
    x.click_at(at.k(30), row_top(2) + at.l(1));
    auto green = [](int c) { return ((c >> 8) & 255) > 150 && ((c >> 16) & 255) < 120 && (c & 255) < 140; };
    Shot board;
    auto bricks = [&](const Shot &s) { return s.count(0, 40, 640, 200, green) > 640 * 100 / 4; };
    ASSERT_TRUE(wait_for_screen(x, "installed_board", &board, bricks, 20)) << "no board of green bricks";
    ASSERT_TRUE(wait_until_still(x, "installed_board", &board, 640, 480, bricks))
        << "the board did not settle";
    EXPECT_TRUE(launch_and_see_play(x, board, "installed_playing")) << "nothing moved on the board";
    EXPECT_EQ(x.close_until_ended(30), 0);

    // The log and the settings are in the player's folders; nothing was written under the prefix
    // or in the folder the game was started from.
    std::vector<std::string> log = read_lines(state_dir + "/log.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Goodbye. :)");
    expect_log_in_order(log, {"Game data: " + data,
                              "Player's files: " + config_dir + ", " + player_data + " and " + state_dir,
                              "Loading fonts..", "Shutting down game.."});
    std::string config = test_read_file(config_dir + "/config.ini");
    EXPECT_EQ(config_value(config, "OSCREEN_3", "OPTION_6"), "3") << config;
    EXPECT_EQ(config_value(config, "screen", "SIZE"), "1") << config;
    EXPECT_EQ(mode_of(state_dir), 0700);
    EXPECT_EQ(mode_of(root + "/xdg/state"), 0700);
    EXPECT_EQ(listing(prefix), before) << "the game wrote below its installation";
    EXPECT_FALSE(test_file_exists(root + "/config.ini"));
    EXPECT_FALSE(test_file_exists(root + "/log.txt"));

    test_run_command("chmod -R u+w '" + prefix + "'");
}

} // namespace
