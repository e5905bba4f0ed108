// pellavine-tool board render: the picture is the board as the game composes it, and a failing
// pack leaves the data folder's settings as they were.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/packs.h"
#include "boards/picture32.h"
#include "play/progress.h"
#include "play/play.h"
#include "tests/boards/boards_fixture.h"

namespace {

const std::string TOOL = std::string(PELLAVINE_BUILD_DIR) + "/pellavine-tool";
const std::string GAME = PELLAVINE_GAME_DIR;

// Runs the tool; returns its exit status and what it wrote to standard error.
int run_tool(const std::string &args, std::string *err) {
    // Each test program has its own file: ctest runs them side by side.
    const std::string err_file =
        std::filesystem::temp_directory_path() / ("pv_board_tool_err_" + std::to_string(getpid()) + ".txt");
    const std::string cmd = TOOL + " " + args + " 2>" + err_file + " >/dev/null";
    const int status = system(cmd.c_str());
    *err = test_read_file(err_file);
    std::remove(err_file.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BoardToolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!test_file_exists(TOOL) || !test_file_exists(GAME + "/boardpacks/pack0/config.esf")) {
            GTEST_SKIP() << "needs the tool and the default data";
        }
        dir = test_make_temp_dir("boardtool");
    }
    void TearDown() override {
        if (!dir.empty()) {
            std::filesystem::remove_all(dir);
        }
    }
    std::string dir;
};

TEST_F(BoardToolTest, PictureIsTheBoardAsTheGameComposesIt) {
    std::string err;
    const std::string out = dir + "/board.bmp";
    ASSERT_EQ(run_tool("board render 0 1 " + out + " --mode 1 --data " + GAME, &err), 0) << err;
    fixture_open_display(640, 480);
    BITMAP *picture = load_bitmap(out.c_str(), nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 640);
    EXPECT_EQ(picture->h, 480);

    // The same board composed here, in the data folder, as the game does it.
    const std::string here = std::filesystem::current_path();
    ASSERT_EQ(chdir(GAME.c_str()), 0);
    build_option_table();
    setup_boards();
    load_brick_icons();
    load_bat_graphics();
    explosive_brick_strip = board_load_picture_32("Gfx/explode_brick1.bmp");
    start_board_pack(0);
    progress.board_number = 1;
    load_board(board_grid, progress.pack_number, progress.board_number);
    render_board(board_grid, progress.board_number);
    // The bat at rest. FRIENDLY, the first choice, starts every board with the bat 100 units
    // (1280ths of the width) wider, keeping its centre.
    BatShape &shape = bat_shapes[0];
    play.bat.shape = 0;
    play.bat.x = screen_w / 2;
    play.bat.y = scale_y_480(448) << 16;
    bat_drawing.x = -1;
    play.bat.resize_pending = 1;
    play.bat.width = shape.normal_width;
    play.bat.applied_units = shape.normal_width * 1280 / screen_w;
    play.bat.units_now = play.bat.units_target = play.bat.applied_units + 100;
    apply_bat_width(1);
    EXPECT_EQ(play.bat.width, (shape.normal_width * 2 + 100) / 2);
    save_under_bat(play.bat);
    draw_bat(play.bat);
    ASSERT_EQ(chdir(here.c_str()), 0);
    // Everything between the status bars.
    for (int y = playfield_top + 1; y < playing_h - playfield_top; y++) {
        for (int x = 0; x < 640; x++) {
            ASSERT_EQ(fixture_pixel(picture, x, y), fixture_pixel(screen_image, x, y)) << x << "," << y;
        }
    }
    destroy_bitmap(picture);
}

TEST_F(BoardToolTest, AFailingPackLeavesTheSettingsAsTheyWere) {
    // A data folder of the default artwork with one pack whose ID is wrong.
    for (const char *sub : {"gfx", "Gfx", "background"}) {
        std::filesystem::create_directory_symlink(GAME + "/" + sub, dir + "/" + sub);
    }
    std::filesystem::create_directories(dir + "/boardpacks/pack3");
    test_write_file(dir + "/boardpacks/pack3/config.esf", esf_encode("[PACK]\nNUM_BOARDS = 2\nID = 4\n", 9));
    const std::string settings = "[screen]\nSIZE = 2\n";
    test_write_file(dir + "/config.ini", settings);
    std::string err;
    EXPECT_EQ(run_tool("board render 3 1 " + dir + "/x.bmp --data " + dir, &err), 1);
    EXPECT_NE(err.find("Board Pack data has been changed or corrupted!"), std::string::npos) << err;
    EXPECT_EQ(test_read_file(dir + "/config.ini"), settings);
    EXPECT_FALSE(test_file_exists(dir + "/x.bmp"));
    // Without a config.ini none is left behind.
    std::remove((dir + "/config.ini").c_str());
    EXPECT_EQ(run_tool("board render 3 1 " + dir + "/x.bmp --data " + dir, &err), 1);
    EXPECT_FALSE(test_file_exists(dir + "/config.ini"));
}

TEST_F(BoardToolTest, BadArgumentsAreRefused) {
    std::string err;
    const std::string out = dir + "/x.bmp";
    EXPECT_EQ(run_tool("board render 0 1", &err), 2);
    EXPECT_EQ(run_tool("board render 12 1 " + out, &err), 2);
    EXPECT_EQ(run_tool("board render 0 1 " + out + " --mode 6", &err), 2);
    EXPECT_EQ(run_tool("board render 0 1 " + out + " --options SHADOWS=PURPLE", &err), 2);
    EXPECT_NE(err.find("SHADOWS has no choice PURPLE"), std::string::npos) << err;
    EXPECT_EQ(run_tool("board render 0 1 " + out + " --options NOSUCH=1", &err), 2);
    EXPECT_EQ(run_tool("board render 0 99 " + out + " --data " + GAME, &err), 1);
    EXPECT_NE(err.find("boards 1 to"), std::string::npos) << err;
    EXPECT_FALSE(test_file_exists(out));
}

} // namespace
