// Board packs: the pack table, the ID check when a pack starts, and stepping to the next board.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "boards/bat_gfx.h"
#include "boards/hooks.h"
#include "boards/packs.h"
#include "play/play_state.h"
#include "play/progress.h"
#include "frame/log.h"
#include "tests/boards/boards_fixture.h"
#include "tests/support/test_support.h"

namespace {

// The board status hook is called from inside board_finished, so the count is kept outside the
// test body, which resets it before use.
int next_board_shown = 0;
void count_next_board() {
    next_board_shown++;
}

// Each test works in its own data directory and writes packs there under relative paths such as
// boardpacks/pack0. The pack table, progress and play are globals, so a test sets the fields it
// depends on before the call it checks.
class PacksTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_open_display(640, 480);
        dir = fixture_data_dir("packs");
        ASSERT_FALSE(dir.empty());
    }
    // The process leaves the directory before it is deleted, so that it is not left with a working
    // directory that no longer exists.
    void TearDown() override {
        if (chdir("/") != 0) {
            ADD_FAILURE();
        }
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

TEST_F(PacksTest, ScanFillsTheTableAndSkipsMissingOrCountlessPacks) {
    const std::string long_name(60, 'L');
    // COL is read as hexadecimal digits without a prefix, so FFCF00 becomes 0xFFCF00.
    fixture_write_pack_config(0, "[PACK]\nNUM_BOARDS = 12\nID = 0\nNAME = Default Boards\nCOL = FFCF00\n");
    fixture_write_pack_config(1, "[PACK]\nNUM_BOARDS = 0\nID = 1\nNAME = 100% bricks %s %d\n");
    fixture_write_pack_config(2, "[PACK]\nID = 2\nNAME = no count\n");
    // A name of 60 characters is cut to its first 39 in the table.
    fixture_write_pack_config(3, "[PACK]\nNUM_BOARDS = 3\nNAME = " + long_name + "\n");
    scan_board_packs();

    EXPECT_EQ(board_packs[0].board_count, 12);
    EXPECT_STREQ(board_packs[0].name, "Default Boards");
    EXPECT_EQ(board_packs[0].colour, 0xFFCF00);
    // NUM_BOARDS 0 is a pack all the same.
    EXPECT_EQ(board_packs[1].board_count, 0);
    // The percent signs must come through unchanged, which they would not if the name were used as
    // a format string.
    EXPECT_STREQ(board_packs[1].name, "100% bricks %s %d");
    EXPECT_EQ(board_packs[1].colour, 0);
    // Settings without NUM_BOARDS give -1, the same mark as a pack that has no folder. That keeps
    // a missing count apart from a count of 0.
    EXPECT_EQ(board_packs[2].board_count, -1);
    EXPECT_EQ(board_packs[3].board_count, 3);
    EXPECT_EQ(std::string(board_packs[3].name), long_name.substr(0, 39));
    for (int n = 4; n < NUM_BOARD_PACKS; n++) {
        EXPECT_EQ(board_packs[n].board_count, -1) << n;
    }
}

TEST_F(PacksTest, IconIsScaledToAFortiethOfTheWidthOrBlackWhenMissing) {
    fixture_write_pack_config(0, "[PACK]\nNUM_BOARDS = 1\nID = 0\nNAME = A\n");
    fixture_write_pack_config(1, "[PACK]\nNUM_BOARDS = 1\nID = 1\nNAME = B\n");
    // A 32 x 32 icon: left half white, right half red.
    BITMAP *icon = create_bitmap_ex(32, 32, 32);
    rectfill(icon, 0, 0, 15, 31, 0xFFFFFF);
    rectfill(icon, 16, 0, 31, 31, 0xFF0000);
    ASSERT_EQ(save_bitmap("boardpacks/pack0/board_icon.bmp", icon, nullptr), 0);
    destroy_bitmap(icon);

    const int widths[] = {640, 800, 1024, 1280};
    // The side is the width divided by 40, rounded down: 1024 / 40 is 25.6 and gives 25.
    const int sides[] = {16, 20, 25, 32};
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(widths[i]);
        screen_w = widths[i];
        scan_board_packs();
        ASSERT_NE(board_packs[0].icon, nullptr);
        EXPECT_EQ(board_packs[0].icon->w, sides[i]);
        EXPECT_EQ(board_packs[0].icon->h, sides[i]);
        EXPECT_EQ(fixture_pixel(board_packs[0].icon, 0, 0), 0xFFFFFFu);
        // Red in the last corner shows that the whole picture was scaled. Cutting out the first 16
        // columns at 640 wide would leave only white.
        EXPECT_EQ(fixture_pixel(board_packs[0].icon, sides[i] - 1, sides[i] - 1), 0xFF0000u);
        ASSERT_NE(board_packs[1].icon, nullptr);
        EXPECT_EQ(board_packs[1].icon->w, sides[i]);
        // A pack without a picture still gets an icon of the same side, filled with black, so code
        // that draws the table needs no special case.
        EXPECT_EQ(fixture_pixel(board_packs[1].icon, sides[i] / 2, sides[i] / 2), 0u);
    }
    // The width is a global, changed here without reopening the display.
    screen_w = 640;
}

TEST_F(PacksTest, EightBitIconKeepsItsPaletteWhateverTheColourConversion) {
    fixture_write_pack_config(2, "[PACK]\nNUM_BOARDS = 1\nID = 2\nNAME = C\n");
    BITMAP *icon = create_bitmap_ex(8, 32, 32);
    clear_to_color(icon, 1);
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        pal[i].r = pal[i].g = pal[i].b = 0;
    }
    // Palette components run from 0 to 63, so 63 is full red. All other entries are black, and a
    // picture converted with the wrong palette would not give this red without any blue.
    pal[1].r = 63;
    pal[1].g = 32;
    ASSERT_EQ(save_bitmap("boardpacks/pack2/board_icon.bmp", icon, pal), 0);
    destroy_bitmap(icon);
    // With COLORCONV_NONE Allegro leaves a loaded picture at its own 8 bits, so the scan itself
    // has to arrive at 32 bits and apply the picture's palette. The setting is global and is put
    // back at the end.
    for (int conversion : {COLORCONV_TOTAL, COLORCONV_NONE}) {
        set_color_conversion(conversion);
        scan_board_packs();
        ASSERT_NE(board_packs[2].icon, nullptr);
        EXPECT_EQ(bitmap_color_depth(board_packs[2].icon), 32);
        const uint32_t p = fixture_pixel(board_packs[2].icon, 5, 5);
        EXPECT_GT(p >> 16, 0xF0u) << std::hex << p;
        EXPECT_EQ(p & 0xFF, 0u) << std::hex << p;
    }
    set_color_conversion(COLORCONV_TOTAL);
}

TEST_F(PacksTest, EmptyOrDamagedSettingsAndIconsAreLogged) {
    // The log is opened before the scan and closed before it is read, so its lines are in the file
    // by then.
    ASSERT_EQ(log_open("log.txt"), 0);
    fixture_write_pack_config(0, "[PACK]\nNUM_BOARDS = 2\nID = 0\nNAME = Good\n");
    mkdir("boardpacks/pack1", 0755);
    test_write_file("boardpacks/pack1/config.esf", "");
    fixture_write_pack_config(2, "[PACK]\nNUM_BOARDS = 2\nID = 2\n");
    std::string damaged = test_read_file("boardpacks/pack2/config.esf");
    damaged[1] = char(damaged[1] + 1);
    damaged[9] = char(damaged[9] + 1);
    test_write_file("boardpacks/pack2/config.esf", damaged);
    // An icon whose header claims 8192 x 2048 pixels in a 2,000-byte file.
    std::string icon = "BM";
    // The values fill the BMP header in order: file size, reserved, pixel offset, header size,
    // width and height. With 3 bytes a pixel the picture would need 8192 * 2048 * 3 = 50,331,648
    // bytes.
    for (uint32_t v : {2000u, 0u, 54u, 40u, 8192u, 2048u}) {
        icon.append(reinterpret_cast<const char *>(&v), 4);
    }
    // The explicit length keeps the zero bytes of the literal. The header is 30 bytes long at this
    // point, and the zeros bring the file to 2,000.
    icon += std::string("\x01\x00\x18\x00", 4) + std::string(2000 - 30, '\0');
    test_write_file("boardpacks/pack0/board_icon.bmp", icon);
    scan_board_packs();
    log_close();
    const std::string log = test_read_file("log.txt");
    EXPECT_EQ(board_packs[0].board_count, 2);
    EXPECT_NE(log.find("Bad picture: boardpacks/pack0/board_icon.bmp (the file ends before its pixels do)\n"),
              std::string::npos)
        << log;
    // A bad picture does not cost the pack its place in the table: pack 0 keeps its two boards and
    // gets the substitute icon.
    ASSERT_NE(board_packs[0].icon, nullptr);
    EXPECT_EQ(fixture_pixel(board_packs[0].icon, 8, 8), 0u); // the black square of a missing icon
    for (int n : {1, 2}) {
        EXPECT_EQ(board_packs[n].board_count, -1);
        EXPECT_NE(log.find("Board pack " + std::to_string(n) + " is not listed: boardpacks/pack" +
                           std::to_string(n) + "/config.esf is empty or damaged"),
                  std::string::npos)
            << log;
    }
    // Folders without settings are no packs at all, and get no line.
    EXPECT_EQ(log.find("Board pack 3"), std::string::npos);
}

TEST_F(PacksTest, StartingAPackReadsItsBoardCount) {
    fixture_write_pack_config(4, "[PACK]\nNUM_BOARDS = 7\nID = 4\n");
    // Any value other than 1 will do, so that the reset by start_board_pack can be seen.
    progress.board_number = 9;
    start_board_pack(4);
    EXPECT_EQ(progress.pack_number, 4);
    EXPECT_EQ(progress.pack_num_boards, 7);
    EXPECT_EQ(progress.board_number, 1);
}

TEST_F(PacksTest, FinishingBoardsStepsThroughThePack) {
    board_status_hooks.show_next_board = count_next_board;
    next_board_shown = 0;
    fixture_write_pack_config(5, "[PACK]\nNUM_BOARDS = 2\nID = 5\n");
    start_board_pack(5);
    progress.game_state = GAME_PLAYING;
    progress.board_complete = 0;
    play.fade_active = 0;
    // The fade step and the brick ticks start at values other than 0, because otherwise their
    // reset would go unnoticed.
    play.fade_step = 77;
    play.last_brick_ticks = 4000;
    play.bat_look = {-1, 0, 1, 0};

    board_finished();
    EXPECT_EQ(progress.board_number, 2);
    EXPECT_EQ(progress.game_state, GAME_PLAYING);
    EXPECT_EQ(progress.board_complete, 1);
    EXPECT_EQ(play.fade_active, 1);
    EXPECT_EQ(play.fade_step, 0);
    EXPECT_EQ(play.last_brick_ticks, 0);
    EXPECT_EQ(next_board_shown, 1);
    EXPECT_EQ(play.bat_look.tick, 1);
    EXPECT_EQ(play.bat_look.red + play.bat_look.green + play.bat_look.blue, 3);

    // The board loop has not yet ended: a second call changes nothing.
    play.fade_step = 50;
    board_finished();
    EXPECT_EQ(progress.board_number, 2);
    EXPECT_EQ(play.fade_step, 50);
    EXPECT_EQ(next_board_shown, 1);

    // Clearing the flag stands for the start of the next board. Board 2 is the last of two, so the
    // number becomes -1 and the state changes, though the hook is called here too.
    progress.board_complete = 0;
    board_finished();
    EXPECT_EQ(progress.board_number, -1);
    EXPECT_EQ(progress.game_state, GAME_PACK_COMPLETED);
    EXPECT_EQ(next_board_shown, 2);
    // The hook is global and would otherwise go on counting in later tests.
    board_status_hooks.show_next_board = nullptr;
}

// The pack still starts at board 1, which is already beyond a count of 0, so finishing it ends the
// pack as a last board does.
TEST_F(PacksTest, APackOfNoBoardsIsCompletedByItsFirstBoard) {
    fixture_write_pack_config(6, "[PACK]\nNUM_BOARDS = 0\nID = 6\n");
    start_board_pack(6);
    progress.game_state = GAME_PLAYING;
    progress.board_complete = 0;
    board_finished();
    EXPECT_EQ(progress.board_number, -1);
    EXPECT_EQ(progress.game_state, GAME_PACK_COMPLETED);
}

TEST_F(PacksTest, HeadDefaults) {
    set_config_data("", 0);
    // The argument is the count to report when NUM_BOARDS is absent, which lets a caller choose
    // between -1 and 0 for the same settings.
    const PackHead head = read_pack_head(-1);
    EXPECT_EQ(head.num_boards, -1);
    EXPECT_EQ(head.colour, 0);
    EXPECT_STREQ(head.name, "*");
    EXPECT_EQ(read_pack_head(0).num_boards, 0);
}

using PacksDeathTest = PacksTest;

TEST_F(PacksDeathTest, APackWhoseIdIsNotItsNumberIsRefused) {
    fixture_write_pack_config(7, "[PACK]\nNUM_BOARDS = 3\nID = 2\n");
    fixture_write_pack_config(8, "[PACK]\nNUM_BOARDS = 3\n");
    // The block runs in a child process. If start_board_pack returned, _exit(2) would end the
    // child with a status other than the expected one. The log is written to disk by the child, so
    // the parent can read it afterwards.
    EXPECT_EXIT(
        {
            log_open("log.txt");
            start_board_pack(7);
            _exit(2);
        },
        ::testing::ExitedWithCode(FIXTURE_FATAL_STATUS), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("Board Pack data has been changed or corrupted!\n"),
              std::string::npos);
    // A missing ID is refused the same way.
    EXPECT_EXIT(
        {
            log_open("log.txt");
            start_board_pack(8);
            _exit(2);
        },
        ::testing::ExitedWithCode(FIXTURE_FATAL_STATUS), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("Board Pack data has been changed or corrupted!\n"),
              std::string::npos);
}

} // namespace
