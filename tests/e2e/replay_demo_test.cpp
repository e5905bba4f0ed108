// End to end: a game played with xdotool is recorded, and `pellavine --replay` plays it back in the
// window exactly (the same picture at the same tick of play); a damaged recording is refused with
// one line before the title; the title left alone plays a demo, which a mouse movement ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/options.h"
#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

const Layout AT{640};

// A 640 x 480 window on NORMAL.
std::string normal_config() {
    return windowed_config(1) + "\n[OSCREEN_3]\nOPTION_0 = 1\n";
}

std::string log_line_with(const std::string &game, const std::string &text) {
    for (const std::string &line : read_lines(game + "/log.txt")) {
        if (line.find(text) != std::string::npos) {
            return line;
        }
    }
    return "";
}

// The title, not a board whose yellow bricks stand where the lettering goes.
bool title_shown(const Shot &s) {
    return AT.lettering(s) > AT.sw / 4 && !board_shown(s);
}

// Waits for a file the game writes, for at most timeout_s.
bool wait_for_file(XSession &x, const std::string &path, double timeout_s) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    while (std::chrono::steady_clock::now() < limit) {
        if (test_file_exists(path)) {
            pause_ms(300); // written whole by a rename: there now means complete
            return true;
        }
        if (!x.game_running()) {
            return test_file_exists(path);
        }
        pause_ms(100);
    }
    return false;
}

// Keeps a picture the game saved beside the end-to-end screenshots, as a PNG to look at.
void keep_picture(const std::string &bmp, const std::string &name) {
    test_run_command("/usr/bin/convert " + bmp + " " + shot_dir() + "/" + name + ".png");
}

class ReplayAndDemo : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }
    XSession x;
};

// Tick 1500 of play is about six seconds in: the ball is out and the bat has moved.
constexpr int SHOT_TICK = 1500;

TEST_F(ReplayAndDemo, APlayedGameIsPlayedBackExactlyAndADamagedOneIsRefused) {
    const std::string game = make_game_copy("e2e_replay");
    test_write_file(game + "/config.ini", normal_config());
    x.game_env = {"PELLAVINE_TEST_SHOT_TICK=" + std::to_string(SHOT_TICK)};
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_title(x, AT, "replay_title", &shot));
    // Play, then pack 0.
    x.click_at(AT.k(24) + AT.k(4), AT.l(24) + AT.l(3));
    auto listed = [&](const Shot &s) { return s.count(AT.k(57), AT.l(29), AT.k(8), AT.l(2), white) > 20; };
    ASSERT_TRUE(wait_until_still(x, "replay_packs", &shot, 640, 480, listed)) << "no pack list";
    x.click_at(AT.k(30), AT.l(29) + AT.l(1));
    ASSERT_TRUE(wait_for_screen(x, "replay_board", &shot, board_shown, 25));
    // The board's reveal has ended once the playfield stands still.
    ASSERT_TRUE(wait_until_still(x, "replay_board", &shot, 640, 480, board_shown));
    x.key("space");
    // The bat goes left and right under the mouse for a while, with a click now and then.
    for (int i = 0; i < 40; i++) {
        x.xdotool(std::string("mousemove_relative -- ") + (i % 8 < 4 ? "12" : "-12") + " 0");
        if (i % 10 == 9) {
            x.xdotool("click 1");
        }
        pause_ms(150);
    }
    ASSERT_TRUE(wait_for_file(x, game + "/replay-shot-record.bmp", 30)) << "no picture at tick " << SHOT_TICK;
    // P, then Escape: the game ends and is kept.
    Shot playing;
    ASSERT_TRUE(x.screenshot("replay_playing", &playing));
    x.key("p");
    auto paused = [&](const Shot &s) { return changed(s, playing, panel_area(12, 4)) > 0.6; };
    ASSERT_TRUE(wait_for_screen(x, "replay_paused", &shot, paused)) << "no pause panel";
    x.key("Escape");
    EXPECT_TRUE(wait_for_file(x, game + "/replays/0001.pvr", 30)) << "the game was not recorded";
    ASSERT_TRUE(wait_for_screen(x, "replay_title_again", &shot, title_shown, 30));
    EXPECT_EQ(x.close_until_ended(20), 0);
    const std::string recorded_line = log_line_with(game, "Game recorded in replays/0001.pvr");
    EXPECT_FALSE(recorded_line.empty());

    // Playback at the recording's size whatever the command line asks: the same picture at the
    // same tick, the same end.
    x.game_args = {"--size", "800x600", "--replay", game + "/replays/0001.pvr"};
    ASSERT_TRUE(x.start_game(game));
    ASSERT_TRUE(wait_for_file(x, game + "/replay-shot-watch.bmp", 60)) << "the playback made no picture";
    ASSERT_TRUE(wait_for_log(x, game, "Replay ended: ", 90)) << "the playback did not end";
    ASSERT_TRUE(wait_for_screen(x, "replay_title_after_playback", &shot, title_shown, 30)) << "no title after it";
    EXPECT_EQ(x.close_until_ended(20), 0);
    const std::string ended = log_line_with(game, "Replay ended: ");
    keep_picture(game + "/replay-shot-record.bmp", "replay_tick_played");
    keep_picture(game + "/replay-shot-watch.bmp", "replay_tick_watched");
    const std::string played = test_read_file(game + "/replay-shot-record.bmp");
    const std::string watched = test_read_file(game + "/replay-shot-watch.bmp");
    EXPECT_GT(played.size(), size_t(640 * 480 * 3));
    EXPECT_TRUE(played == watched) << "the playback shows another picture at tick " << SHOT_TICK;
    ASSERT_FALSE(ended.empty());
    // "Replay ended: score S after T ticks; recorded: score S after T ticks"
    const size_t split = ended.find("; recorded: ");
    ASSERT_NE(split, std::string::npos) << ended;
    const size_t from = ended.find("score ");
    EXPECT_EQ(ended.substr(from, split - from), ended.substr(split + 12)) << ended;
    EXPECT_FALSE(test_file_exists(game + "/replays/0002.pvr")) << "a playback was recorded";

    // One byte changed: one line saying why, then the title.
    std::string bytes = test_read_file(game + "/replays/0001.pvr");
    bytes[bytes.size() / 2] ^= 0x20;
    test_write_file(game + "/damaged.pvr", bytes);
    x.game_args = {"--replay", game + "/damaged.pvr"};
    ASSERT_TRUE(x.start_game(game));
    EXPECT_TRUE(wait_for_title(x, AT, "replay_refused_title", &shot));
    EXPECT_EQ(x.close_until_ended(20), 0);
    EXPECT_TRUE(log_has(game, "Replay refused: " + game + "/damaged.pvr is damaged (bad checksum)"));
    EXPECT_FALSE(log_has(game, "Playing the replay"));
}

TEST_F(ReplayAndDemo, TheTitleLeftAlonePlaysADemoThatAMouseMovementEnds) {
    const std::string game = make_game_copy("e2e_demo");
    test_write_file(game + "/config.ini", normal_config());
    x.game_env = {"PELLAVINE_TEST_DEMO_SECONDS=4"};
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_title(x, AT, "demo_title", &shot));
    // The pointer rests on the window, as a player's does; then nobody touches anything.
    x.xdotool("mousemove 500 300");
    ASSERT_TRUE(wait_for_screen(x, "demo_board", &shot, board_shown, 30)) << "no demo";
    // DEMO in yellow right of the score in the top bar; the ball in play moves the score up.
    auto demo_line = [](const Shot &s) { return s.count(400, 0, 85, 16, yellow) > 40; };
    EXPECT_TRUE(wait_for_screen(x, "demo_playing", &shot, demo_line, 20)) << "no DEMO in the top bar";
    EXPECT_TRUE(board_shown(shot));
    EXPECT_TRUE(log_has(game, "Demo: pack "));

    x.xdotool("mousemove_relative 25 25");
    EXPECT_TRUE(wait_for_screen(x, "demo_ended_title", &shot, title_shown, 30)) << "the mouse did not end the demo";
    EXPECT_EQ(x.close_until_ended(20), 0);
    // A demo keeps nothing: no recording, no score, no save point.
    EXPECT_FALSE(test_file_exists(game + "/replays"));
    for (int d = 0; d < 3; d++) {
        for (int p = 0; p < 2; p++) {
            const std::string pack = game + "/boardpacks/pack" + std::to_string(p);
            EXPECT_FALSE(test_file_exists(pack + "/scores" + std::to_string(d) + ".lst"));
            EXPECT_FALSE(test_file_exists(pack + "/save" + std::to_string(d) + ".lst"));
        }
    }
}

} // namespace
