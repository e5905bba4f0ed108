// What the end-to-end tests look for on the game's screens: colours, the layout units, waiting
// for the title or any screen, and the log and config.ini of an orderly end.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frontend/widgets.h"
#include "tests/e2e/x_session.h"

namespace e2e {

// A window of the given SIZE, no screen-mode selector.
inline std::string windowed_config(int size) {
    return "[SCREEN]\nSIZE = " + std::to_string(size) + "\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 2\n";
}

inline bool yellow(int c) {
    return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 200 && (c & 255) < 140;
}

inline bool white(int c) {
    return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 200 && (c & 255) > 200;
}

// A strongly coloured pixel: its channels far apart.
inline bool vivid(int c) {
    int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
    int hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
    return hi - lo > 100 && hi > 150;
}

// The light cyan of the information-and-options page's headings, where the letters are solid.
inline bool page2_heading(int c) {
    return c == 0x9FFFFF;
}

inline bool cyan(int c) {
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
inline bool wait_for_title(e2e::XSession &x, const Layout &at, const std::string &name, Shot *shot,
                           double timeout_s = 40) {
    int previous = -1;
    // The limit runs from now: the title also comes back after a game.
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    while (std::chrono::steady_clock::now() < limit && x.game_running()) {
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
inline bool wait_for_screen(e2e::XSession &x, const std::string &name, Shot *shot, F ready,
                            double timeout_s = 15) {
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
inline bool wait_until_still(e2e::XSession &x, const std::string &name, Shot *shot, int w, int h, F ready,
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

// How many pixels of the w x h area at (x, y) differ between two looks.
inline int pixels_differing(const Shot &a, const Shot &b, int x, int y, int w, int h) {
    int n = 0;
    for (int row = y; row < y + h; row++) {
        for (int col = x; col < x + w; col++) {
            n += a.pixel(col, row) != b.pixel(col, row);
        }
    }
    return n;
}

// Clicks at (px, py) and waits until another page has come and stands still: two equal looks
// in a row over the w x h window, far from the look before the click. The page is kept in `page`.
inline bool click_to_page(e2e::XSession &x, int px, int py, const std::string &name, Shot *page, int w, int h,
                          double timeout_s = 20) {
    Shot before;
    if (!x.screenshot(name + "_before", &before)) {
        return false;
    }
    x.click_at(px, py);
    auto other = [&](const Shot &s) { return pixels_differing(s, before, 0, 0, w, h) > w * h / 60; };
    return wait_until_still(x, name, page, w, h, other, timeout_s);
}

// On a settled board of a 640 x 480 window: the mouse moves the bat and a click launches the
// ball; true once the playfield differs from `board` in more than 200 pixels. A loaded machine
// may take a while to show the moving ball, so it looks again until it does.
inline bool launch_and_see_play(e2e::XSession &x, const Shot &board, const std::string &name) {
    for (int i = 0; i < 4; i++) {
        x.xdotool("mousemove " + std::to_string(200 + 60 * i) + " 400");
        e2e::pause_ms(150);
    }
    x.click_at(320, 400);
    auto moved = [&](const Shot &s) { return pixels_differing(s, board, 0, 40, 640, 440) > 200; };
    Shot playing;
    return wait_for_screen(x, name, &playing, moved, 15);
}

// Waits until the game has played `bytes` more of sound than `from`, for at most timeout_s; what
// it played since then.
inline std::string wait_for_sound(e2e::XSession &x, size_t from, size_t bytes, double timeout_s = 20) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    std::string played = x.captured();
    while (played.size() < from + bytes && std::chrono::steady_clock::now() < limit && x.game_running()) {
        e2e::pause_ms(100);
        played = x.captured();
    }
    return played;
}

// The playfield's metal side walls stand at its left and right (a 640 x 480 window).
inline bool board_shown(const Shot &s) {
    auto metal = [](int c) {
        int r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
        return r > 60 && std::abs(r - g) < 40 && std::abs(g - b) < 50;
    };
    return s.count(2, 40, 10, 400, metal) > 3000 && s.count(628, 40, 10, 400, metal) > 3000;
}

// Whether the game's log has a line with `text`.
inline bool log_has(const std::string &game, const std::string &text) {
    for (const std::string &line : read_lines(game + "/log.txt")) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// Waits until the game's log has a line with `text`, for at most timeout_s.
inline bool wait_for_log(e2e::XSession &x, const std::string &game, const std::string &text, double timeout_s) {
    auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
    while (std::chrono::steady_clock::now() < limit && x.game_running()) {
        if (log_has(game, text)) {
            return true;
        }
        e2e::pause_ms(200);
    }
    return log_has(game, text);
}

// The lines of the log, checked to hold `wanted` in this order (other lines may come between).
inline void expect_log_in_order(const std::vector<std::string> &log, const std::vector<std::string> &wanted) {
    size_t at = 0;
    for (const std::string &line : wanted) {
        auto it = std::find(log.begin() + at, log.end(), line);
        ASSERT_NE(it, log.end()) << "missing or out of order: " << line;
        at = size_t(it - log.begin()) + 1;
    }
}

// The value of `key` in [section] of a config.ini text as the game writes it ("KEY = value"),
// "" when there is none. Section names are matched without regard to case, as the game reads them.
inline std::string config_value(const std::string &config, const std::string &section,
                                const std::string &key) {
    auto lower = [](std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return t;
    };
    std::string in;
    size_t at = 0;
    while (at < config.size()) {
        size_t end = config.find('\n', at);
        std::string line = config.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? config.size() : end + 1;
        if (!line.empty() && line[0] == '[') {
            in = lower(line);
        } else if (in == "[" + lower(section) + "]" && line.rfind(key + " = ", 0) == 0) {
            return line.substr(key.size() + 3);
        }
    }
    return "";
}

// Where an in-game panel of w x h brick cells stands at 640 x 480.
struct Area {
    int x, y, w, h;
};
inline Area panel_area(int cells_w, int cells_h) {
    const int cw = (640 - 2 * 16 - 1) * 65536 / 19, ch = 480 * 65536 / 24;
    const int w = int((int64_t(cells_w) * cw) >> 16), h = int((int64_t(cells_h) * ch) >> 16);
    return {320 - w / 2, 240 - h / 2, w, h};
}

// The share (0 to 1) of an area's pixels that differ between two looks.
inline double changed(const Shot &a, const Shot &b, Area r) {
    int n = 0;
    for (int y = r.y; y < r.y + r.h; y++) {
        for (int px = r.x; px < r.x + r.w; px++) {
            n += a.pixel(px, y) != b.pixel(px, y);
        }
    }
    return double(n) / (r.w * r.h);
}

inline void expect_orderly_end(const std::string &game, int status, int w = 640, int h = 480) {
    EXPECT_EQ(status, 0);
    std::vector<std::string> log = read_lines(game + "/log.txt");
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.back(), "Goodbye. :)");
    EXPECT_EQ(log[log.size() - 2], "Shutting down game..");
    expect_log_in_order(
        log, {"Initializing the Allegro Library.", "Loading fonts..", "Shutting down game..", "Goodbye. :)"});
    // config.ini was written by this run: every section, and LOGIC RATE set to 3.
    std::string config = test_read_file(game + "/config.ini");
    EXPECT_NE(config.find("[OSCREEN_0]"), std::string::npos) << config;
    EXPECT_EQ(config_value(config, "OSCREEN_3", "OPTION_6"), "3") << config;
}

} // namespace e2e
