// End to end: whole games as a player plays them, in a real window driven with xdotool: losing
// and entering a name that is still there after a restart, pausing, switching away, and (with the
// developer build's board key) save points and the end of a pack.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/options.h"
#include "frame/scrambler.h"
#include "frontend/highscores.h"
#include "game/in_game_screens.h"
#include "tests/e2e/game_screens.h"

namespace {

using namespace e2e;

const Layout AT{640};

// A 640 x 480 window on NORMAL: three bats lost end the game.
std::string normal_config() {
    return windowed_config(1) + "\n[OSCREEN_3]\nOPTION_0 = 1\n";
}

// A pack's score table of small scores, so that any game that hits a brick earns a place.
void write_low_table(const std::string &game, int pack, int difficulty) {
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        highscores[i].score = uint32_t(10 - i);
        snprintf(highscores[i].name, HIGHSCORE_NAME_SIZE, "LOW%d", i);
    }
    game_srand(4242);
    std::vector<uint8_t> file;
    highscores_encode(pack, difficulty, &file);
    test_write_file(game + "/boardpacks/pack" + std::to_string(pack) + "/scores" + std::to_string(difficulty) + ".lst",
                    std::string(file.begin(), file.end()));
}

// The table in a game folder's score file ("" names and 0 scores when there is none).
std::vector<HighscoreEntry> table_of(const std::string &game, int pack, int difficulty) {
    std::string bytes = test_read_file(game + "/boardpacks/pack" + std::to_string(pack) + "/scores" +
                                       std::to_string(difficulty) + ".lst");
    highscore_defaults();
    if (!bytes.empty()) {
        highscores_decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), pack, difficulty);
    }
    return std::vector<HighscoreEntry>(highscores, highscores + NUM_HIGHSCORES);
}

// The name entry: "SCORE" and "POSITION" in yellow, centred.
bool entry_page(const Shot &s) {
    const int y1 = AT.l(22) + AT.l(8);
    const int y3 = y1 + AT.l(2) + AT.l(4);
    return s.count(240, y1, 160, AT.l(2), yellow) > 40 && s.count(220, y3, 200, AT.l(2), yellow) > 40;
}

class WholeGame : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(x.start_x()) << "Xvfb did not start";
        build_option_table();
    }

    // From the title: Play, then, once the pack list stands still, the pack in list row `row`.
    void play_pack(int row) {
        Shot packs;
        EXPECT_TRUE(click_to_page(x, AT.k(24) + AT.k(4), AT.l(24) + AT.l(3), "pack_list", &packs, 640, 480)) << "no pack list";
        x.click_at(AT.k(30), AT.l(29) + row * AT.l(2.5) + AT.l(1));
    }

    // Waits for the board: the playfield's metal side walls stand at its left and right.
    bool wait_for_board(const std::string &name, Shot *shot) {
        // The walls come with the board's reveal; two equal looks in a row, when it has ended.
        return wait_for_screen(x, name, shot, board_shown, 25) && wait_until_still(x, name, shot, 640, 480, board_shown);
    }

    // Options, SEE HIGHSCORES, then the pack in row `row`: the score view, settled, in `view`.
    // Each page is clicked on once its reveal has ended (two equal looks in a row).
    bool open_score_view(int row, const std::string &name, Shot *view) {
        Shot page;
        return click_to_page(x, AT.k(24) + AT.k(4), AT.l(30) + AT.l(3) + AT.l(2), name + "_options", &page, 640, 480) &&
               click_to_page(x, AT.k(2) + AT.k(4), AT.l(41) + AT.l(3), name + "_packs", &page, 640, 480) &&
               click_to_page(x, AT.k(30), AT.l(29) + row * AT.l(2.5) + AT.l(1), name, view, 640, 480);
    }

    XSession x;
};

TEST_F(WholeGame, LosingEntersANameThatIsStillThereAfterARestart) {
    std::string game = make_game_copy("e2e_lose");
    test_write_file(game + "/config.ini", normal_config());
    write_low_table(game, 0, DIFFICULTY_NORMAL);
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_title(x, AT, "lose_title", &shot)) << "no title screen";
    play_pack(0);
    Shot board;
    ASSERT_TRUE(wait_for_board("lose_board", &board)) << "no board";
    const Area pause_panel = panel_area(12, 4), over_panel = panel_area(9, 4);
    const Area left_end{pause_panel.x, pause_panel.y, over_panel.x - pause_panel.x, pause_panel.h};

    // Each ball is launched and the bat pushed to the side, until the game is over.
    bool game_over_seen = false, entry = false;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int side = 0;
    while (!entry && std::chrono::steady_clock::now() < limit && x.game_running()) {
        x.key("space");
        for (int i = 0; i < 8; i++) {
            x.xdotool(std::string("mousemove ") + (side ? "620" : "20") + " 400");
            pause_ms(60);
            x.xdotool("mousemove 320 400");
            pause_ms(60);
        }
        side ^= 1;
        for (int i = 0; i < 6 && !entry; i++) {
            pause_ms(250);
            if (!x.screenshot("lose_waiting", &shot)) {
                continue;
            }
            if (!game_over_seen && changed(shot, board, over_panel) > 0.6 && changed(shot, board, left_end) < 0.3) {
                game_over_seen = true;
                x.screenshot("game_over_640", &shot);
            }
            entry = entry_page(shot);
        }
    }
    ASSERT_TRUE(entry) << "no name entry after the game";
    EXPECT_TRUE(game_over_seen) << "no Game Over panel before the entry";
    // The Space that launched the last ball may have been held while the page came up, and then
    // it is typed into the name, as it would be for a player: rub out whatever the field holds.
    for (int i = 0; i < HIGHSCORE_NAME_MAX; i++) {
        x.xdotool("key --delay 50 BackSpace");
    }
    x.xdotool("type --delay 150 'mo-ri n!'");
    wait_until_still(x, "name_entry_640", &shot, 640, 480, [](const Shot &) { return true; });
    x.key("Return");
    ASSERT_TRUE(wait_for_title(x, AT, "lose_title_again", &shot)) << "no title after the entry";

    std::vector<HighscoreEntry> table = table_of(game, 0, DIFFICULTY_NORMAL);
    int place = -1;
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        if (std::string(table[i].name) == "MORI N") {
            place = i;
        }
    }
    ASSERT_GE(place, 0) << "the name is not in the table";
    EXPECT_GT(table[place].score, 10u);
    for (int i = 0; i < NUM_HIGHSCORES - 1; i++) {
        EXPECT_GE(table[i].score, table[i + 1].score) << i;
    }

    // The score view lists it, at its place, in capitals.
    Shot view;
    ASSERT_TRUE(open_score_view(0, "score_view_640", &view)) << "no score view";
    const int row_y = AT.l(29) + place * AT.l(2) + 1;
    EXPECT_GT(view.count(AT.k(17), row_y, AT.k(12), AT.l(2), white), 30);
    EXPECT_EQ(x.close_until_ended(20), 0);

    // After a restart the entry is still there.
    ASSERT_TRUE(x.start_game(game));
    ASSERT_TRUE(wait_for_title(x, AT, "lose_title_restart", &shot));
    EXPECT_EQ(std::string(table_of(game, 0, DIFFICULTY_NORMAL)[place].name), "MORI N");
    Shot again;
    ASSERT_TRUE(open_score_view(0, "score_view_restart_640", &again)) << "no score view after the restart";
    EXPECT_EQ(again.count(0, AT.l(29), 640, AT.l(20), white), view.count(0, AT.l(29), 640, AT.l(20), white));
    EXPECT_EQ(x.close_until_ended(20), 0);
}

TEST_F(WholeGame, PauseHoldsTheBallAndEscapeEndsTheGameWithoutAnEntry) {
    std::string game = make_game_copy("e2e_pause");
    test_write_file(game + "/config.ini", normal_config());
    write_low_table(game, 0, DIFFICULTY_NORMAL);
    const std::string scores = test_read_file(game + "/boardpacks/pack0/scores1.lst");
    ASSERT_TRUE(x.start_game(game));
    Shot shot, still, board;
    ASSERT_TRUE(wait_for_title(x, AT, "pause_title", &shot));
    play_pack(0);
    ASSERT_TRUE(wait_for_board("pause_board", &board));
    x.key("space");
    pause_ms(700);

    // The panels are told from the board by how much of their place changes.
    const Area pause_panel = panel_area(12, 4), over_panel = panel_area(9, 4);
    x.key("p");
    auto paused = [&](const Shot &s) { return changed(s, board, pause_panel) > 0.6; };
    ASSERT_TRUE(wait_for_screen(x, "paused_640", &shot, paused)) << "no pause panel";
    ASSERT_TRUE(wait_until_still(x, "paused_640", &shot, 640, 480, paused)) << "the panel never settled";
    // Nothing may move for as long as the pause lasts.
    pause_ms(800);
    ASSERT_TRUE(x.screenshot("paused_later_640", &still));
    EXPECT_EQ(changed(shot, still, Area{0, 20, 640, 440}), 0.0) << "something moved while paused";

    // Any key resumes, however short its press (xdotool's key and click press and release at
    // once): the panel goes and the board is back under it.
    x.xdotool("key --delay 0 a");
    auto resumed = [&](const Shot &s) { return changed(s, board, pause_panel) < 0.15; };
    EXPECT_TRUE(wait_for_screen(x, "resumed_640", &shot, resumed)) << "the pause did not end";
    x.key("p");
    // Presses made while the panel is being wiped in are not for it: the panel waits for the
    // next one, so the click comes once the panel stands still.
    ASSERT_TRUE(wait_until_still(x, "paused_for_click_640", &shot, 640, 480, paused));
    x.xdotool("click 1");
    EXPECT_TRUE(wait_for_screen(x, "resumed_by_click_640", &shot, resumed)) << "a click did not end the pause";

    // P, then Escape: Game Over, and the title with no name entry.
    x.key("p");
    ASSERT_TRUE(wait_until_still(x, "paused_again_640", &shot, 640, 480, paused));
    x.xdotool("key --delay 0 Escape");
    // The game-over panel is narrower: the pause panel's ends show the board again.
    const Area left_end{pause_panel.x, pause_panel.y, over_panel.x - pause_panel.x, pause_panel.h};
    auto over = [&](const Shot &s) {
        return changed(s, board, over_panel) > 0.6 && changed(s, board, left_end) < 0.2;
    };
    EXPECT_TRUE(wait_for_screen(x, "escape_game_over_640", &shot, over, 10));
    bool entry = false;
    auto title = [&](const Shot &s) {
        entry = entry || entry_page(s);
        return AT.lettering(s) > 160;
    };
    EXPECT_TRUE(wait_for_screen(x, "escape_title_640", &shot, title, 30)) << "no title after Escape";
    EXPECT_FALSE(entry);
    EXPECT_EQ(test_read_file(game + "/boardpacks/pack0/scores1.lst"), scores);
    EXPECT_EQ(x.close_until_ended(20), 0);
}

TEST_F(WholeGame, SwitchingAwayPausesAndComingBackRestoresTheBars) {
    std::string game = make_game_copy("e2e_focus");
    test_write_file(game + "/config.ini", normal_config());
    ASSERT_TRUE(x.start_game(game));
    Shot shot, away, back, board;
    ASSERT_TRUE(wait_for_title(x, AT, "focus_title", &shot));
    play_pack(0);
    ASSERT_TRUE(wait_for_board("focus_board", &board));
    const Area pause_panel = panel_area(12, 4);
    x.key("space");
    pause_ms(1500);
    // Another window takes the focus.
    pid_t other = fork();
    if (other == 0) {
        setenv("DISPLAY", x.display().c_str(), 1);
        execlp("xlogo", "xlogo", "-geometry", "100x100+1100+800", (char *)nullptr);
        _exit(127);
    }
    x.xdotool("search --sync --class xlogo windowfocus --sync");
    auto paused = [&](const Shot &s) { return changed(s, board, pause_panel) > 0.6; };
    EXPECT_TRUE(wait_until_still(x, "focus_away_640", &away, 640, 480, paused)) << "play went on while away";
    x.xdotool("search --sync --name Pellavine windowfocus --sync");
    ASSERT_TRUE(wait_until_still(x, "focus_back_640", &back, 640, 480, paused)) << "no settled screen after coming back";
    kill(other, SIGTERM);
    waitpid(other, nullptr, 0);
    // Back: the board, the panel and both status bars exactly as they were.
    int changes = 0;
    for (int y = 0; y < 480; y++) {
        for (int px = 0; px < 640; px++) {
            changes += away.pixel(px, y) != back.pixel(px, y);
        }
    }
    EXPECT_EQ(changes, 0) << "switching back changed the screen";
    EXPECT_TRUE(paused(back));
    x.key("a");
    auto resumed = [&](const Shot &s) { return changed(s, board, pause_panel) < 0.15; };
    EXPECT_TRUE(wait_for_screen(x, "focus_resumed_640", &shot, resumed));
    EXPECT_EQ(x.close_until_ended(20), 0);
}

} // namespace

namespace {

// The developer build of the game, whose numeric-keypad + finishes the board.
class DeveloperGame : public WholeGame {
  protected:

    // Finishes the board and waits until board `next` is in play: its start is logged after its
    // reveal and any save-point panel, just before the board loop reads the keys again.
    void finish_board(const std::string &game, int next) {
        x.key("KP_Add");
        ASSERT_TRUE(wait_for_log(x, game, "Board " + std::to_string(next) + " starts at", 40))
            << "board " << next << " did not start";
    }
};

// Pixels of the save-point panel's place that differ between two looks.
int panel_changes(const Shot &a, const Shot &b) {
    int n = 0;
    for (int y = 150; y < 330; y++) {
        for (int px = 90; px < 550; px++) {
            n += a.pixel(px, y) != b.pixel(px, y);
        }
    }
    return n;
}

// "Well Done!" in yellow, then "AUTOMATIC SAVE POINT" and "REACHED!" in white on their rows
// of the 15 x 9 panel (at 640: x 80, y 150, cells 31 x 20).
bool well_done(const Shot &s) {
    return s.count(235, 168, 170, 30, yellow) > 150 && s.count(170, 249, 300, 18, white) > 200 &&
           s.count(270, 269, 100, 18, white) > 60;
}

TEST_F(DeveloperGame, SavePointAtBoardFiveAndStartingThereLater) {
    std::string game = make_game_copy("e2e_save", PELLAVINE_DEV_GAME_DIR);
    test_write_file(game + "/config.ini", normal_config());
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_title(x, AT, "save_title", &shot));
    play_pack(0);
    ASSERT_TRUE(wait_for_board("save_board1", &shot));
    ASSERT_TRUE(wait_for_log(x, game, "Board 1 starts at", 20));
    for (int board = 1; board < 4; board++) {
        finish_board(game, board + 1);
    }
    // Board 5: looks every few hundred milliseconds while "Well Done!" comes and goes by itself,
    // until board 5 starts with no key pressed; then the settled board. The panel is the look
    // that differs most from it.
    x.key("KP_Add");
    std::vector<Shot> looks;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!log_has(game, "Board 5 starts at") && std::chrono::steady_clock::now() < limit && x.game_running()) {
        pause_ms(250);
        Shot look;
        if (x.screenshot("well_done_look", &look)) {
            looks.push_back(look);
        }
    }
    ASSERT_TRUE(log_has(game, "Board 5 starts at")) << "the panel did not close by itself";
    Shot closed;
    ASSERT_TRUE(wait_until_still(x, "well_done_closed_640", &closed, 640, 480, board_shown));
    size_t most = 0;
    for (size_t i = 0; i < looks.size(); i++) {
        if (panel_changes(looks[i], closed) > panel_changes(looks[most], closed)) {
            most = i;
        }
    }
    ASSERT_FALSE(looks.empty());
    shot = looks[most];
    EXPECT_TRUE(well_done(shot)) << "no Well Done! at board 5";
    EXPECT_GT(panel_changes(shot, closed), 20000) << "no panel, or it stayed";
    EXPECT_TRUE(test_file_exists(game + "/boardpacks/pack0/save1.lst"));
    EXPECT_EQ(x.close_until_ended(20), 0);

    // Again, pack 0: the save-point page lists boards 1 and 5; board 5 starts without the panel.
    ASSERT_TRUE(x.start_game(game));
    ASSERT_TRUE(wait_for_title(x, AT, "save_title_again", &shot));
    play_pack(0);
    auto save_page = [](const Shot &s) { return s.count(AT.k(27), AT.l(20), AT.k(30), AT.l(5), cyan) > 100; };
    ASSERT_TRUE(wait_until_still(x, "save_page_640", &shot, 640, 480, save_page)) << "no save-point page";
    for (int row = 0; row < 3; row++) {
        const int y = AT.l(29) + row * AT.l(2.5) + 1;
        EXPECT_EQ(shot.count(AT.k(16), y, AT.k(52), AT.l(1.5), white) > 50, row < 2) << "row " << row;
    }
    x.click_at(AT.k(40), AT.l(29) + AT.l(2.5) + AT.l(1));
    ASSERT_TRUE(wait_for_board("save_board5", &shot));
    // The ball waits on the bat and nothing moves: a panel at the board's start (shown before
    // its start is logged) would be gone from the settled look after it.
    ASSERT_TRUE(wait_for_log(x, game, "Board 5 starts at", 20));
    Shot later;
    ASSERT_TRUE(wait_until_still(x, "save_board5_later", &later, 640, 480, board_shown));
    EXPECT_EQ(panel_changes(shot, later), 0) << "a panel was shown at board 5";
    EXPECT_EQ(x.close_until_ended(20), 0);
}

TEST_F(DeveloperGame, TheLastBoardsEndShowsTheCompletedScreenThenTheEntry) {
    std::string game = make_game_copy("e2e_done", PELLAVINE_DEV_GAME_DIR);
    test_write_file(game + "/config.ini", normal_config());
    write_low_table(game, 0, DIFFICULTY_NORMAL);
    ASSERT_TRUE(x.start_game(game));
    Shot shot;
    ASSERT_TRUE(wait_for_title(x, AT, "done_title", &shot));
    play_pack(0);
    ASSERT_TRUE(wait_for_board("done_board1", &shot));
    ASSERT_TRUE(wait_for_log(x, game, "Board 1 starts at", 20));
    // A ball in play scores before the boards are finished.
    x.key("space");
    pause_ms(2500);
    // The save points at boards 5, 10, 15 and 20 close by themselves.
    for (int board = 1; board < 25; board++) {
        finish_board(game, board + 1);
    }
    size_t heard = x.captured().size();
    x.key("KP_Add");
    // "You have completed pack" in white on the completed picture, not on the last board.
    auto completed = [](const Shot &s) {
        return s.count(AT.k(10), AT.l(28), AT.k(50), AT.l(5), white) > 300 && !board_shown(s);
    };
    ASSERT_TRUE(wait_for_screen(x, "completed_640", &shot, completed, 20)) << "no completed screen";
    auto named = [](const Shot &s) { return s.count(0, AT.l(36), 640, AT.l(2), yellow) > 100; };
    EXPECT_TRUE(wait_for_screen(x, "completed_640", &shot, named, 10)) << "no pack name";
    std::string played = wait_for_sound(x, heard, 48000 * 4 * 2);
    EXPECT_GT(XSession::peak(played, heard), 2000) << "no applause";
    // Six seconds later, the name entry.
    auto entry = [](const Shot &s) { return entry_page(s); };
    EXPECT_TRUE(wait_for_screen(x, "completed_entry_640", &shot, entry, 15)) << "no name entry";
    x.xdotool("type --delay 150 'winner'");
    x.key("Return");
    ASSERT_TRUE(wait_for_title(x, AT, "done_title_again", &shot));
    EXPECT_EQ(std::string(table_of(game, 0, DIFFICULTY_NORMAL)[0].name), "WINNER");
    EXPECT_EQ(x.close_until_ended(20), 0);
}

} // namespace
