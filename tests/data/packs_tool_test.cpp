// pellavine-tool pack build: the pack authors' compiler gives the game's own packs byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the tool; returns its exit status and its standard error in *err.
int run_tool(const std::string &args, std::string *err) {
    std::string log = test_make_temp_dir("packtool_log") + "/err.txt";
    std::string cmd =
        std::string("'") + PELLAVINE_BUILD_DIR + "/pellavine-tool' " + args + " >/dev/null 2>'" + log + "'";
    int status = std::system(cmd.c_str());
    *err = test_read_file(log);
    fs::remove_all(fs::path(log).parent_path());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PackTool, BuildsTheDefaultPacksExactlyAsTheDataGeneratorDoes) {
    std::string out = test_make_temp_dir("packtool");
    for (int n = 0; n <= 1; n++) {
        std::string src = std::string(PELLAVINE_SOURCE_DIR) + "/data-src/packs/pack" + std::to_string(n);
        std::string dst = out + "/pack" + std::to_string(n);
        std::string err;
        ASSERT_EQ(run_tool("pack build '" + src + "' '" + dst + "'", &err), 0) << err;
        std::string game = std::string(PELLAVINE_GAME_DIR) + "/boardpacks/pack" + std::to_string(n);
        int files = 0;
        for (auto &entry : fs::directory_iterator(dst)) {
            std::string name = entry.path().filename().string();
            EXPECT_TRUE(test_read_file(entry.path().string()) == test_read_file(game + "/" + name)) << name;
            files++;
        }
        // config.esf, board_icon.bmp and one file per board.
        EXPECT_GE(files, 12);
    }
    fs::remove_all(out);
}

TEST(PackTool, RefusesBadSourcesAndWrongFolders) {
    std::string dir = test_make_temp_dir("packtool_bad");
    std::string src = dir + "/src";
    fs::create_directory(src);
    test_write_file(src + "/pack.txt", "ID = 4\nNAME = BROKEN\nr = normal red\n");
    std::string board = "NAME = ONE\nMUSIC = 2\nBACKGROUND = dawn\nGRID\n";
    for (int r = 0; r < 24; r++) {
        board += r == 2 ? "rrrr..............\n" : "...................\n";
    }
    test_write_file(src + "/board01.txt", board);
    std::string err;
    EXPECT_NE(run_tool("pack build '" + src + "' '" + dir + "/pack4'", &err), 0);
    EXPECT_NE(err.find("board01.txt:7: a grid row has 19 cells, this one 18"), std::string::npos) << err;
    EXPECT_FALSE(test_file_exists(dir + "/pack4/config.esf"));

    // A good pack built into a folder whose number is not its ID would be refused by the game.
    board.replace(board.find("rrrr.............."), 18, "rrrr...............");
    test_write_file(src + "/board01.txt", board);
    EXPECT_NE(run_tool("pack build '" + src + "' '" + dir + "/pack5'", &err), 0);
    EXPECT_NE(err.find("ID 4"), std::string::npos) << err;
    EXPECT_FALSE(test_file_exists(dir + "/pack5/config.esf"));
    EXPECT_EQ(run_tool("pack build '" + src + "' '" + dir + "/pack4'", &err), 0) << err;
    EXPECT_TRUE(test_file_exists(dir + "/pack4/config.esf"));
    EXPECT_TRUE(test_file_exists(dir + "/pack4/1.safi"));
    // A gap in the numbering would leave the later boards out.
    test_write_file(src + "/board03.txt", board);
    EXPECT_NE(run_tool("pack build '" + src + "' '" + dir + "/pack4'", &err), 0);
    EXPECT_NE(err.find("board02.txt: missing, but boards after it exist"), std::string::npos) << err;
    EXPECT_NE(run_tool("pack build", &err), 0);
    EXPECT_NE(err.find("usage: pellavine-tool pack build SRC_DIR OUT_DIR"), std::string::npos) << err;
    fs::remove_all(dir);
}

} // namespace
