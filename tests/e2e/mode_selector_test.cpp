// End to end: the screen-mode selector as a new player meets it, in its own small window before
// the game's display opens: choosing with the pointer and with Enter, leaving from it, the
// SCREEN MODE SCREEN option, verbose logging, and a mode that will not open.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/mode_selector.h"
#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

int brightness(int c) {
    return ((c >> 16) & 255) + ((c >> 8) & 255) + (c & 255);
}

// The lit row of a selector list (rows of `pitch` from y0, n of them), seen at x 232, left of the
// rows' labels: the one brighter than every other by most of the highlight's 3 x 48; else -1.
int lit_row(const Shot &s, int y0, int pitch, int n) {
    int best = -1, best_b = -1, second = -1;
    for (int r = 0; r < n; r++) {
        int b = brightness(s.pixel(232, y0 + pitch * r + 18));
        if (b > best_b) {
            second = best_b;
            best_b = b;
            best = r;
        } else if (b > second) {
            second = b;
        }
    }
    return best_b - second > 100 ? best : -1;
}
int lit_size(const Shot &s) {
    return lit_row(s, 56, 38, 5);
}
int lit_window(const Shot &s) {
    return lit_row(s, 292, 43, 2);
}
// The selector's green START button in the window at the screen's top left.
bool selector_up(const Shot &s) {
    int c = s.pixel(30, 340);
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    return g > r + 40 && g > b + 40 && lit_size(s) >= 0 && lit_window(s) >= 0;
}

// Screenshots until the selector shows size row `size` and window row `window` lit.
bool wait_for_selector(XSession &x, const std::string &name, Shot *shot, int size, int window) {
    return wait_for_screen(x, name, shot, [&](const Shot &s) {
        return selector_up(s) && lit_size(s) == size && lit_window(s) == window;
    });
}

int count_lines(const std::vector<std::string> &log, const std::string &line) {
    return int(std::count(log.begin(), log.end(), line));
}

class SelectorEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }
    // xdotool, given up after 20 seconds; true when it succeeded.
    bool xdotool_within(const std::string &args) {
        std::string cmd = "timeout 20 env DISPLAY=" + x.display() + " xdotool " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }
    XSession x;
};

// A first start without config.ini: the selector comes first, with 1024 x 768 full screen lit.
// Dragging over the size list moves the highlight; 800 x 600 and WINDOWED are chosen with the
// pointer and START opens the intro and the title in an 800 x 600 window; config.ini keeps it.
TEST_F(SelectorEndToEnd, AFirstStartChoosesTheModeWithThePointerAndKeepsIt) {
    std::string game = make_game_copy("e2e_selector_first");
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_selector(x, "selector_start", &shot, 2, 0)) << "no selector at the first start";
    auto lit = [](int c) { return c != 0; };
    EXPECT_EQ(shot.count(SELECTOR_W, 0, 1280 - SELECTOR_W, 1024, lit) +
                  shot.count(0, SELECTOR_H, SELECTOR_W, 100, lit),
              0)
        << "the selector's window is not 376 x 375";

    // The pointer over the size list: pressed on 1280 x 1024, dragged up to 800 x 600.
    x.xdotool("mousemove 300 " + std::to_string(56 + 38 * 4 + 18));
    pause_ms(150);
    x.xdotool("mousedown 1");
    for (int r = 3; r >= 1; r--) {
        pause_ms(120);
        x.xdotool("mousemove 300 " + std::to_string(56 + 38 * r + 18));
    }
    EXPECT_TRUE(wait_for_selector(x, "selector_pointer_sizes", &shot, 1, 0))
        << "the drag did not move the highlight";
    x.xdotool("mouseup 1");
    // A right click on the window list changes nothing; a left click there does.
    x.xdotool("mousemove 300 " + std::to_string(292 + 43 + 18));
    pause_ms(150);
    x.xdotool("click 3");
    pause_ms(400);
    ASSERT_TRUE(x.screenshot("selector_right_click", &shot));
    EXPECT_EQ(lit_window(shot), 0);
    x.click_at(300, 292 + 43 + 18);
    EXPECT_TRUE(wait_for_selector(x, "selector_pointer_window", &shot, 1, 1));
    // Over START: the button lights.
    x.xdotool("mousemove 100 330");
    EXPECT_TRUE(wait_for_screen(x, "selector_pointer_start", &shot, [](const Shot &s) {
        return brightness(s.pixel(4, 296)) > 3 * 0x30;
    })) << "START did not light under the pointer";
    x.click_at(100, 330);

    Layout at{800};
    ASSERT_TRUE(wait_for_title(x, at, "selector_title_800", &shot)) << "no title at 800 x 600";
    EXPECT_EQ(shot.count(800, 0, 480, 1024, [](int c) { return c != 0; }), 0);
    EXPECT_EQ(shot.count(0, 600, 800, 424, [](int c) { return c != 0; }), 0);
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20), 800, 600);
    std::vector<std::string> log = read_lines(game + "/log.txt");
    expect_log_in_order(log, {"Starting screen mode selector..", "Screen opened: 800 x 600"});
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(config_value(config, "SCREEN", "SIZE"), "2") << config;
    EXPECT_EQ(config_value(config, "SCREEN", "WINDOW"), "1") << config;
}

// Escape and the close button leave the game from the selector at once: status 0, config.ini
// exactly as it was, no shutdown.
TEST_F(SelectorEndToEnd, EscapeOrTheCloseButtonEndsTheGameLeavingConfigAsItWas) {
    const std::string config = "[SCREEN]\nSIZE = 1\nWINDOW = 1\n\n[OSCREEN_0]\nOPTION_0 = 3\n";
    for (bool escape : {true, false}) {
        std::string game = make_game_copy("e2e_selector_leave");
        test_write_file(game + "/config.ini", config);
        ASSERT_TRUE(x.start_game(game));
        Shot shot;
        ASSERT_TRUE(wait_for_selector(x, escape ? "selector_escape" : "selector_close", &shot, 0, 1));
        if (escape) {
            // The keyboard goes to the window under the pointer (no window manager here).
            x.xdotool("mousemove 188 150");
            pause_ms(150);
            x.key("Escape");
        } else {
            EXPECT_GE(x.send_close_request(), 1);
        }
        EXPECT_EQ(x.wait_game(20), 0) << (escape ? "Escape" : "close button");
        EXPECT_EQ(test_read_file(game + "/config.ini"), config);
        std::vector<std::string> log = read_lines(game + "/log.txt");
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back(), "Starting screen mode selector..");
    }
}

// SCREEN MODE SCREEN ONCE MORE shows the selector; Enter takes the file's mode as it is, D turns
// on the verbose log for the run, and the option is NOT AGAIN once the mode opened, so the next
// start goes straight to the intro.
TEST_F(SelectorEndToEnd, OnceMoreBecomesNotAgainAndDMakesTheLogVerbose) {
    std::string game = make_game_copy("e2e_selector_once");
    test_write_file(game + "/config.ini", "[SCREEN]\nSIZE = 1\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 1\n");
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_selector(x, "selector_once_more", &shot, 0, 1));
    x.xdotool("mousemove 188 150");
    pause_ms(150);
    x.key("d");
    x.key("Return");
    Layout at{640};
    ASSERT_TRUE(wait_for_title(x, at, "selector_once_title", &shot));
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
    std::vector<std::string> log = read_lines(game + "/log.txt");
    expect_log_in_order(log, {"Starting screen mode selector..", "Screen opened: 640 x 480",
                              "Loaded Intro Gfx", "Doing intro logo..", "Loading title gfx.."});
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(config_value(config, "OSCREEN_4", "OPTION_0"), "2") << config;
    EXPECT_EQ(config_value(config, "SCREEN", "SIZE"), "1") << config;
    EXPECT_EQ(config_value(config, "SCREEN", "WINDOW"), "1") << config;

    ASSERT_TRUE(x.start_game(game));
    ASSERT_TRUE(wait_for_title(x, at, "selector_not_again_title", &shot)) << "no title without the selector";
    // The window takes keys once the pointer has moved in it (no window manager here).
    x.xdotool("mousemove 200 200");
    pause_ms(150);
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
    log = read_lines(game + "/log.txt");
    EXPECT_EQ(count_lines(log, "Starting screen mode selector.."), 0);
    EXPECT_EQ(count_lines(log, "Doing intro logo.."), 0) << "the verbose log was for one run only";
}

// A mode that cannot open (the test makes 1280 x 960 fail as a machine without it would): the
// message box, then the selector again, where another mode is chosen and opens.
TEST_F(SelectorEndToEnd, AModeThatDoesNotOpenBringsTheMessageAndTheSelectorAgain) {
    std::string game = make_game_copy("e2e_selector_refused");
    test_write_file(game + "/config.ini", "[SCREEN]\nSIZE = 4\nWINDOW = 1\n");
    x.game_env = {"PELLAVINE_TEST_REFUSE_SIZE=4"};
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_selector(x, "selector_refused_first", &shot, 3, 1));
    x.xdotool("mousemove 188 150");
    pause_ms(150);
    x.key("Return");
    ASSERT_TRUE(xdotool_within("search --sync --class Xmessage")) << "no message box";
    pause_ms(300);
    ASSERT_TRUE(x.screenshot("selector_refused_message", &shot));
    // OK is the message box's default button: Return with the box focused.
    ASSERT_TRUE(xdotool_within("search --class Xmessage windowfocus --sync %1"));
    x.key("Return");
    // The selector again, still on the mode that failed; the player picks 640 x 480.
    ASSERT_TRUE(wait_for_selector(x, "selector_refused_again", &shot, 3, 1))
        << "no selector after the message";
    x.click_at(300, 56 + 18);
    ASSERT_TRUE(wait_for_selector(x, "selector_refused_640", &shot, 0, 1));
    x.click_at(100, 330);
    Layout at{640};
    ASSERT_TRUE(wait_for_title(x, at, "selector_refused_title", &shot));
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
    std::vector<std::string> log = read_lines(game + "/log.txt");
    EXPECT_EQ(count_lines(log, "Starting screen mode selector.."), 2);
    expect_log_in_order(log, {"Starting screen mode selector..",
                              "Can't set a True Colour (24/32 bit), screen mode.",
                              "Starting screen mode selector..", "Screen opened: 640 x 480"});
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_EQ(config_value(config, "SCREEN", "SIZE"), "1") << config;
    EXPECT_EQ(config_value(config, "SCREEN", "WINDOW"), "1") << config;
}

} // namespace
