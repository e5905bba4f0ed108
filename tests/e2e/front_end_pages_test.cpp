// End to end: the pages behind the title's information-and-options page as a player uses them:
// the five option pages, with changes kept across a restart, MUSIC VOLUME heard at once, and the
// about, credits and powerup-help pages, each left with DONE and with Escape.
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

#include "frontend/option_pages.h"
#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

// The screen's layout for a mode whose height is three quarters of its width.
struct Page {
    Layout at;
    int h() const { return at.sw * 3 / 4; }
    int row_y(int row) const { return option_row_y(h(), row); }
    int margin() const { return option_row_geometry(h()).margin; }
    int cell() const { return at.sw / 40; }
    // Page 2's entry i (0..4) of the left or right column, inside its highlight.
    int entry_x(bool right) const { return right ? at.k(60) : at.k(10); }
    int entry_y(int i) const { return at.l(29) + i * at.l(4) + at.l(3) + cell() / 2; }
    int done_x() const { return at.k(40); }
    int done_y() const { return at.l(53); }
};

bool pure_cyan(int c) {
    return ((c >> 16) & 255) < 80 && ((c >> 8) & 255) > 200 && (c & 255) > 200;
}

bool same_pixels(const Shot &a, const Shot &b, int x, int y, int w, int h) {
    for (int j = y; j < y + h; j++) {
        for (int i = x; i < x + w; i++) {
            if (a.pixel(i, j) != b.pixel(i, j)) {
                return false;
            }
        }
    }
    return true;
}

class FrontEndPages : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(x.start_x()) << "Xvfb did not start"; }

    bool page2_up(const Shot &s) const {
        return s.count(p.at.k(2), p.at.l(22), p.at.k(20), p.at.l(5), page2_heading) > 50;
    }
    // An option page: the first row's label in yellow, and page 2 gone.
    bool option_page_up(const Shot &s) const {
        return s.count(p.margin(), p.row_y(0), 4 * p.cell(), p.cell(), yellow) > p.cell() && !page2_up(s);
    }
    // Screenshots until the page has finished its wipe and `ready` holds.
    template <class F> bool still(const std::string &name, Shot *shot, F ready) {
        return wait_until_still(x, name, shot, p.at.sw, p.h(), ready);
    }
    bool wait_page2(const std::string &name) {
        Shot s;
        return still(name, &s, [&](const Shot &t) { return page2_up(t); });
    }
    // Starts the game and waits for its title; the pointer moved into the window takes the keys.
    void start(const std::string &game, const std::string &tag) {
        ASSERT_TRUE(x.start_game(game));
        Shot title;
        ASSERT_TRUE(wait_for_title(x, p.at, tag + "_title", &title)) << "no title";
        x.xdotool("mousemove " + std::to_string(p.at.sw / 2) + " " + std::to_string(p.at.l(5)));
        pause_ms(150);
    }
    void open_page2(const std::string &tag) {
        x.click_at(p.at.k(24) + p.at.k(4), p.at.l(30) + p.at.l(3) + p.at.l(2));
        ASSERT_TRUE(wait_page2(tag + "_page2")) << "no information-and-options page";
    }
    void leave(bool by_escape) {
        if (by_escape) {
            x.key("Escape");
        } else {
            x.click_at(p.done_x(), p.done_y());
        }
    }

    XSession x;
    Page p{{640}};
};

struct OptionButton {
    const char *name;
    int entry; // in page 2's right column
    const char *section;
};
const OptionButton OPTION_BUTTONS[] = {{"game_options", 0, "OSCREEN_3"},
                                       {"graphics", 1, "OSCREEN_0"},
                                       {"sound", 2, "OSCREEN_1"},
                                       {"controls", 3, "OSCREEN_2"},
                                       {"startup", 4, "OSCREEN_4"}};

// Each option page's first row is clicked and the page left, with DONE and once with Escape; the
// new values are in config.ini after quitting, and a second start shows them on the pages.
TEST_F(FrontEndPages, OptionChangesAreKeptAndShownAtTheNextStart) {
    std::string game = make_game_copy("e2e_option_pages");
    test_write_file(game + "/config.ini", windowed_config(1));
    start(game, "options_640");
    open_page2("options_640");
    // The row's right half, where the choice stands, as it was after the change.
    std::vector<Shot> changed;
    int strip_y = p.row_y(0) - option_row_geometry(p.h()).row_h / 2;
    int strip_h = 2 * option_row_geometry(p.h()).row_h;
    for (const OptionButton &b : OPTION_BUTTONS) {
        x.click_at(p.entry_x(true), p.entry_y(b.entry));
        Shot before;
        ASSERT_TRUE(still(std::string("option_page_") + b.name + "_640", &before, [&](const Shot &s) {
            return option_page_up(s);
        })) << b.name;
        x.click_at(p.margin() + 2 * p.cell(), p.row_y(0) + p.cell() / 2);
        Shot after;
        ASSERT_TRUE(still(std::string("option_changed_") + b.name + "_640", &after,
                          [&](const Shot &s) {
                              return !same_pixels(s, before, p.at.sw / 2, strip_y, p.at.sw / 2, strip_h);
                          }))
            << b.name << ": the row did not change";
        changed.push_back(after);
        leave(std::string(b.name) == "controls");
        ASSERT_TRUE(wait_page2(std::string("options_back_") + b.name)) << b.name;
    }
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
    std::string config = test_read_file(game + "/config.ini");
    for (const OptionButton &b : OPTION_BUTTONS) {
        // Each first option one choice on; SCREEN MODE SCREEN from NOT AGAIN round to ALWAYS.
        EXPECT_EQ(config_value(config, b.section, "OPTION_0"), std::string(b.name) == "startup" ? "0" : "1")
            << b.name << "\n"
            << config;
    }

    // The second start shows the selector again (ALWAYS); Enter keeps the mode.
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_screen(x, "options_again_selector", &shot, [](const Shot &s) {
        int c = s.pixel(30, 340);
        return ((c >> 8) & 255) > ((c >> 16) & 255) + 40;
    })) << "no selector";
    x.xdotool("mousemove 188 150");
    pause_ms(150);
    x.key("Return");
    ASSERT_TRUE(wait_for_title(x, p.at, "options_again_title", &shot));
    open_page2("options_again");
    for (size_t i = 0; i < std::size(OPTION_BUTTONS); i++) {
        const OptionButton &b = OPTION_BUTTONS[i];
        x.click_at(p.entry_x(true), p.entry_y(b.entry));
        ASSERT_TRUE(still(std::string("option_again_") + b.name, &shot,
                          [&](const Shot &s) { return option_page_up(s); }));
        // The pointer over the row as before: the row lit, showing the kept choice.
        x.xdotool("mousemove " + std::to_string(p.margin() + 2 * p.cell()) + " " +
                  std::to_string(p.row_y(0) + p.cell() / 2));
        EXPECT_TRUE(still(std::string("option_again_") + b.name, &shot,
                          [&](const Shot &s) {
                              return same_pixels(s, changed[i], p.at.sw / 2, strip_y, p.at.sw / 2, strip_h);
                          }))
            << b.name << ": not shown as it was left";
        leave(false);
        ASSERT_TRUE(wait_page2(std::string("options_again_back_") + b.name));
    }
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
}

// MUSIC VOLUME on the SOUND page: stepped to OFF the title music stops at once; one more click
// (LOUD) brings it back.
TEST_F(FrontEndPages, MusicVolumeOffSilencesTheTitleMusicAndLoudBringsItBack) {
    std::string game = make_game_copy("e2e_music_volume");
    test_write_file(game + "/config.ini", windowed_config(1));
    start(game, "music_640");
    open_page2("music_640");
    x.click_at(p.entry_x(true), p.entry_y(2));
    Shot shot;
    ASSERT_TRUE(still("music_sound_page", &shot, [&](const Shot &s) { return option_page_up(s); }));
    size_t from = x.captured().size();
    std::string heard = wait_for_sound(x, from, 48000 * 4);
    ASSERT_GT(heard.size(), from + 48000 * 4 / 2) << "nothing is being played";
    EXPECT_GT(XSession::peak(heard, from), 1000) << "the title music is silent at LOUD";

    // LOUD, QUITE LOUD, NORMAL, LOW, LOWEST, OFF.
    for (int i = 0; i < 5; i++) {
        x.click_at(p.margin() + 2 * p.cell(), p.row_y(0) + p.cell() / 2);
        pause_ms(100);
    }
    // The last click's own sound and what the driver had queued play out first: 0.6 s of sound.
    from = wait_for_sound(x, x.captured().size(), 48000 * 4 * 6 / 10).size();
    heard = wait_for_sound(x, from, 48000 * 4);
    ASSERT_GT(heard.size(), from + 48000 * 4 / 2);
    EXPECT_LT(XSession::peak(heard, from), 50) << "the music plays on at OFF";

    x.click_at(p.margin() + 2 * p.cell(), p.row_y(0) + p.cell() / 2);
    from = wait_for_sound(x, x.captured().size(), 48000 * 4 * 6 / 10).size();
    heard = wait_for_sound(x, from, 48000 * 4);
    EXPECT_GT(XSession::peak(heard, from), 1000) << "LOUD did not bring the music back";
    x.key("Escape");
    ASSERT_TRUE(wait_page2("music_back"));
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20));
    EXPECT_EQ(config_value(test_read_file(game + "/config.ini"), "OSCREEN_1", "OPTION_0"), "0");
}

struct SizeCase {
    int size, w;
};
void PrintTo(const SizeCase &c, std::ostream *out) {
    *out << "SIZE " << c.size;
}

class FrontEndSizes : public FrontEndPages, public ::testing::WithParamInterface<SizeCase> {};

// At 640 x 480 and 1280 x 960: ABOUT, CREDITS and POWERUP HELP show their pages and come back
// to page 2 with DONE and with Escape, and at 1280 each option page is shown; every page is kept
// as a screenshot.
TEST_P(FrontEndSizes, EveryPageShowsAndComesBack) {
    SizeCase c = GetParam();
    p = Page{{c.w}};
    std::string tag = std::to_string(c.w);
    std::string game = make_game_copy("e2e_pages");
    test_write_file(game + "/config.ini", windowed_config(c.size));
    start(game, "pages_" + tag);
    open_page2("pages_" + tag);
    struct Info {
        const char *name;
        int entry;
        int y; // a row that only this page fills with its colour, at H 960
        bool (*colour)(int);
    } infos[] = {
        {"about", 0, 408 + 16, white}, {"credits", 1, 374 + 16, pure_cyan}, {"help", 2, 391 + 16, white}};
    for (const Info &info : infos) {
        for (bool escape : {false, true}) {
            x.click_at(p.entry_x(false), p.entry_y(info.entry));
            int y = info.y * p.h() / 960;
            Shot shot;
            EXPECT_TRUE(still(std::string("page_") + info.name + "_" + tag, &shot, [&](const Shot &s) {
                return s.count(0, y, c.w, 1, info.colour) > c.w / 20 && !page2_up(s);
            })) << info.name;
            // The powerup pictures at F and 37 F from 11 R, each W / 20 wide.
            if (std::string(info.name) == "help") {
                int item = c.w / 20;
                int top = 11 * option_row_geometry(p.h()).row_h;
                EXPECT_GT(shot.count(p.margin(), top, item, item, vivid), item * item / 8);
                EXPECT_GT(shot.count(37 * p.margin(), top, item, item, vivid), item * item / 8);
            }
            leave(escape);
            ASSERT_TRUE(wait_page2(std::string("pages_back_") + info.name))
                << info.name << (escape ? " Escape" : " DONE");
        }
    }
    // The option pages at 640 are seen, and kept as screenshots, by the test of their changes.
    for (const OptionButton &b : OPTION_BUTTONS) {
        if (c.w == 640) {
            break;
        }
        x.click_at(p.entry_x(true), p.entry_y(b.entry));
        Shot shot;
        EXPECT_TRUE(still(std::string("option_page_") + b.name + "_" + tag, &shot, [&](const Shot &s) {
            return option_page_up(s);
        })) << b.name;
        leave(false);
        ASSERT_TRUE(wait_page2(std::string("pages_back_") + b.name)) << b.name;
    }
    x.key("Escape");
    expect_orderly_end(game, x.wait_game(20), c.w, p.h());
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrontEndSizes, ::testing::Values(SizeCase{1, 640}, SizeCase{4, 1280}),
                         [](const ::testing::TestParamInfo<SizeCase> &info) {
                             return std::to_string(info.param.w);
                         });

} // namespace
