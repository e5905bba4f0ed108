// End to end: the real game under its own X server, driven as a new player would drive it, from
// the intro through the title to a board and out again through the window's close button or the
// title's Exit.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

class TitleEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }
    e2e::XSession x;
};

TEST_F(TitleEndToEnd, PlaysAPackAndClosesTheWindow) {
    std::string game = make_game_copy("e2e_play");
    test_write_file(game + "/config.ini", windowed_config(1));
    ASSERT_TRUE(x.start_game(game));
    Layout at{640};
    Shot title;
    ASSERT_TRUE(wait_for_title(x, at, "title_640", &title)) << "no title screen";
    // The intro logo stood for at least 1.25 s before the title's build began.
    EXPECT_GE(x.seconds(), 1.25);
    // The bottom line: the web address at the left in white.
    EXPECT_GT(title.count(0, 480 - at.l(1), at.k(12), at.l(1), white), 20);
    // The title music plays on while the title waits: half a second more of loud sound comes.
    size_t heard = x.captured().size();
    std::string played = wait_for_sound(x, heard, 48000 * 4 / 2);
    EXPECT_GE(played.size(), heard + 48000 * 4 / 2) << "the music stopped";
    EXPECT_GT(e2e::XSession::peak(played, heard), 1000) << "the title is silent";

    // Play, then the pack list with its heading.
    x.click_at(at.k(24) + at.k(4), at.l(24) + at.l(3));
    Shot packs;
    auto heading = [&](const Shot &s) { return s.count(at.k(16), at.l(20), at.k(49), at.l(6), cyan) > 100; };
    ASSERT_TRUE(wait_for_screen(x, "packs_640", &packs, heading)) << "no pack list heading";
    // The list is revealed completely: the page is still, with the first pack's icon at the left
    // end of its row and its number of boards at the right end.
    auto listed = [&](const Shot &s) {
        return s.count(at.k(17), at.l(29) + 1, 640 / 40, 640 / 40, vivid) > 0 &&
               s.count(at.k(57), at.l(29), at.k(8), at.l(2), white) > 20;
    };
    ASSERT_TRUE(wait_until_still(x, "packs_640", &packs, 640, 480, listed)) << "the pack list did not settle";
    EXPECT_LT(at.lettering(packs), at.lettering(title) + 1);
    // Pack 0's icon is at ([17 K], [29 L] + 1), one board-pack icon wide: nearly all of that
    // square differs from the plain sky the title page shows there.
    int icon = 640 / 40, ix = at.k(17), iy = at.l(29) + 1, covered = 0;
    for (int y = iy; y < iy + icon; y++) {
        for (int x = ix; x < ix + icon; x++) {
            int a = packs.pixel(x, y), b = title.pixel(x, y), most = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                most = std::max(most, std::abs(((a >> shift) & 255) - ((b >> shift) & 255)));
            }
            covered += most > 48;
        }
    }
    EXPECT_GE(covered, icon * icon * 3 / 4) << "pack 0's icon is missing from its row";

    // Pack 0: the game leaves the title and plays its first board, whose bricks are the
    // brightly coloured band above the middle of the playfield.
    x.click_at(at.k(30), at.l(29) + at.l(1));
    Shot board;
    int title_band = title.count(0, 40, 640, 200, vivid);
    auto bricks = [&](const Shot &s) {
        int band = s.count(0, 40, 640, 200, vivid);
        return band > 2 * title_band && band > 640 * 200 / 4;
    };
    ASSERT_TRUE(wait_for_screen(x, "board_640", &board, bricks, 20)) << "no board with bricks";
    // The board has settled after its reveal.
    ASSERT_TRUE(wait_until_still(x, "board_640", &board, 640, 480, bricks)) << "the board did not settle";

    // The mouse moves the bat and a click launches the ball: the bottom rows and the playfield
    // change.
    EXPECT_TRUE(launch_and_see_play(x, board, "playing_640")) << "nothing moved on the board";

    // The window's close button in the middle of the board.
    EXPECT_GE(x.send_close_request(), 1);
    expect_orderly_end(game, x.wait_game(20));
}

TEST_F(TitleEndToEnd, ExitButtonEndsTheGame) {
    std::string game = make_game_copy("e2e_exit");
    test_write_file(game + "/config.ini", windowed_config(1));
    ASSERT_TRUE(x.start_game(game));
    Layout at{640};
    Shot title;
    ASSERT_TRUE(wait_for_title(x, at, "exit_title_640", &title)) << "no title screen";
    x.click_at(at.k(24) + at.k(4), at.l(24) + 2 * at.l(8) + at.l(3));
    expect_orderly_end(game, x.wait_game(20));
}

TEST_F(TitleEndToEnd, AQuickClickAndAKeyTapAreNotLost) {
    // xdotool's click and key send the press and the release at once, quicker than any frame.
    std::string game = make_game_copy("e2e_quick");
    test_write_file(game + "/config.ini", windowed_config(1));
    ASSERT_TRUE(x.start_game(game));
    Layout at{640};
    Shot title;
    ASSERT_TRUE(wait_for_title(x, at, "quick_title_640", &title)) << "no title screen";
    x.xdotool("mousemove " + std::to_string(at.k(24) + at.k(4)) + " " + std::to_string(at.l(24) + at.l(3)) +
              " click 1");
    Shot packs;
    auto heading = [&](const Shot &s) { return s.count(at.k(16), at.l(20), at.k(49), at.l(6), cyan) > 100; };
    ASSERT_TRUE(wait_for_screen(x, "quick_packs_640", &packs, heading)) << "the quick click on Play was lost";
    // A key tapped while the list still wipes in would be dropped with the wipe.
    auto listed = [&](const Shot &s) { return s.count(at.k(57), at.l(29), at.k(8), at.l(2), white) > 20; };
    ASSERT_TRUE(wait_until_still(x, "quick_packs_640", &packs, 640, 480, listed))
        << "the pack list did not settle";
    x.xdotool("key Escape");
    expect_orderly_end(game, x.wait_game(20));
}

struct SizeCase {
    int size, w, h;
};
void PrintTo(const SizeCase &c, std::ostream *out) {
    *out << "SIZE " << c.size;
}

class TitleSizes : public TitleEndToEnd, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TitleSizes, TitleIsComposedAtTheScreenSizeAndEscapeQuits) {
    SizeCase c = GetParam();
    std::string game = make_game_copy("e2e_size");
    test_write_file(game + "/config.ini", windowed_config(c.size));
    ASSERT_TRUE(x.start_game(game));
    Layout at{c.w};
    Shot title;
    std::string name = "title_" + std::to_string(c.w);
    ASSERT_TRUE(wait_for_title(x, at, name, &title)) << "no title screen at " << c.w;
    int h = c.h < 960 ? c.h : 960;
    // Nothing of the title lies outside the window.
    EXPECT_EQ(title.count(c.w, 0, 1280 - c.w, c.h, [](int col) { return col != 0; }), 0);
    EXPECT_GT(title.count(0, h - at.l(1), at.k(12), at.l(1), white), 20);
    // Options shows the information-and-options page, with its headings in light cyan.
    x.click_at(at.k(24) + at.k(4), at.l(30) + at.l(3) + at.l(2));
    // The page is wiped in from the right: its left heading is the last to come.
    Shot options;
    EXPECT_TRUE(wait_for_screen(x, "options_" + std::to_string(c.w), &options, [&](const Shot &s) {
        return s.count(at.k(2), at.l(22), at.k(20), at.l(5), page2_heading) > 50;
    })) << "no information-and-options page";
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20), c.w, c.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleSizes,
                         ::testing::Values(SizeCase{3, 1024, 768}, SizeCase{5, 1280, 1024}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace
