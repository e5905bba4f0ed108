// The title's page machine, buttons, pack rows, hit tests, settings, the maker's page and the
// rising sun, driven by a scripted player on memory pictures.
#include <allegro.h>
#include <cctype>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <unistd.h>

#include "boards/packs.h"
#include "frame/options.h"
#include "play/play.h"
#include "frame/resources.h"
#include "saf/saf.h"
#include "frontend/title.h"
#include "tests/frontend/menu_fixture.h"

using namespace menu_fixture;

namespace {

TEST(TitleButtons, HitTestsOfTheMainMenuAndTheInformationPage) {
    screen_w = 1280;
    struct Case {
        int page, x, y, id;
    } cases[] = {
        // Page 0: x 384..672; Play 407..527, Options 543..663, Exit 679..799.
        {0, 384, 407, 0},
        {0, 672, 527, 0},
        {0, 383, 450, -1},
        {0, 673, 450, -1},
        {0, 500, 406, -1},
        {0, 500, 543, 1},
        {0, 500, 799, 2},
        {0, 500, 800, -1},
        {0, 500, 535, -1},
        // Page 2: columns x 32..544 and 816..1264, rows from 493, 68 apart, 94 high; where two
        // overlap the upper one, whose highlight lies there, takes the pointer.
        {2, 32, 492, 3},
        {2, 544, 586, 3},
        {2, 100, 588, 4},
        {2, 100, 765, 6},
        {2, 100, 800, 7},
        {2, 100, 859, -1},
        {2, 816, 492, 8},
        {2, 1264, 800, 12},
        {2, 1265, 600, -1},
        {2, 700, 600, -1},
        {2, 600, 900, 13},
        // Pages without buttons.
        {1, 500, 450, -1},
        {3, 500, 450, -1},
        {4, 600, 900, -1},
        {5, 500, 450, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(title_button_at(c.page, c.x, c.y), c.id) << c.page << " (" << c.x << ", " << c.y << ")";
    }
}

TEST(TitleRows, PackRowHitTestAt1280) {
    screen_w = 1280;
    // Rows start at [29 L] - [0.5 L] = 485 and are [2.5 L] = 42 high; x strictly in 272..1008.
    struct Case {
        int x, y, row;
    } cases[] = {
        {273, 485, 0},
        {1007, 526, 0},
        {500, 527, 1},
        {500, 484, -1},
        {272, 500, -1},
        {1008, 500, -1},
        {500, 485 + 9 * 42, 9},
        {500, 485 + 10 * 42 - 1, 9},
        {500, 485 + 10 * 42, -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(pack_row_at(c.x, c.y), c.row) << "(" << c.x << ", " << c.y << ")";
    }
}

TEST(TitleUrl, AddressesBecomeHttpsPagesOrAreRefused) {
    struct Case {
        const char *address;
        const char *url; // nullptr: refused
    } cases[] = {
        {"WWW,PELLAVINE,ORG", "https://www.pellavine.org"},
        {"pellavine.example/games", "https://pellavine.example/games"},
        {"GAMES-HOUSE,COM", "https://games-house.com"},
        {"", nullptr},
        {"--help", nullptr},
        {"FILE:///ETC/PASSWD", nullptr},
        {"WWW,A,B C", nullptr},
        {"x;rm -rf", nullptr},
        {"/etc/passwd", nullptr},
        {"a$(id)", nullptr},
    };
    for (const Case &c : cases) {
        char url[256];
        int ok = title_url_of(c.address, url, sizeof(url));
        if (c.url) {
            EXPECT_EQ(ok, 1) << c.address;
            EXPECT_STREQ(url, c.url);
        } else {
            EXPECT_EQ(ok, 0) << c.address;
        }
    }
    char tiny[12];
    EXPECT_EQ(title_url_of("WWW,PELLAVINE,ORG", tiny, sizeof(tiny)), 0);
}

TEST(TitleSettings, BottomLineFromConfigOrBuiltIn) {
    test_init_allegro_memory();
    const char with[] = "[TITLE]\nWEB_ADDRESS = www,example,org\nCREDIT_LINE = Made by Ada\n";
    set_config_data(with, sizeof(with) - 1);
    read_title_settings();
    EXPECT_STREQ(title_web_address, "WWW,EXAMPLE,ORG");
    EXPECT_STREQ(title_credit_line, "MADE BY ADA");
    const char without[] = "[SCREEN]\nSIZE = 1\n";
    set_config_data(without, sizeof(without) - 1);
    read_title_settings();
    EXPECT_STREQ(title_web_address, TITLE_DEFAULT_WEB_ADDRESS);
    EXPECT_STREQ(title_credit_line, TITLE_DEFAULT_CREDIT_LINE);
    // The built-in line is shown in font 1, which has capitals, digits, comma and ! only, and it
    // sends no player to a page the game does not have.
    for (const char *line : {TITLE_DEFAULT_WEB_ADDRESS, TITLE_DEFAULT_CREDIT_LINE}) {
        for (const char *p = line; *p; p++) {
            EXPECT_TRUE(isupper((unsigned char)*p) || isdigit((unsigned char)*p) || strchr(" ,!", *p))
                << line;
        }
    }
    char url[256];
    EXPECT_EQ(title_url_of(TITLE_DEFAULT_WEB_ADDRESS, url, sizeof(url)), 0);
    // A long setting is cut, never overrun.
    std::string long_line = "[TITLE]\nCREDIT_LINE = " + std::string(200, 'A') + "\n";
    set_config_data(long_line.c_str(), int(long_line.size()));
    read_title_settings();
    EXPECT_EQ(strlen(title_credit_line), TITLE_LINE_SIZE - 1);
}

TEST(TitleSun, RisesFrom986To17At1280) {
    SunRise sun;
    sun_rise_start(&sun, 1280);
    EXPECT_EQ(sun.y, 986);
    EXPECT_EQ(sun.final_y, 17);
    EXPECT_EQ(sun.speed, 300);
    sun_rise_step(&sun);
    EXPECT_EQ(sun.y, 986 - 9);
    // The step shrinks by a pixel every 32 ticks, down to one pixel per tick.
    SunRise slow{1000000, 33, 0};
    sun_rise_step(&slow);
    sun_rise_step(&slow);
    sun_rise_step(&slow);
    EXPECT_EQ(slow.speed, 32);
    EXPECT_EQ(slow.y, 1000000 - 3);
    struct Case {
        int sw, speed;
    } speeds[] = {{640, 185}, {800, 210}, {1024, 240}, {1280, 300}};
    for (const Case &c : speeds) {
        sun_rise_start(&sun, c.sw);
        EXPECT_EQ(sun.speed, c.speed);
    }
}

// ---------------------------------------------------------------------------------------------
// The page machine

class TitlePages : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        for (int n = 0; n < NUM_BOARD_PACKS; n++) {
            board_packs[n] = BoardPack{};
            board_packs[n].board_count = -1;
        }
        // Packs 1, 4 and 7 exist: rows 0, 1, 2.
        int present[] = {1, 4, 7};
        for (int i = 0; i < 3; i++) {
            BoardPack &p = board_packs[present[i]];
            snprintf(p.name, sizeof(p.name), "PACK %d", present[i]);
            p.colour = 0x00FF00;
            p.board_count = 10 + i;
            p.icon = make_picture(32, 32, 0xFF0000);
        }
        title_later_pages = TitleLaterPages{};
        title_run_start(&run);
        title_show_page(&run, TITLE_MAIN);
        step = SECOND / 960;
    }
    void TearDown() override {
        for (BoardPack &p : board_packs) {
            if (p.icon) {
                destroy_bitmap(p.icon);
                p.icon = nullptr;
            }
        }
        title_later_pages = TitleLaterPages{};
        MenuTest::TearDown();
    }
    // Runs frames with the pointer at (x, y): button up, then down, then up again.
    int click(int x, int y) {
        script.mouse_x = x;
        script.mouse_y = y;
        script.mouse_b = 0;
        title_frame(&run);
        script.mouse_b = 1;
        int left = title_frame(&run);
        script.mouse_b = 0;
        if (!left) {
            left = title_frame(&run);
        }
        return left;
    }
    int row_y(int row) { return 485 + row * 42 + 10; }
    // Inside the highlight of entry i of a page-2 column.
    int info_y(int i) { return 493 + i * 68 + 34 + 10; }

    TitleRun run{};
};

TEST_F(TitlePages, PlayThenAPackRowLeavesWithThatPack) {
    EXPECT_EQ(title_page, TITLE_MAIN);
    EXPECT_EQ(click(500, 450), 0);
    EXPECT_EQ(title_page, TITLE_CHOOSE_PLAY);
    // A row below the present packs does nothing.
    EXPECT_EQ(click(500, row_y(3)), 0);
    EXPECT_EQ(run.chosen_pack, -1);
    BITMAP *list = make_picture(IMAGE_W, IMAGE_H, 0);
    blit(shown, list, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    EXPECT_EQ(click(500, row_y(1)), 1);
    EXPECT_EQ(run.chosen_pack, 4);
    EXPECT_EQ(run.save_chosen, 0);
    // "Loading Board Pack" replaced the heading on the screen; the rows stay.
    EXPECT_GT(differing(shown, list, 256, 340, 784, 102), 0);
    EXPECT_EQ(differing(shown, list, 600, 600, 400, 100), 0);
    destroy_bitmap(list);
}

TEST_F(TitlePages, PackListShowsEachPresentPackOnceWithItsIcon) {
    click(500, 450);
    // Icons at ([17 K], y + 1) for rows 0..2; none for row 3.
    for (int r = 0; r < 3; r++) {
        EXPECT_EQ(getpixel(shown, 272 + 5, 493 + r * 42 + 1 + 5), 0xFF0000) << r;
    }
    EXPECT_NE(getpixel(shown, 272 + 5, 493 + 3 * 42 + 1 + 5), 0xFF0000);
}

TEST_F(TitlePages, HoverHighlightsTheRowUnderThePointerAndRestoresTheLast) {
    click(500, 450);
    int y = 493 + 42; // row 1
    int plain = getpixel(screen_image, 300 + 600, y + 20);
    script.mouse_x = 500;
    script.mouse_y = y + 5;
    title_frame(&run);
    EXPECT_EQ(run.previous_row, 1);
    int lit = getpixel(shown, 900, y + 20);
    EXPECT_EQ(lit, 0x203040 + 0x202020);
    script.mouse_y = 300;
    title_frame(&run);
    EXPECT_EQ(run.previous_row, -1);
    EXPECT_EQ(getpixel(shown, 900, y + 20), plain);
    // No highlight for a row without a pack.
    script.mouse_y = 493 + 3 * 42 + 5;
    title_frame(&run);
    EXPECT_EQ(run.previous_row, -1);
}

TEST_F(TitlePages, HoldingTheButtonPressesOnce) {
    script.mouse_x = 500;
    script.mouse_y = 450;
    script.mouse_b = 1;
    title_frame(&run);
    EXPECT_EQ(title_page, TITLE_CHOOSE_PLAY);
    // Still held over row 0 of the new page: no press.
    script.mouse_y = row_y(0);
    title_frame(&run);
    title_frame(&run);
    EXPECT_EQ(run.leave, 0);
}

TEST_F(TitlePages, SpaceActsAsALeftClick) {
    script.mouse_x = 500;
    script.mouse_y = 450;
    title_frame(&run);
    script.keys[KEY_SPACE] = 1;
    title_frame(&run);
    EXPECT_EQ(title_page, TITLE_CHOOSE_PLAY);
}

TEST_F(TitlePages, EscapeOnThePackListQuits) {
    click(500, 450);
    script.keys[KEY_ESC] = 1;
    EXPECT_EQ(title_frame(&run), 1);
    EXPECT_EQ(run.chosen_pack, -1);
    progress.quit_requested = 0;
    title_leave(&run);
    EXPECT_EQ(progress.quit_requested, 1);
    progress.quit_requested = 0;
}

TEST_F(TitlePages, ExitLeavesWithoutAPack) {
    EXPECT_EQ(click(500, 700), 1);
    EXPECT_EQ(run.chosen_pack, -1);
}

TEST_F(TitlePages, OptionsDoneAndTheHighscoreRoute) {
    click(500, 600);
    EXPECT_EQ(title_page, TITLE_INFO_OPTIONS);
    click(600, 900); // DONE
    EXPECT_EQ(title_page, TITLE_MAIN);
    click(500, 600);
    click(100, info_y(3)); // SEE HIGHSCORES
    EXPECT_EQ(title_page, TITLE_CHOOSE_SCORES);
    // Without the score view a row press only clicks.
    click(500, row_y(0));
    EXPECT_EQ(title_page, TITLE_CHOOSE_SCORES);
}

int scores_shown_for = -1;
void fake_show_highscores(int pack) {
    scores_shown_for = pack;
}

TEST_F(TitlePages, ScoreViewWaitsForDoneAndTheEnteringPressIsNotDone) {
    title_later_pages.show_highscores = fake_show_highscores;
    click(500, 600);
    click(100, info_y(3));
    ASSERT_EQ(title_page, TITLE_CHOOSE_SCORES);
    // A row that lies under DONE's area cannot exist, so press on row 2 and then hold the button
    // while moving onto DONE: the held button is no new press.
    script.mouse_x = 500;
    script.mouse_y = row_y(2);
    script.mouse_b = 0;
    title_frame(&run);
    script.mouse_b = 1;
    title_frame(&run);
    EXPECT_EQ(title_page, TITLE_SCORES);
    EXPECT_EQ(scores_shown_for, 7);
    script.mouse_x = 600;
    script.mouse_y = 900;
    title_frame(&run);
    EXPECT_EQ(title_page, TITLE_SCORES);
    EXPECT_EQ(run.previous_done, 1);
    script.mouse_b = 0;
    title_frame(&run);
    script.mouse_b = 1;
    title_frame(&run);
    EXPECT_EQ(title_page, TITLE_MAIN);
}

// A scripted player inside the pages that page 2 opens: the sub-page's own polls follow the
// plan, counted from the poll of the frame whose press opened it.
struct PlanStep {
    int poll, x, y, b, esc;
};
std::vector<PlanStep> plan;
int plan_polls = 0;
BITMAP *plan_capture = nullptr; // the screen as it was at poll plan_capture_at
int plan_capture_at = 0;
void follow_plan() {
    plan_polls++;
    ScriptedInput *s = input_script();
    for (const PlanStep &p : plan) {
        if (p.poll == plan_polls) {
            s->mouse_x = p.x;
            s->mouse_y = p.y;
            s->mouse_b = p.b;
            s->keys[KEY_ESC] = p.esc;
        }
    }
    if (plan_capture && plan_polls == plan_capture_at) {
        blit(menu_screen(), plan_capture, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    }
}

// A row of colour c somewhere in row y of b.
bool row_has(BITMAP *b, int y, int c) {
    for (int x = 0; x < 1280; x++) {
        if (getpixel(b, x, y) == c) {
            return true;
        }
    }
    return false;
}

class TitleSubPages : public TitlePages {
  protected:
    void SetUp() override {
        TitlePages::SetUp();
        build_option_table();
        click(500, 600);
        ASSERT_EQ(title_page, TITLE_INFO_OPTIONS);
    }
    void TearDown() override {
        menu_poll_hook = nullptr;
        plan.clear();
        plan_capture = nullptr;
        TitlePages::TearDown();
    }
    // Presses the page-2 button at (x, y); the page it opens follows `steps`.
    void press_with_plan(int x, int y, std::vector<PlanStep> steps) {
        script.mouse_x = x;
        script.mouse_y = y;
        script.mouse_b = 0;
        title_frame(&run);
        plan = steps;
        plan_polls = 0;
        menu_poll_hook = follow_plan;
        script.mouse_b = 1;
        title_frame(&run);
        menu_poll_hook = nullptr;
        script.mouse_b = 0;
        script.keys[KEY_ESC] = 0;
        title_frame(&run);
    }
    // Page 2 is up again: its "Information" heading in light cyan at ([2 K], [22 L]).
    void expect_page_2(const char *what) {
        EXPECT_EQ(title_page, TITLE_INFO_OPTIONS) << what;
        EXPECT_EQ(run.leave, 0) << what;
        EXPECT_EQ(getpixel(shown, 32 + 2, 374 + 2), 0x9FFFFF) << what;
    }
};

// Each option button opens its page: a click on the page's first row steps that page's first
// option, and Escape brings page 2 back.
TEST_F(TitleSubPages, OptionButtonsOpenTheirPagesAndPage2ComesBack) {
    struct Case {
        int entry;
        OptionRef first;
        const char *name;
    } cases[] = {{0, OPT_DIFFICULTY, "GAME OPTIONS"},
                 {1, OPT_SHADOWS, "GRAPHICS"},
                 {2, OPT_MUSIC_VOLUME, "SOUND"},
                 {3, OPT_CONTROL_TYPE, "CONTROLS"},
                 {4, OPT_SCREEN_MODE_SCREEN, "STARTUP"}};
    const int row0 = 425 + 10; // inside row 0 at H 960
    for (const Case &c : cases) {
        build_option_table();
        press_with_plan(
            1000, info_y(c.entry),
            {{4, 600, row0, 0, 0}, {7, 600, row0, 1, 0}, {10, 600, row0, 0, 0}, {13, 600, row0, 0, 1}});
        for (int page = 0; page < OPTION_PAGES; page++) {
            int wanted = page == c.first.page ? 1 : 0;
            EXPECT_EQ(option_pages[page].options[0].value, wanted) << c.name << " page " << page;
        }
        expect_page_2(c.name);
    }
}

// ABOUT, CREDITS and POWERUP HELP show their pages (the about page's first line in white at 408,
// the credits' first heading in cyan at 374, the first powerup's picture at (32, 374)), and both
// DONE and Escape bring page 2 back.
TEST_F(TitleSubPages, InformationButtonsShowTheirPagesAndLeaveWithDoneOrEscape) {
    BITMAP *item = make_picture(64, 64, 0x804020);
    BITMAP *was = item_table[0].picture;
    item_table[0].picture = item;
    BITMAP *capture = make_picture(IMAGE_W, IMAGE_H, 0);
    plan_capture = capture;
    plan_capture_at = 5;
    struct Case {
        int entry;
        const char *name;
        int x, y, colour; // a pixel only that page draws
    } cases[] = {{0, "ABOUT", -1, 408 + 10, 0xFFFFFF},
                 {1, "CREDITS", -1, 374 + 10, 0x00FFFF},
                 {2, "POWERUP HELP", 32, 374, 0x804020}};
    const std::vector<PlanStep> by_done = {{4, 600, 900, 0, 0}, {7, 600, 900, 1, 0}, {10, 600, 900, 0, 0}};
    const std::vector<PlanStep> by_escape = {{4, 100, 100, 0, 0}, {7, 100, 100, 0, 1}};
    for (const Case &c : cases) {
        for (const auto *steps : {&by_done, &by_escape}) {
            clear_to_color(capture, 0);
            press_with_plan(100, info_y(c.entry), *steps);
            if (c.x < 0) {
                EXPECT_TRUE(row_has(capture, c.y, c.colour)) << c.name;
            } else {
                EXPECT_EQ(getpixel(capture, c.x, c.y), c.colour) << c.name;
            }
            // Left at the poll the plan leaves by, not before and not stuck after.
            EXPECT_EQ(plan_polls, steps == &by_done ? 11 : 8) << c.name;
            expect_page_2(c.name);
        }
    }
    item_table[0].picture = was;
    destroy_bitmap(item);
    destroy_bitmap(capture);
}

// The window closed while a page of page 2 is up: page 2 is shown again, then the title is left.
TEST_F(TitleSubPages, AWindowClosedOnASubPageLeavesTheTitle) {
    for (int x : {100, 1000}) {
        progress.game_state = GAME_TITLE;
        run.leave = 0;
        script.mouse_x = x;
        script.mouse_y = info_y(0);
        script.mouse_b = 0;
        title_frame(&run);
        menu_poll_hook = [] {
            if (++plan_polls == 6) {
                progress.game_state = GAME_QUIT;
            }
        };
        plan_polls = 0;
        script.mouse_b = 1;
        EXPECT_EQ(title_frame(&run), 1) << x;
        menu_poll_hook = nullptr;
        EXPECT_EQ(title_page, TITLE_INFO_OPTIONS) << x;
        EXPECT_EQ(getpixel(shown, 32 + 2, 374 + 2), 0x9FFFFF) << x;
    }
}

int fake_three_save_points(int pack) {
    return 3;
}
int save_page_shown = 0;
void fake_save_page() {
    save_page_shown++;
    show_cursor();
}
void fake_save_row(int row, int highlighted, int to_screen) {}

TEST_F(TitlePages, SavePointsOfferBoards1_5_10_15) {
    title_later_pages.read_save_points = fake_three_save_points;
    title_later_pages.show_save_page = fake_save_page;
    title_later_pages.draw_save_row = fake_save_row;
    struct Case {
        int row, board;
    } cases[] = {{0, 1}, {1, 5}, {2, 10}, {3, 15}};
    for (const Case &c : cases) {
        title_run_start(&run);
        title_show_page(&run, TITLE_MAIN);
        click(500, 450);
        save_page_shown = 0;
        EXPECT_EQ(click(500, row_y(0)), 0);
        EXPECT_EQ(title_page, TITLE_SAVE_POINTS);
        EXPECT_EQ(save_page_shown, 1);
        EXPECT_EQ(run.chosen_pack, 1);
        // Below the last listed row: nothing.
        EXPECT_EQ(click(500, row_y(4)), 0);
        EXPECT_EQ(click(500, row_y(c.row)), 1);
        EXPECT_EQ(run.start_board, c.board);
        EXPECT_EQ(run.save_chosen, 1);
    }
}

TEST_F(TitlePages, AClosedWindowLeavesFromAnyPage) {
    click(500, 450);
    progress.game_state = GAME_QUIT;
    EXPECT_EQ(title_frame(&run), 1);
    progress.quit_requested = 0;
    run.chosen_pack = 4;
    title_leave(&run);
    EXPECT_EQ(progress.quit_requested, 1);
    progress.quit_requested = 0;
}

TEST_F(TitlePages, HoverOnTheMainMenuHighlightsButtons) {
    script.mouse_x = 500;
    script.mouse_y = 450;
    title_frame(&run);
    EXPECT_EQ(run.previous_button, TITLE_PLAY);
    // Play's highlight: (384, [22 L] + [2 L]) to ([42 K] - 1, [22 L] + [9 L]).
    EXPECT_EQ(getpixel(shown, 390, 374 + 34 + 2), 0x203040 + 0x1F1F1F);
    script.mouse_y = 600;
    title_frame(&run);
    EXPECT_EQ(run.previous_button, TITLE_OPTIONS);
    EXPECT_EQ(getpixel(shown, 390, 374 + 34 + 2), 0x203040);
}

// A pack row at 1280: row 1 (pack 4, 11 boards) at y = [29 L] + [2.5 L] = 535.
TEST_F(TitlePages, APackRowIsLaidOutAndHighlightedAsThePageDrawsIt) {
    click(500, 450);
    ASSERT_EQ(title_page, TITLE_CHOOSE_PLAY);
    const int bg = 0x203040, lit = 0x203040 + 0x202020, y = 535;
    draw_pack_row(1, 1, 1);
    struct Point {
        int x, y, colour;
    } points[] = {
        // The highlight from ([16 K], y - [0.5 L] + 2) to ([65 K], y + [2.5 L] - 1).
        {256, y - 6, lit},
        {1040, y + 41, lit},
        {255, y - 6, bg},
        {256, y - 7, bg},
        {1041, y + 41, bg},
        {1040, y + 42, bg},
        // The icon at ([17 K], y + 1), its shadow one pixel right and down, black.
        {272, y + 1, 0xFF0000},
        {303, y + 32, 0xFF0000},
        {304, y + 2, 0},
        {273, y + 33, 0},
        {272, y + 33, lit},
        // The name at ([20 K], y + 1) in the pack's colour, the count at ([59 K], y + 1).
        {320 + 2, y + 3, 0x00FF00},
        {944 + 2, y + 3, 0xFFFFFF},
        {944 + 34 + 2, y + 3, 0xFFFFFF},
    };
    for (const Point &p : points) {
        EXPECT_EQ(getpixel(shown, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    // Plain again: the background where the highlight was.
    draw_pack_row(1, 0, 1);
    EXPECT_EQ(getpixel(shown, 256, y - 6), bg);
    EXPECT_EQ(getpixel(shown, 1040, y + 41), bg);
}

// The buttons' highlights, text places and screen copies at 1280, from the table of buttons.
TEST_F(TitlePages, ButtonsAreHighlightedAndLetteredWhereTheTableSays) {
    const int bg = 0x203040, lit = 0x203040 + 0x1F1F1F;
    struct Case {
        int id, x1, y1, x2, y2; // the highlight, inclusive
        int tx, ty;             // where the text's glyph boxes start
    } cases[] = {
        {TITLE_PLAY, 384, 408, 671, 527, 400, 425},
        {TITLE_OPTIONS, 384, 544, 671, 663, 400, 560}, // one pixel higher
        {TITLE_EXIT, 384, 680, 671, 799, 400, 696},
        {TITLE_ABOUT, 32, 527, 543, 585, 48, 544},
        {TITLE_OTHER_GAMES, 32, 799, 543, 857, 48, 816},
        // Right-aligned to end at 1248: "GAME OPTIONS" and "STARTUP" in 34-pixel cells.
        {TITLE_GAME_OPTIONS, 816, 527, 1263, 585, 1248 - 12 * 34, 544},
        {TITLE_STARTUP, 816, 799, 1263, 857, 1248 - 7 * 34, 816},
        {TITLE_DONE, 560, 884, 719, 942, 576, 901},
    };
    for (const Case &c : cases) {
        clear_to_color(screen_image, bg);
        clear_to_color(background_bitmap, bg);
        clear_to_color(shown, 0);
        draw_title_button(c.id, 1, 1);
        EXPECT_EQ(getpixel(screen_image, c.x1, c.y1), lit) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.x2, c.y2), lit) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.x1 - 1, c.y1), bg) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.x1, c.y1 - 1), bg) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.x2 + 1, c.y2), c.x2 + 1 < 1280 ? bg : -1) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.x2, c.y2 + 1), bg) << c.id;
        // The test fonts' strokes start two pixels into each glyph box.
        EXPECT_EQ(getpixel(screen_image, c.tx + 2, c.ty + 2), c.id == TITLE_DONE ? 0xFFFF00 : 0xFFFFFF)
            << c.id;
        EXPECT_EQ(getpixel(screen_image, c.tx + 1, c.ty + 2), lit) << c.id;
        EXPECT_EQ(getpixel(screen_image, c.tx + 2, c.ty + 1), lit) << c.id;
        // The whole highlight reached the screen.
        EXPECT_EQ(differing(shown, screen_image, c.x1, c.y1, c.x2 - c.x1 + 1, c.y2 - c.y1 + 1), 0) << c.id;
        // Plain again: the button's area is the background with the text.
        draw_title_button(c.id, 0, 1);
        EXPECT_EQ(getpixel(shown, c.x1, c.y1), bg) << c.id;
        EXPECT_EQ(getpixel(shown, c.x2, c.y2), bg) << c.id;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The rising sun on the screen

class TitleBuild : public MenuTest {};

TEST_F(TitleBuild, TheSunRisesToItsPlaceWithoutTrailEvenWhenTheWindowIsClosed) {
    title_sun = make_picture(40, 30, 0xFFAA00);
    // Closed before the rise: the sun still rises to its place on the screen.
    progress.game_state = GAME_QUIT;
    title_rise_sun();
    const int x = 16, final_y = 17; // ([1 K], [1 L]) at 1280
    EXPECT_EQ(getpixel(shown, x, final_y), 0xFFAA00);
    EXPECT_EQ(getpixel(shown, x + 39, final_y + 29), 0xFFAA00);
    EXPECT_EQ(getpixel(background_bitmap, x + 20, final_y + 15), 0xFFAA00);
    EXPECT_EQ(getpixel(screen_image, x + 20, final_y + 15), 0xFFAA00);
    // Everything the sun passed on its way up from 986 shows the background again.
    EXPECT_EQ(differing(shown, background_bitmap, x, final_y + 30, 40, 960 - final_y - 30), 0);
    destroy_bitmap(title_sun);
    title_sun = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The title artwork of the game folder, made at every screen width.

namespace {

class TitleArtwork : public MenuTest {};

TEST_F(TitleArtwork, SunAndLetteringAreScaledToTheWidthAndTheSunIsKeyedOut) {
    std::string game = PELLAVINE_GAME_DIR;
    if (!test_file_exists(game + "/gfx/title/sun.safi") || !test_file_exists(game + "/gfx/title/title.bmp")) {
        GTEST_SKIP() << "the game data is not built";
    }
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof(old_dir)), nullptr);
    ASSERT_EQ(chdir(game.c_str()), 0);
    BITMAP *lettering = load_bitmap("gfx/title/title.bmp", nullptr);
    ASSERT_NE(lettering, nullptr);
    for (int sw : {640, 800, 1024, 1280}) {
        open(sw, sw * 3 / 4);
        create_saf_buffer(screen_image);
        saf_double_resolution = 1;
        ASSERT_EQ(load_safi("gfx/title/sun.safi", 3, 1), 1);
        int map_w = last_area_map->w, map_h = last_area_map->h;
        rm_destroy(last_area_map);
        free_ckeys(last_ckeys);
        last_area_map = nullptr;
        last_ckeys = nullptr;

        load_title_gfx();
        ASSERT_NE(title_sun, nullptr);
        EXPECT_EQ(title_sun->w, map_w * sw / 2560) << sw;
        EXPECT_EQ(title_sun->h, map_h * sw / 2560) << sw;
        EXPECT_EQ(getpixel(title_sun, 0, 0), 0xFF00FF) << sw;
        EXPECT_EQ(getpixel(title_sun, title_sun->w - 1, title_sun->h - 1), 0xFF00FF) << sw;
        EXPECT_NE(getpixel(title_sun, title_sun->w / 2, title_sun->h / 2), 0xFF00FF) << sw;
        EXPECT_EQ(title_text->w, lettering->w * sw / 1280) << sw;
        EXPECT_EQ(title_text->h, lettering->h * sw / 1280) << sw;
        rm_destroy(title_sun);
        rm_destroy(title_text);
        title_sun = title_text = nullptr;
    }
    destroy_bitmap(lettering);
    ASSERT_EQ(chdir(old_dir), 0);
}

} // namespace
