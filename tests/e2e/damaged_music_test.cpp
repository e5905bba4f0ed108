// End to end: a damaged module where board 1's music is looked for first (music/1.it, before
// the .mod the game ships). The board plays on with music and the game ends in good order. As
// found, the file made the earlier module library end the game (its one sample's compressed data
// is cut short); the player reads what it holds and plays it. Cut inside its header, no reader
// takes it: it is logged as damaged and the board's own .mod plays.
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

struct DamagedCase {
    const char *name;
    size_t keep; // bytes of the file kept
    bool logged;
    int heard;   // the least peak of a second of the board's music: nothing is asked of the
                 // damaged file's one note, which is short and quiet
};
void PrintTo(const DamagedCase &c, std::ostream *out) {
    *out << c.name;
}

class DamagedBoardMusic : public ::testing::TestWithParam<DamagedCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }
    e2e::XSession x;
};

TEST_P(DamagedBoardMusic, TheBoardPlaysOnWithMusicAndTheGameEndsInOrder) {
    const DamagedCase &c = GetParam();
    std::string game = make_game_copy("e2e_damaged");
    // The copy's music folder links to the build's: this copy gets a folder of its own.
    const std::string music = game + "/music", shipped = std::string(PELLAVINE_GAME_DIR) + "/music";
    ASSERT_EQ(unlink(music.c_str()), 0);
    ASSERT_EQ(mkdir(music.c_str(), 0755), 0);
    DIR *d = opendir(shipped.c_str());
    ASSERT_NE(d, nullptr);
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] != '.') {
            ASSERT_EQ(symlink((shipped + "/" + e->d_name).c_str(), (music + "/" + e->d_name).c_str()), 0);
        }
    }
    closedir(d);
    ASSERT_FALSE(test_file_exists(music + "/1.it")) << "the game ships a music/1.it";
    std::string damaged = test_read_file(std::string(PELLAVINE_FIXTURES) + "/audio/damaged-exit.it");
    ASSERT_EQ(damaged.size(), 390u);
    test_write_file(music + "/1.it", damaged.substr(0, c.keep));
    test_write_file(game + "/config.ini", windowed_config(1));
    ASSERT_TRUE(x.start_game(game));

    Layout at{640};
    Shot title, packs, board;
    const std::string tag = std::string("damaged_") + c.name;
    ASSERT_TRUE(wait_for_title(x, at, tag + "_title", &title)) << "no title screen";
    x.click_at(at.k(24) + at.k(4), at.l(24) + at.l(3));
    auto heading = [&](const Shot &s) { return s.count(at.k(16), at.l(20), at.k(49), at.l(6), cyan) > 100; };
    ASSERT_TRUE(wait_for_screen(x, tag + "_packs", &packs, heading)) << "no pack list";
    auto listed = [&](const Shot &s) { return s.count(at.k(57), at.l(29), at.k(8), at.l(2), white) > 20; };
    ASSERT_TRUE(wait_until_still(x, tag + "_packs", &packs, 640, 480, listed)) << "the pack list did not settle";
    // Pack 0's first board: its bricks are the brightly coloured band above the playfield's middle.
    x.click_at(at.k(30), at.l(29) + at.l(1));
    int title_band = title.count(0, 40, 640, 200, vivid);
    auto bricks = [&](const Shot &s) {
        int band = s.count(0, 40, 640, 200, vivid);
        return band > 2 * title_band && band > 640 * 200 / 4;
    };
    ASSERT_TRUE(wait_for_screen(x, tag + "_board", &board, bricks, 20)) << "no board with bricks";
    // A second more of the board, its sound going on, and the game still running.
    size_t before = x.captured().size();
    std::string played = wait_for_sound(x, before, 48000 * 4);
    ASSERT_TRUE(x.game_running());
    EXPECT_GE(played.size(), before + 48000 * 4) << "the sound stopped";
    EXPECT_GE(e2e::XSession::peak(played, before), c.heard) << "the board is silent";
    std::string log = test_read_file(game + "/log.txt");
    EXPECT_EQ(log.find("Damaged music file: music/1.it\n") != std::string::npos, c.logged) << log;
    EXPECT_EQ(log.find("Can't load music: 1\n"), std::string::npos) << log;
    EXPECT_GE(x.send_close_request(), 1);
    expect_orderly_end(game, x.wait_game(20));
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedBoardMusic,
                         ::testing::Values(DamagedCase{"as_found", 390, false, 0},
                                           DamagedCase{"header_cut", 200, true, 1000}),
                         [](const ::testing::TestParamInfo<DamagedCase> &info) { return info.param.name; });

} // namespace
