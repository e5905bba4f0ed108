// End to end: the real game under its own X server, driven as a new player would drive it, from
// the intro through the title to a board and out again through the window's close button or the
// title's Exit.
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/widgets.h"
#include "tests/e2e/x_session.h"

namespace {

using e2e::Shot;

// A window of the given SIZE, no screen-mode selector.
std::string windowed_config(int size) {
    return "[SCREEN]\nSIZE = " + std::to_string(size) + "\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 2\n";
}

bool yellow(int c) {
    return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 200 && (c & 255) < 140;
}

bool white(int c) {
    return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 200 && (c & 255) > 200;
}

// A strongly coloured pixel: its channels far apart.
bool vivid(int c) {
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
    return hi - lo > 100 && hi > 150;
}

bool cyan(int c) {
    return ((c >> 16) & 255) > 90 && ((c >> 16) & 255) < 170 && ((c >> 8) & 255) > 220 && (c & 255) > 220;
}

struct Layout {
    int sw;
    int k(double n) const { return layout_k_at(sw, n); }
    int l(double n) const { return layout_l_at(sw, n); }
    // The lettering's region: from ([23 K], [7 L]), wide and high enough for any lettering.
    int lettering(const Shot &s) const { return s.count(k(23), l(7), k(34), l(12), yellow); }
};

// Screenshots until the title's lettering has faded in fully (two equal counts in a row).
bool wait_for_title(e2e::XSession &x, const Layout &at, const std::string &name, Shot *shot,
                    double timeout_s = 40) {
    int previous = -1;
    while (x.seconds() < timeout_s && x.game_running()) {
        e2e::pause_ms(400);
        if (!x.screenshot(name, shot)) {
            continue;
        }
        int n = at.lettering(*shot);
        if (n > at.sw / 4 && n == previous) {
            return true;
        }
        previous = n;
    }
    return false;
}

// Screenshots until `ready` holds for one, for at most timeout_s; the last one is kept.
template <class F>
bool wait_for_screen(e2e::XSession &x, const std::string &name, Shot *shot, F ready, double timeout_s = 15) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    while (std::chrono::steady_clock::now() < limit && x.game_running()) {
        e2e::pause_ms(300);
        if (x.screenshot(name, shot) && ready(*shot)) {
            return true;
        }
    }
    return false;
}

// Screenshots until two in a row are the same over the whole playing area and `ready` holds for
// the second: whatever was being drawn has been drawn. The last one is kept.
template <class F>
bool wait_until_still(e2e::XSession &x, const std::string &name, Shot *shot, int w, int h, F ready,
                      double timeout_s = 20) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    Shot previous;
    while (std::chrono::steady_clock::now() < limit && x.game_running()) {
        e2e::pause_ms(300);
        if (!x.screenshot(name, shot)) {
            continue;
        }
        bool same = !previous.rgb.empty();
        for (int y = 0; y < h && same; y++) {
            for (int px = 0; px < w && same; px++) {
                same = shot->pixel(px, y) == previous.pixel(px, y);
            }
        }
        if (same && ready(*shot)) {
            return true;
        }
        previous = *shot;
    }
    return false;
}

// Waits until the game has played `bytes` more of sound than `from`, for at most timeout_s; what
// it played since then.
std::string wait_for_sound(e2e::XSession &x, size_t from, size_t bytes, double timeout_s = 20) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    std::string played = x.captured();
    while (played.size() < from + bytes && std::chrono::steady_clock::now() < limit && x.game_running()) {
        e2e::pause_ms(100);
        played = x.captured();
    }
    return played;
}

// The lines of the log, checked to hold `wanted` in this order (other lines may come between).
void expect_log_in_order(const std::vector<std::string> &log, const std::vector<std::string> &wanted) {
    size_t at = 0;
    for (const std::string &line : wanted) {
        auto it = std::find(log.begin() + at, log.end(), line);
        ASSERT_NE(it, log.end()) << "missing or out of order: " << line;
        at = size_t(it - log.begin()) + 1;
    }
}

void expect_orderly_end(const std::string &game, int status, int w = 640, int h = 480) {
    EXPECT_EQ(status, 0);
    std::vector<std::string> log = read_lines(game + "/log.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Goodbye. :)");
    EXPECT_EQ(log[log.size() - 2], "Shutting down game..");
    expect_log_in_order(
        log, {"Initializing the Allegro Library.", "Loading fonts..", "Shutting down game..", "Goodbye. :)"});
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_NE(config.find("[OSCREEN_0]"), std::string::npos) << config;
    EXPECT_NE(config.find("OPTION_0 = 2"), std::string::npos) << config;
}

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
    // Pack 0's icon is at ([17 K], [29 L] + 1), one board-pack icon wide.
    int icon = 640 / 40;
    int icon_pixels = packs.count(at.k(17), at.l(29) + 1, icon, icon, [](int) { return true; });
    EXPECT_EQ(icon_pixels, icon * icon);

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
    for (int i = 0; i < 4; i++) {
        x.xdotool("mousemove " + std::to_string(200 + 60 * i) + " 400");
        e2e::pause_ms(150);
    }
    x.click_at(320, 400);
    // A loaded machine may take a while to show the moving ball: look again until it does.
    auto moved = [&](const Shot &s) {
        int changed = 0;
        for (int y = 40; y < 480; y++) {
            for (int px = 0; px < 640; px++) {
                changed += s.pixel(px, y) != board.pixel(px, y);
            }
        }
        return changed > 200;
    };
    Shot playing;
    EXPECT_TRUE(wait_for_screen(x, "playing_640", &playing, moved, 15)) << "nothing moved on the board";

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
    ASSERT_TRUE(wait_until_still(x, "quick_packs_640", &packs, 640, 480, listed)) << "the pack list did not settle";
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
    e2e::pause_ms(1500);
    Shot options;
    ASSERT_TRUE(x.screenshot("options_" + std::to_string(c.w), &options));
    EXPECT_GT(options.count(at.k(2), at.l(22), at.k(20), at.l(5),
                            [](int col) {
                                return ((col >> 16) & 255) > 130 && ((col >> 16) & 255) < 190 &&
                                       (col & 255) > 220;
                            }),
              50);
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20), c.w, c.h);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleSizes,
                         ::testing::Values(SizeCase{3, 1024, 768}, SizeCase{5, 1280, 1024}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
                         });

} // namespace
