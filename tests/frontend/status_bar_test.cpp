// The status bars: score digits and cap, what reaches the screen and when, the board reveal and
// its wipe, the spare-bat icons and their fades, the next-board notice, the EXTRA letters'
// blink, the crystal slots and the bonus messages; and the bars drawn from the game folder.
#include <allegro.h>
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/grid.h"
#include "boards/hooks.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frontend/status_bar.h"
#include "play/play.h"
#include "saf/saf.h"
#include "tests/frontend/menu_fixture.h"

namespace {

using menu_fixture::differing;
using menu_fixture::make_picture;

struct Copy {
    int x, y, w, h;
    bool operator==(const Copy &o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

std::vector<Copy> &copies() {
    static std::vector<Copy> c;
    return c;
}

void record_copy(int x, int y, int w, int h) {
    copies().push_back({x, y, w, h});
}

// Solid item pictures, each its own colour, so that a slot shows which one it holds.
int item_colour(int t) {
    return 0x100000 * (t % 8 + 1) + 0x000800 * t + 0x40;
}

class StatusTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        menu_fixture::now = 10 * menu_fixture::SECOND;
        menu_fixture::step = menu_fixture::SECOND / 2000;
        timer_set_clock(menu_fixture::clock);
        timer_init();
        timer_reset();
        build_option_table();
        static const char pack[] = "[BOARD_03]\nNAME = HELLO SUNSHINE\nMUSIC = -1\n[BOARD_04]\nMUSIC = -1\n";
        set_config_data(pack, int(sizeof(pack) - 1));
        open(640, 480);
    }

    void TearDown() override {
        status_copy_hook = nullptr;
        status_target = nullptr;
        timer_set_clock(nullptr);
        close();
    }

    void open(int w, int h) {
        close();
        screen_w = w;
        screen_h = h;
        playing_h = h < 960 ? h : 960;
        board_set_geometry(w, playing_h);
        screen_image = make_picture(IMAGE_W, IMAGE_H, 0x204060);
        shown = make_picture(IMAGE_W, IMAGE_H, 0);
        status_target = shown;
        menu_fixture::install_test_fonts(w);
        const int bar = w / 40 + 1;
        // An empty bar with a few columns of its own, so that restored parts can be told apart.
        status_clean = make_picture(w + 1, bar, 0x102030);
        for (int x = 0; x < w; x += 7) {
            vline(status_clean, x, 0, bar - 1, 0x304050);
        }
        status_work = make_picture(w + 1, bar, 0);
        status_shown = make_picture(w + 1, bar, 0);
        status_keys = nullptr;
        blit(status_clean, status_work, 0, 0, 0, 0, w + 1, bar);
        blit(status_clean, status_shown, 0, 0, 0, 0, w + 1, bar);
        clean = make_picture(w + 1, bar, 0);
        blit(status_clean, clean, 0, 0, 0, 0, w + 1, bar);
        for (int t = 0; t < NUM_ITEM_TYPES; t++) {
            item_table[t].picture = make_picture(w / 20, w / 20, item_colour(t));
        }
        icon = make_picture(30, 8, 0xFF00FF);
        rectfill(icon, 2, 1, 27, 6, 0x40A0FF);
        bat_shapes[0].icon = icon;
        status_install_hooks();
        new_game_progress();
        new_game_status();
        progress.board_complete = 0;
        progress.board_number = 3;
        copies().clear();
        status_copy_hook = record_copy;
    }

    void close() {
        BITMAP **owned[] = {&screen_image, &shown, &status_clean, &status_work, &status_shown, &clean, &icon};
        for (BITMAP **b : owned) {
            if (*b) {
                destroy_bitmap(*b);
                *b = nullptr;
            }
        }
        for (ItemKind &k : item_table) {
            if (k.picture) {
                destroy_bitmap(k.picture);
                k.picture = nullptr;
            }
        }
        bat_shapes[0].icon = nullptr;
    }

    int c() const { return playing_h / 30; }
    int m() const { return screen_w / 40; }
    int bottom_row() const { return playing_h - playfield_top; }
    int score_x() const { return screen_w / 2 - 5 * c() - 4; }

    // The score field as the bar shows `text`: the empty field with the digits drawn on it.
    BITMAP *field_with(const char *text) {
        BITMAP *b = make_picture(status_clean->w, status_clean->h, 0);
        blit(status_clean, b, 0, 0, 0, 0, b->w, b->h);
        draw_text(b, text, score_x(), 0, 0, 255, 0xFFFFFF);
        return b;
    }

    // Pixels of the shown top bar (screen rows 0 to playfield_top) that differ from `bar`.
    int top_differs(BITMAP *bar, int x, int w) {
        BITMAP *on_screen = make_picture(bar->w, bar->h, 0);
        blit(shown, on_screen, 0, 0, 0, 0, bar->w, bar->h);
        const int n = differing(on_screen, bar, x, 0, w, bar->h);
        destroy_bitmap(on_screen);
        return n;
    }

    BITMAP *shown = nullptr;
    BITMAP *clean = nullptr;
    BITMAP *icon = nullptr;
};

TEST_F(StatusTest, ScoreHasNineDigitsAndStaysAtTheCap) {
    struct {
        int32_t score;
        const char *text;
        int32_t after;
    } cases[] = {
        {1234, "000001234", 1234},
        {999999999, "999999999", 999999999},
        {1000000000, "999999999", 999999999},
        {-5, "999999999", 999999999}, // read as unsigned, past the cap
        {0, "000000000", 0},
    };
    status_live = 1;
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        progress.score = k.score;
        copies().clear();
        show_score();
        EXPECT_EQ(progress.score, k.after);
        BITMAP *expected = field_with(k.text);
        EXPECT_EQ(differing(status_work, expected, 0, 0, expected->w, expected->h), 0);
        // Only the score field reaches the screen.
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_EQ(copies()[0], (Copy{score_x(), 0, 10 * c(), playfield_top + 1}));
        EXPECT_EQ(top_differs(expected, score_x(), 10 * c()), 0);
        destroy_bitmap(expected);
    }
}

TEST_F(StatusTest, ScoreReachesTheScreenOnlyWhileLiveAndNotAfterTheBoard) {
    progress.score = 500;
    status_live = 0;
    show_score();
    EXPECT_TRUE(copies().empty());
    BITMAP *expected = field_with("000000500");
    EXPECT_EQ(differing(status_work, expected, 0, 0, expected->w, expected->h), 0);
    destroy_bitmap(expected);

    status_live = 1;
    show_score();
    progress.board_complete = 1;
    copies().clear();
    progress.score += 100;
    show_score();
    EXPECT_TRUE(copies().empty());
    expected = field_with("000000500");
    EXPECT_EQ(top_differs(expected, score_x(), 10 * c()), 0)
        << "the score changed after the board was finished";
    destroy_bitmap(expected);
    // The bottom bar's letters stand still too.
    show_letters();
    EXPECT_TRUE(copies().empty());
}

TEST_F(StatusTest, RevealShowsTheNameWipesThePlayfieldAndHoldsTheBarUntilPlayBegins) {
    for (int board : {3, 4}) { // board 4 has no NAME
        SCOPED_TRACE(board);
        progress.board_number = board;
        progress.spare_bats = 2;
        clear_to_color(shown, 0);
        copies().clear();
        board_reveal();
        EXPECT_EQ(status_live, 0);
        // The playfield rows of the screen are those of screen_image.
        EXPECT_EQ(
            differing(shown, screen_image, 0, playfield_top + 1, screen_w, bottom_row() - playfield_top - 1),
            0);
        const int name_pixels = top_differs(clean, 0, screen_w + 1);
        if (board == 4) {
            EXPECT_EQ(name_pixels, 0) << "a board without NAME shows an empty bar";
        } else {
            EXPECT_GT(name_pixels, 100);
            // Centred: as much text left of the middle as right of it, within a cell.
            EXPECT_GT(top_differs(clean, 0, screen_w / 2), 0);
            EXPECT_GT(top_differs(clean, screen_w / 2, screen_w / 2), 0);
        }
        EXPECT_EQ(bat_icon_target[0], 255);
        EXPECT_EQ(bat_icon_target[1], 255);
        EXPECT_EQ(bat_icon_target[2], 0);
        EXPECT_EQ(bat_icon_current[0], 0);

        // The board set-up draws the label, the score and the icons: none reach the screen.
        BITMAP *before = make_picture(shown->w, playfield_top + 1, 0);
        blit(shown, before, 0, 0, 0, 0, before->w, before->h);
        copies().clear();
        show_board_label();
        show_score();
        draw_bat_icons();
        EXPECT_TRUE(copies().empty());
        EXPECT_EQ(top_differs(before, 0, before->w), 0);

        // The first ball leaves the bat: the whole top bar goes up, the icons start to show.
        status_play_begins();
        EXPECT_EQ(status_live, 1);
        EXPECT_EQ(top_differs(status_work, 0, status_work->w), 0);
        EXPECT_EQ(bat_icon_current[0], 254);
        EXPECT_EQ(bat_icon_current[2], 0);
        destroy_bitmap(before);
    }
}

TEST_F(StatusTest, IconOfTheLostBatFadesOutAndOnlyItsRectangleIsCopied) {
    progress.spare_bats = 2;
    board_reveal();
    status_play_begins();
    draw_bat_icons(); // both drawn once at 254
    step_bat_icons();
    EXPECT_EQ(bat_icon_current[0], 255);
    copies().clear();
    draw_bat_icons();
    EXPECT_EQ(copies().size(), 2u) << "both are drawn once more at their full intensity";
    copies().clear();
    draw_bat_icons();
    EXPECT_TRUE(copies().empty()) << "icons at their target are left alone";

    // A life is lost with 2 spare bats: the icon of index 1 goes, index 0 stays.
    progress.spare_bats = 1;
    set_bat_icon_target(progress.spare_bats, 0);
    const int x0 = playfield_right - icon->w - 1;
    const int x1 = x0 - int(std::lround((icon->w - 4) * 1.2));
    BITMAP *kept = make_picture(icon->w, playfield_top, 0);
    blit(shown, kept, x0, 0, 0, 0, icon->w, playfield_top);
    for (int t = 1; t <= 64; t++) {
        step_bat_icons();
        copies().clear();
        draw_bat_icons();
        // Each frame of the fade copies that icon's rectangle alone; at 0 it is taken off.
        ASSERT_EQ(copies().size(), 1u) << t;
        EXPECT_EQ(copies()[0], (Copy{x1, 0, icon->w, playfield_top}));
    }
    copies().clear();
    draw_bat_icons();
    EXPECT_TRUE(copies().empty());
    EXPECT_EQ(top_differs(clean, x1, icon->w), 0) << "the faded icon left something behind";
    EXPECT_EQ(bat_icon_current[0], 255);
    EXPECT_EQ(bat_icon_current[1], 0);
    // The icon still shown is untouched on the screen.
    BITMAP *probe = make_picture(icon->w, playfield_top, 0);
    blit(shown, probe, x0, 0, 0, 0, icon->w, playfield_top);
    EXPECT_EQ(differing(probe, kept, 0, 0, icon->w, playfield_top), 0);
    destroy_bitmap(probe);
    destroy_bitmap(kept);
}

TEST_F(StatusTest, IconsShowEvenWhenTheyReachTheirTargetBetweenTwoFrames) {
    progress.spare_bats = 3;
    board_reveal();
    status_play_begins();
    // Six ticks before the next frame, as on a slow machine: 254 has become 255 already.
    for (int k = 0; k < 6; k++) {
        step_bat_icons();
    }
    copies().clear();
    draw_bat_icons();
    EXPECT_EQ(copies().size(), 3u);
    const int x0 = playfield_right - icon->w - 1;
    EXPECT_GT(top_differs(clean, x0, icon->w), 50) << "the first icon never reached the screen";
}

TEST_F(StatusTest, NextBoardNotice) {
    struct {
        int board;
        const char *text;
    } cases[] = {{5, "LOADING BOARD 05"}, {-1, "COMPLETED BOARD PACK!"}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        progress.board_number = k.board;
        status_live = 0;
        copies().clear();
        show_next_board();
        EXPECT_EQ(status_live, 1);
        BITMAP *expected = make_picture(clean->w, clean->h, 0);
        blit(clean, expected, 0, 0, 0, 0, clean->w, clean->h);
        draw_text_centred(expected, k.text, 0, 0, 0, 255, 0xFFFFFF);
        EXPECT_EQ(top_differs(expected, 0, expected->w), 0);
        ASSERT_EQ(copies().size(), 1u);
        EXPECT_EQ(copies()[0], (Copy{0, 0, screen_w + 1, playfield_top + 1}));
        destroy_bitmap(expected);
    }
}

// The colour at the middle of letter cell i as the screen shows it.
static int letter_on_screen(BITMAP *shown, int i) {
    const int c = playing_h / 30;
    return getpixel(shown, playfield_left + i * c + c / 2, playing_h - playfield_top + c / 2);
}

TEST_F(StatusTest, LettersShowTheCollectedOnesAndBlinkDuringTheBonus) {
    const int empty = item_colour(ITEM_EMPTY_SLOT);
    progress.extra_letters[0] = 1; // E
    progress.extra_letters[3] = 1; // R
    status_live = 1;
    show_letters();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(copies()[0], (Copy{playfield_left, bottom_row(), 5 * c(), c()}));
    const int lit[] = {1, 0, 0, 1, 0};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(letter_on_screen(shown, i), lit[i] ? item_colour(ITEM_LETTER_E + i) : empty) << i;
    }

    // The bonus runs: every 50 ticks all five light up, then only the collected ones; the bar
    // is redrawn only when the phase changes, and even before play has begun.
    status_live = 0;
    struct {
        int timer;
        bool redrawn;
        bool all;
    } steps[] = {{460, true, true},  {455, false, true},  {450, false, true},
                 {449, true, false}, {400, false, false}, {399, true, true}};
    for (const auto &s : steps) {
        SCOPED_TRACE(s.timer);
        play.extra_bonus_timer = s.timer;
        copies().clear();
        show_letters();
        EXPECT_EQ(copies().size(), s.redrawn ? 1u : 0u);
        for (int i = 0; i < 5; i++) {
            const bool on = s.all || lit[i];
            EXPECT_EQ(letter_on_screen(shown, i), on ? item_colour(ITEM_LETTER_E + i) : empty) << i;
        }
    }
    // After the bonus, not live: drawn but kept off the screen.
    play.extra_bonus_timer = 0;
    copies().clear();
    show_letters();
    EXPECT_TRUE(copies().empty());
}

TEST_F(StatusTest, CrystalSlotsAreCopiedOneByOne) {
    progress.crystal_slots[0] = 4;
    progress.crystal_slots[1] = 7;
    show_crystal_slots();
    ASSERT_EQ(copies().size(), 3u);
    for (int i = 0; i < 3; i++) {
        const int x = playfield_right - 5 * c() + 1 + 2 * c() * i;
        EXPECT_EQ(copies()[i], (Copy{x, bottom_row(), c(), c()}));
        const int want = i == 0 ? item_colour(ITEM_CRYSTAL_0 + 4)
                                : (i == 1 ? item_colour(ITEM_CRYSTAL_0 + 7) : item_colour(ITEM_EMPTY_SLOT));
        EXPECT_EQ(getpixel(shown, x + c() / 2, bottom_row() + c() / 2), want) << i;
    }
}

TEST_F(StatusTest, BonusMessagesPayTheirPointsAndShowInTheMessageArea) {
    // Three lit silver stars and two lit gold ones on the board.
    clear_brick_grid(play.grid);
    for (int k = 0; k < 3; k++) {
        brick_cell(k, 2).type = BRICK_SILVER_ON;
    }
    brick_cell(5, 5).type = BRICK_GOLD_ON;
    brick_cell(6, 5).type = BRICK_GOLD_ON;
    const int area_x = int(std::lround(5.5 * m() + playfield_left));
    struct {
        const char *name;
        void (*show)();
        int points;
        const char *text;
        int pictures; // crystal pictures at the left of the text
    } cases[] = {
        {"three crystals of colour 2", [] { crystal_bonus(1, 0); }, 10000, "      = 10000 POINTS", 3},
        {"a pair of colour 5", [] { crystal_bonus(0, 1); }, 11000, "    = 11000 POINTS", 2},
        {"silver stars", [] { star_bonus(BRICK_SILVER_ON); }, 1500, "  X 3 = 1500 POINTS", 0},
        {"gold stars", [] { star_bonus(BRICK_GOLD_ON); }, 1500, "  X 2 = 1500 POINTS", 0},
        {"combination", [] { combo_bonus(7); }, 1400, "7 HITS = 1400 POINTS", 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        progress.crystal_slots[0] = progress.crystal_slots[1] = progress.crystal_slots[2] = 2;
        if (k.pictures == 2) {
            progress.crystal_slots[0] = 1;
            progress.crystal_slots[1] = progress.crystal_slots[2] = 5;
        }
        progress.score = 1000;
        status_live = 0;
        play.crystal_bonus_timer = 0;
        copies().clear();
        k.show();
        EXPECT_EQ(progress.score, 1000 + k.points);
        EXPECT_EQ(status_live, 1);
        EXPECT_EQ(play.crystal_bonus_timer, k.pictures ? 500 : 0);
        // The area is cleared, the message copied from its left x, then the score field.
        ASSERT_EQ(copies().size(), 3u);
        EXPECT_EQ(copies()[0], (Copy{area_x, bottom_row(), 27 * m(), m()}));
        BITMAP *expected = make_picture(clean->w, clean->h, 0);
        blit(clean, expected, 0, 0, 0, 0, clean->w, clean->h);
        const int left = draw_text_centred(expected, k.text, 0, 0, 0, 255, 0xFFFFFF);
        EXPECT_EQ(copies()[1], (Copy{left, bottom_row(), 27 * m(), m()}));
        EXPECT_EQ(copies()[2].x, score_x());
        for (int p = 0; p < k.pictures; p++) {
            const int colour = k.pictures == 2 ? 5 : 2;
            EXPECT_EQ(getpixel(shown, left + 2 * m() * p + 1, bottom_row() + 1),
                      item_colour(ITEM_CRYSTAL_0 + colour));
        }
        destroy_bitmap(expected);
    }
    // The area is emptied again.
    copies().clear();
    clear_message();
    ASSERT_EQ(copies().size(), 1u);
    EXPECT_EQ(differing(status_shown, clean, area_x, 0, 27 * m(), m()), 0);
}

TEST_F(StatusTest, NewGameEmptiesTheCollectables) {
    progress.extra_letters[2] = 1;
    progress.crystal_slots[1] = 3;
    progress.score = 777;
    status_live = 1;
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_FRIENDLY);
    new_game_progress();
    new_game_status();
    EXPECT_EQ(progress.spare_bats, 3);
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_HARD);
    new_game_progress();
    new_game_status();
    EXPECT_EQ(progress.spare_bats, 2);
    EXPECT_EQ(progress.score, 0);
    EXPECT_EQ(status_live, 0);
    EXPECT_EQ(progress.extra_letters[2], 0);
    EXPECT_EQ(progress.crystal_slots[1], -1);
    EXPECT_EQ(playfield_top, screen_w / 40);
}

// ---------------------------------------------------------------------------------------------
// The bars drawn with the game folder's status picture, fonts, powerups and bat, at two sizes;
// the pictures are left in build/status-shots/ to be looked at.

// The two bars one above the other, each as the screen shows it.
void save_bars(BITMAP *frame, const std::string &path) {
    BITMAP *both = create_bitmap_ex(32, frame->w, 2 * (playfield_top + 1) + 4);
    clear_to_color(both, 0);
    blit(frame, both, 0, 0, 0, 0, frame->w, playfield_top + 1);
    blit(frame, both, 0, playing_h - playfield_top, 0, playfield_top + 5, frame->w, playfield_top + 1);
    save_bitmap(path.c_str(), both, nullptr);
    destroy_bitmap(both);
}

TEST(StatusArtwork, BarsFromTheGameFolder) {
    std::string game = PELLAVINE_GAME_DIR;
    if (!test_file_exists(game + "/gfx/status.safi") || !test_file_exists(game + "/powerups/powerup28.bmp") ||
        !test_file_exists(game + "/Gfx/Fonts/font_0.bmp")) {
        GTEST_SKIP() << "the game data is not built";
    }
    test_init_allegro_memory();
    build_option_table();
    menu_fixture::step = menu_fixture::SECOND / 2000;
    timer_set_clock(menu_fixture::clock);
    timer_init();
    char old_dir[4096];
    ASSERT_NE(getcwd(old_dir, sizeof(old_dir)), nullptr);
    ASSERT_EQ(chdir(game.c_str()), 0);
    const std::string shots = std::string(PELLAVINE_BUILD_DIR) + "/status-shots";
    mkdir(shots.c_str(), 0755);
    for (int w : {640, 1280}) {
        SCOPED_TRACE(w);
        screen_w = w;
        screen_h = playing_h = w * 3 / 4;
        board_set_geometry(w, playing_h);
        load_fonts();
        load_powerup_graphics();
        new_game_progress();
        new_game_status();
        ASSERT_EQ(status_create(), 1);
        ASSERT_NE(status_keys, nullptr);
        EXPECT_EQ(display_status_picture, status_shown);
        EXPECT_EQ(display_status_height, playfield_top + 1);
        // The empty bar is key 1's gradient, not one flat colour.
        EXPECT_NE(getpixel(status_clean, w / 2, 0), getpixel(status_clean, w / 2, playfield_top));
        BITMAP *icon = create_bitmap_ex(32, w / 16, w / 80);
        clear_to_color(icon, 0xFF00FF);
        ellipsefill(icon, icon->w / 2, icon->h / 2, icon->w / 2 - 1, icon->h / 2 - 1, 0x4080FF);
        bat_shapes[0].icon = icon;

        BITMAP *frame = create_bitmap_ex(32, w, playing_h);
        clear_to_color(frame, 0);
        BITMAP *image = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        clear_to_color(image, 0x182838);
        BITMAP *old_image = screen_image;
        screen_image = image;
        status_target = frame;
        static const char pack[] = "[BOARD_07]\nNAME = HELLO SUNSHINE\nMUSIC = -1\n";
        set_config_data(pack, int(sizeof(pack) - 1));
        progress.board_number = 7;
        progress.score = 1234567;
        progress.spare_bats = 3;
        progress.extra_letters[0] = progress.extra_letters[2] = 1;
        progress.crystal_slots[0] = 4;
        board_reveal();
        save_bars(frame, shots + "/reveal_" + std::to_string(w) + ".bmp");
        // As the board set-up and the first launch leave it.
        show_board_label();
        show_score();
        draw_bat_icons();
        status_play_begins();
        for (int k = 0; k < 4; k++) {
            draw_bat_icons();
            step_bat_icons();
        }
        EXPECT_EQ(status_live, 1);
        progress.crystal_slots[1] = progress.crystal_slots[2] = 4;
        crystal_bonus(1, 0);
        show_crystal_slots();
        EXPECT_EQ(progress.score, 1234567 + 18000);
        play.extra_bonus_timer = 460;
        show_letters();
        // Text in the top bar: the label left, the score in the middle.
        int bright = 0;
        for (int x = 0; x < w; x++) {
            for (int y = 0; y <= playfield_top; y++) {
                const int p = getpixel(frame, x, y);
                bright += ((p >> 16) & 255) > 200 && ((p >> 8) & 255) > 200 ? 1 : 0;
            }
        }
        EXPECT_GT(bright, w / 4);
        save_bars(frame, shots + "/play_" + std::to_string(w) + ".bmp");
        play.extra_bonus_timer = 0;
        screen_image = old_image;
        destroy_bitmap(image);
        status_target = nullptr;
        bat_shapes[0].icon = nullptr;
        destroy_bitmap(icon);
        destroy_bitmap(frame);
    }
    timer_set_clock(nullptr);
    ASSERT_EQ(chdir(old_dir), 0);
}

} // namespace
