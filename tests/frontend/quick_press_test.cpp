// Quick presses in the menus: a click or key tap that begins and ends between two polls acts once,
// a held button acts once, and a press made while a page was coming in does not act on it.
#include <allegro.h>
#include <gtest/gtest.h>
#include <vector>

#include "boards/packs.h"
#include "frontend/title.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

struct Poll {
    int held;    // mouse_b during the poll
    int latched; // buttons pressed and released since the poll before
    int select;  // what the poll must leave in menu_cursor.select
};

TEST_F(MenuTest, APressBetweenTwoPollsReadsAsOneShortPress) {
    struct Case {
        const char *name;
        std::vector<Poll> polls;
    };
    const Case cases[] = {
        // A tap: seen by the next poll and the one after, as a press of two polls would be.
        {"tap", {{0, 0, 0}, {0, 1, 1}, {0, 0, 1}, {0, 0, 0}, {0, 0, 0}}},
        // Held: seen while held, and no longer once let go.
        {"held", {{0, 0, 0}, {1, 1, 1}, {1, 0, 1}, {1, 0, 1}, {0, 0, 0}}},
        // A right-button tap carries the right button's bit.
        {"right", {{0, 2, 2}, {0, 0, 2}, {0, 0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        show_cursor();
        menu_forget_presses();
        int n = 0;
        for (const Poll &p : c.polls) {
            script.mouse_b = p.held;
            script.mouse_pressed |= p.latched;
            menu_poll();
            EXPECT_EQ(menu_cursor.select, p.select) << "poll " << n;
            n++;
        }
    }
}

TEST_F(MenuTest, ASelectKeyTapActsAsAClick) {
    show_cursor();
    script.keys_pressed[KEY_ENTER] = 1;
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 1);
    menu_poll();
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 0);
}

TEST_F(MenuTest, PressesWaitForTheHiddenPointerAndAreDroppedByAReveal) {
    // While the pointer is hidden the poll reads nothing; the press waits for the page.
    hide_cursor();
    script.mouse_pressed = 1;
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 0);
    show_cursor();
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 1);
    // A press made while a page wipes in, and one still showing from before, are both dropped.
    script.mouse_pressed = 1;
    reveal_left();
    show_cursor();
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 0);
    // A button still held after the wipe is held.
    script.mouse_b = 1;
    reveal_right();
    show_cursor();
    menu_poll();
    EXPECT_EQ(menu_cursor.select, 1);
}

class QuickClickOnTheTitle : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (BoardPack &p : board_packs) {
            p = BoardPack{};
            p.board_count = -1;
        }
        BoardPack &p = board_packs[1];
        snprintf(p.name, sizeof(p.name), "PACK 1");
        p.colour = 0x00FF00;
        p.board_count = 10;
        p.icon = make_picture(32, 32, 0xFF0000);
        title_later_pages = TitleLaterPages{};
    }
    void TearDown() override {
        destroy_bitmap(board_packs[1].icon);
        board_packs[1].icon = nullptr;
        title_later_pages = TitleLaterPages{};
        MenuTest::TearDown();
    }
};

// The tap lands before poll `at`; the title polls twice a frame and acts on the first poll's
// state, so a tap before the second poll is the one a sampling poll would lose.
int polls_seen = 0;
int tap_before_poll = 0;
void tap_on_poll() {
    polls_seen++;
    if (polls_seen == tap_before_poll) {
        input_script()->mouse_pressed = 1;
    }
}

TEST_F(QuickClickOnTheTitle, ATapOnPlayOpensThePackListOnce) {
    // (500, 500) is on Play at 1280, and on the row of pack 1 once the pack list shows: a tap
    // taken twice would start that pack.
    for (int at = 1; at <= 4; at++) {
        SCOPED_TRACE(at);
        TitleRun run{};
        title_run_start(&run);
        title_show_page(&run, TITLE_MAIN);
        script.mouse_x = 500;
        script.mouse_y = 500;
        polls_seen = 0;
        tap_before_poll = at;
        menu_poll_hook = tap_on_poll;
        for (int frame = 0; frame < 5; frame++) {
            EXPECT_EQ(title_frame(&run), 0);
        }
        menu_poll_hook = nullptr;
        EXPECT_EQ(title_page, TITLE_CHOOSE_PLAY);
        EXPECT_EQ(run.chosen_pack, -1);
    }
}

} // namespace
