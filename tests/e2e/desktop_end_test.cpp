// End to end: the desktop ending the game. SIGTERM (a session's logout, kill), SIGINT (Ctrl+C)
// and SIGHUP (a closed terminal) on the title, in play and on the pause screen leave through the
// shutdown with the player's settings kept; the X server going away under a running game ends it
// with its own log line and config.ini written.
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "frontend/option_pages.h"
#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

const Layout AT{640};

// LOGIC RATE 0 in the file: the game always runs at 3 and writes that, so a 3 found after the
// end shows that this run wrote config.ini. A section the game does not know must survive it.
std::string desktop_config() {
    return windowed_config(1) + "\n[OSCREEN_3]\nOPTION_6 = 0\n\n[PLAYER]\nNOTE = kept\n";
}

// The game's reaction may take 2 s; a machine busier than it has cores stretches that time.
double reaction_limit() {
    double load = 0;
    getloadavg(&load, 1);
    const double cores = std::thread::hardware_concurrency() ? std::thread::hardware_concurrency() : 1;
    return 2.0 * std::max(1.0, load / cores);
}

enum Place { ON_TITLE, IN_PLAY, ON_PAUSE_SCREEN };

class DesktopEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }

    // Starts the game and brings it to `place`; the pointer is then inside the window.
    void reach(const std::string &game, Place place, const std::string &tag) {
        test_write_file(game + "/config.ini", desktop_config());
        ASSERT_TRUE(x.start_game(game));
        Shot title;
        ASSERT_TRUE(wait_for_title(x, AT, tag + "_title", &title)) << "no title";
        if (place == ON_TITLE) {
            change_difficulty_on_its_page(tag);
            return;
        }
        // Play, pack 0, and the board with its band of bricks, settled after its reveal.
        x.click_at(AT.k(24) + AT.k(4), AT.l(24) + AT.l(3));
        auto listed = [&](const Shot &s) {
            return s.count(AT.k(57), AT.l(29), AT.k(8), AT.l(2), white) > 20;
        };
        Shot shot;
        ASSERT_TRUE(wait_until_still(x, tag + "_packs", &shot, 640, 480, listed)) << "no pack list";
        x.click_at(AT.k(30), AT.l(29) + AT.l(1));
        const int title_band = title.count(0, 40, 640, 200, vivid);
        auto bricks = [&](const Shot &s) {
            const int band = s.count(0, 40, 640, 200, vivid);
            return band > 2 * title_band && band > 640 * 200 / 4;
        };
        ASSERT_TRUE(wait_until_still(x, tag + "_board", &shot, 640, 480, bricks, 30)) << "no board";
        if (place == ON_PAUSE_SCREEN) {
            // The pause panel covers most of its place on the board, and has finished its wipe.
            const Shot board = shot;
            x.key("p");
            auto paused = [&](const Shot &s) { return changed(s, board, panel_area(12, 4)) > 0.6; };
            ASSERT_TRUE(wait_until_still(x, tag + "_paused", &shot, 640, 480, paused)) << "no pause panel";
        }
    }

    // Options, GAME OPTIONS, a click on DIFFICULTY (FRIENDLY to NORMAL), and Escape back to the
    // information-and-options page, where the signal then comes.
    void change_difficulty_on_its_page(const std::string &tag) {
        const int h = 480;
        auto page2 = [&](const Shot &s) {
            return s.count(AT.k(2), AT.l(22), AT.k(20), AT.l(5), page2_heading) > 50;
        };
        const int row = option_row_y(h, 0);
        const int margin = option_row_geometry(h).margin;
        auto option_page = [&](const Shot &s) {
            return s.count(margin, row, 4 * 16, 16, yellow) > 16 && !page2(s);
        };
        Shot shot;
        x.click_at(AT.k(24) + AT.k(4), AT.l(30) + AT.l(3) + AT.l(2));
        ASSERT_TRUE(wait_until_still(x, tag + "_page2", &shot, 640, h, page2)) << "no options page";
        x.click_at(AT.k(60), AT.l(29) + AT.l(3) + 8);
        ASSERT_TRUE(wait_until_still(x, tag + "_game_options", &shot, 640, h, option_page))
            << "no GAME OPTIONS";
        const Shot before = shot;
        x.click_at(margin + 32, row + 8);
        auto changed = [&](const Shot &s) {
            for (int y = row - 8; y < row + 24; y++) {
                for (int px = 320; px < 640; px++) {
                    if (s.pixel(px, y) != before.pixel(px, y)) {
                        return true;
                    }
                }
            }
            return false;
        };
        ASSERT_TRUE(wait_until_still(x, tag + "_difficulty", &shot, 640, h, changed))
            << "DIFFICULTY did not change";
        x.key("Escape");
        ASSERT_TRUE(wait_until_still(x, tag + "_page2_again", &shot, 640, h, page2)) << "no way back";
    }

    // Seconds from the signal (or the server's end) until the game ended, and its status.
    template <class F> double time_end(F end, int *status) {
        const auto from = std::chrono::steady_clock::now();
        end();
        *status = x.wait_game(30);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    }

    XSession x;
};

struct SignalCase {
    int sig;
    Place place;
    const char *name;
};
void PrintTo(const SignalCase &c, std::ostream *out) {
    *out << c.name;
}

class DesktopSignal : public DesktopEnd, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(DesktopSignal, EndsThroughTheShutdownWithTheSettingsKept) {
    const SignalCase c = GetParam();
    std::string game = make_game_copy("e2e_signal");
    reach(game, c.place, c.name);
    if (HasFatalFailure()) {
        return;
    }
    int status = -1;
    const double took = time_end([&] { ASSERT_TRUE(x.signal_game(c.sig)); }, &status);
    expect_orderly_end(game, status);
    EXPECT_LT(took, reaction_limit()) << "seconds from the signal to the end";
    const std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(config_value(config, "PLAYER", "NOTE"), "kept") << config;
    if (c.place == ON_TITLE) {
        EXPECT_EQ(config_value(config, "OSCREEN_3", "OPTION_0"), "1") << "the DIFFICULTY chosen on its page";
    }
}

const SignalCase SIGNAL_CASES[] = {
    {SIGTERM, ON_TITLE, "term_title"}, {SIGINT, ON_TITLE, "int_title"}, {SIGHUP, ON_TITLE, "hup_title"},
    {SIGTERM, IN_PLAY, "term_play"},   {SIGINT, IN_PLAY, "int_play"},   {SIGHUP, IN_PLAY, "hup_play"},
    {SIGTERM, ON_PAUSE_SCREEN, "term_pause"}, {SIGINT, ON_PAUSE_SCREEN, "int_pause"},
    {SIGHUP, ON_PAUSE_SCREEN, "hup_pause"},
};
INSTANTIATE_TEST_SUITE_P(EachSignalAndPlace, DesktopSignal, ::testing::ValuesIn(SIGNAL_CASES),
                         [](const ::testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.name);
                         });

struct ServerCase {
    int sig; // what ends the X server: asked to stop, or killed outright
    Place place;
    const char *name;
};
void PrintTo(const ServerCase &c, std::ostream *out) {
    *out << c.name;
}

class DisplayLost : public DesktopEnd, public ::testing::WithParamInterface<ServerCase> {};

TEST_P(DisplayLost, LogsItWritesTheSettingsAndEndsWithStatusOne) {
    const ServerCase c = GetParam();
    std::string game = make_game_copy("e2e_display_lost");
    reach(game, c.place, c.name);
    if (HasFatalFailure()) {
        return;
    }
    int status = -1;
    const double took = time_end([&] { x.stop_x(c.sig); }, &status);
    EXPECT_EQ(status, 1);
    EXPECT_LT(took, reaction_limit()) << "seconds from the server's end to the game's";
    std::vector<std::string> log = read_lines(game + "/log.txt");
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Display connection lost.");
    const std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(config_value(config, "OSCREEN_3", "OPTION_6"), "3") << config;
    EXPECT_EQ(config_value(config, "PLAYER", "NOTE"), "kept") << config;
    if (c.place == ON_TITLE) {
        EXPECT_EQ(config_value(config, "OSCREEN_3", "OPTION_0"), "1") << "the DIFFICULTY chosen on its page";
    }
}

const ServerCase SERVER_CASES[] = {{SIGTERM, ON_TITLE, "server_stopped_title"},
                                   {SIGKILL, IN_PLAY, "server_killed_play"}};
INSTANTIATE_TEST_SUITE_P(ServerEnds, DisplayLost, ::testing::ValuesIn(SERVER_CASES),
                         [](const ::testing::TestParamInfo<ServerCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
