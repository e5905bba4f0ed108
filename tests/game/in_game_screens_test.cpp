// The in-game screens over a board: pause and resume without a tick lost or gained, Escape to
// the game-over panel, the last bat to the name entry, and the save-point step at board starts.
#include <allegro.h>

#include "audio/sound.h"
#include "frame/dirty.h"
#include "frame/fixed.h"
#include "frame/timer.h"
#include "frontend/highscores.h"
#include "frontend/save_points.h"
#include "frontend/widgets.h"
#include "saf/saf.h"
#include "game/in_game_screens.h"
#include "tests/frontend/menu_fixture.h"
#include "tests/frontend/pack_files_fixture.h"
#include "tests/play/play_fixture.h"

namespace {

using namespace pack_files_fixture;

int64_t fake_now = 0;
int64_t fake_clock() {
    fake_now += timer_freq / 480;
    return fake_now;
}

class ScreensTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        timer_init();
        fake_now = 0;
        timer_set_clock(fake_clock);
        screen_image = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        background_bitmap = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        clean_copy = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        shown = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        create_saf_buffer(screen_image);
        // A board of stripes and speckles, so that a panel that leaves anything behind shows.
        for (int y = 0; y < IMAGE_H; y++) {
            for (int x = 0; x < IMAGE_W; x++) {
                putpixel(screen_image, x, y, ((x * 7) ^ (y * 13)) & 0xFFFFFF);
            }
        }
        blit(screen_image, background_bitmap, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        blit(screen_image, clean_copy, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        blit(screen_image, shown, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        board_before = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        blit(screen_image, board_before, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        menu_screen_override = shown;
        frame_target = shown;
        menu_fixture::install_test_fonts(640);
        pointer = menu_fixture::make_picture(12, 16, 0xFF00FF);
        menu_cursor_set_image(pointer);
        progress.pack_number = 0;
        progress.board_number = 1;
        progress.pack_num_boards = 20;
        saved_points = 0;
        skip_save_screen = 0;
        wait_steps = 0;
        panel_seen = 0;
        hook = this;
    }

    void TearDown() override {
        screen_wait_hook = nullptr;
        menu_poll_hook = nullptr;
        menu_screen_override = nullptr;
        frame_target = nullptr;
        timer_set_sleeper(nullptr);
        timer_set_clock(nullptr);
        for (BITMAP *b : {screen_image, background_bitmap, clean_copy, shown, board_before, pointer}) {
            destroy_bitmap(b);
        }
        screen_image = background_bitmap = clean_copy = nullptr;
        menu_cursor.image = nullptr;
        hook = nullptr;
        PlayTest::TearDown();
    }

  public:
    // Pixels of the panel of w x h cells on the screen that differ from the board before it.
    int panel_pixels_shown(int cells_w, int cells_h) {
        PanelRect r = panel_rect(cells_w, cells_h);
        return menu_fixture::differing(shown, board_before, r.x, r.y, r.w, r.h);
    }
    // The board's rows of the screen and of screen_image, against the board before the panel.
    int board_changes() {
        const int top = playfield_top + 1, h = playing_h - 2 * playfield_top - 2;
        return menu_fixture::differing(shown, board_before, 0, top, screen_w, h) +
               menu_fixture::differing(screen_image, board_before, 0, 0, IMAGE_W, IMAGE_H);
    }

    BITMAP *shown = nullptr;
    BITMAP *board_before = nullptr;
    BITMAP *pointer = nullptr;
    int wait_steps = 0;
    int panel_seen = 0;
    static ScreensTest *hook;
};
ScreensTest *ScreensTest::hook = nullptr;

// The player holds P, lets go, then presses `resume_key` a while later.
int resume_key = KEY_A;
void pause_player() {
    ScreensTest *t = ScreensTest::hook;
    t->wait_steps++;
    if (script().keys[KEY_P]) {
        script().keys[KEY_P] = 0; // step 1: waiting for P to be let go
        return;
    }
    if (script().keys[resume_key]) {
        script().keys[resume_key] = 0; // step 4: waiting for the key to be let go
        return;
    }
    // Waiting for a key, the panel up: ten seconds go by, then the key.
    t->panel_seen = t->panel_pixels_shown(12, 4);
    fake_now += 10 * timer_freq;
    script().keys[resume_key] = 1;
}

TEST_F(ScreensTest, PauseThenAKeyResumesWithNoTickLostOrGained) {
    board_loop_setup();
    const int b = ball_at(300, 300, 0x20000, -0x20000);
    // One pass with play running, so that the ball moves and is drawn.
    while (play.balls[b].y == int_to_fix(300)) {
        board_loop_pass();
    }
    blit(screen_image, board_before, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    blit(screen_image, shown, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    const int32_t x = play.balls[b].x, y = play.balls[b].y;
    resume_key = KEY_A;
    screen_wait_hook = pause_player;
    script().keys[KEY_P] = 1;
    board_loop_pass();
    EXPECT_GT(panel_seen, 1000) << "the pause panel was not on the screen";
    // Ten seconds in the pause: the ball stands where it was, and the pass after the pause
    // runs no burst of ticks.
    EXPECT_EQ(play.balls[b].x, x);
    EXPECT_EQ(play.balls[b].y, y);
    EXPECT_EQ(board_changes(), 0) << "the panel left pixels behind";
    EXPECT_EQ(progress.game_state, GAME_PLAYING);
    EXPECT_EQ(progress.leave_board_loop, 0);
    int ticks = 0;
    while (play.balls[b].y == y && ticks < 10) {
        board_loop_pass();
        ticks++;
    }
    EXPECT_EQ(play.balls[b].y, y - int_to_fix(2)) << "one tick moves the ball by one step";
}

TEST_F(ScreensTest, EscapeInThePauseEndsTheGameWithoutANameEntry) {
    GameFolder folder;
    progress.score = 5000;
    ball_at(300, 300, 0x20000, -0x20000);
    resume_key = KEY_ESC;
    screen_wait_hook = pause_player;
    script().keys[KEY_P] = 1;
    board_loop_setup();
    board_loop_pass();
    EXPECT_EQ(progress.leave_board_loop, 1);
    EXPECT_EQ(progress.game_state, GAME_TITLE);
    EXPECT_EQ(sounds_of(sound_bat_fall), 1);
    // The game-over panel stays up for the title to draw over; no score was kept.
    EXPECT_GT(panel_pixels_shown(9, 4), 1000);
    EXPECT_FALSE(test_file_exists(folder.path("boardpacks/pack0/scores1.lst")));
    script().keys[KEY_ESC] = 0;
    EXPECT_FALSE(board_loop_pass());
}

// Types "ab!" once the entry is up, then Enter, then lets go.
void type_a_name() {
    ScreensTest *t = ScreensTest::hook;
    t->wait_steps++;
    if (t->wait_steps == 1) {
        const char *typed = "ab!";
        for (int i = 0; typed[i]; i++) {
            script().typed[i] = typed[i];
            script().typed_count = i + 1;
        }
    }
    script().keys[KEY_ENTER] = t->wait_steps == 2;
}

TEST_F(ScreensTest, TheLastBatGivesTheGameOverPanelThenTheNameEntry) {
    GameFolder folder;
    progress.score = 5000;
    progress.spare_bats = 0;
    menu_poll_hook = type_a_name;
    lose_life();
    EXPECT_EQ(sounds_of(sound_bat_fall), 1);
    EXPECT_GE(wait_steps, 3); // the entry waited for the name and Enter
    EXPECT_EQ(progress.leave_board_loop, 1);
    EXPECT_EQ(progress.game_state, GAME_TITLE);
    read_highscores(0);
    EXPECT_STREQ(highscores[0].name, "AB");
    EXPECT_EQ(highscores[0].score, 5000u);
}

// The player types one letter a frame, A in the first; between frames, while the entry sleeps,
// `entry_act` does what the player does after frame n. The name kept shows the frame that finished
// the entry: that frame's own letter is not read.
void (*entry_act)(int n) = nullptr;
void type_a_letter_a_frame() {
    ScreensTest *t = ScreensTest::hook;
    t->wait_steps++;
    const int n = t->wait_steps;
    if (n <= 11) {
        script().typed[script().typed_count++] = 'a' + n - 1;
    }
}

void act_between_frames(int64_t moment) {
    if (moment > fake_now) {
        fake_now = moment;
    }
    const int n = ScreensTest::hook->wait_steps;
    entry_act(n);
    script().keys[KEY_ESC] = n == 30; // a player who gives up
}

TEST_F(ScreensTest, TheNameEntryEndsAtATapOfEnterOrEscapeButNotAtOneHeldBefore) {
    struct Case {
        const char *what;
        void (*hold)(); // held from the screen before
        void (*act)(int n);
        const char *name;
    } cases[] = {
        {"Enter tapped after frame 3", [] {}, [](int n) { script().keys_pressed[KEY_ENTER] = n == 3; }, "ABC"},
        {"Escape tapped after frame 2", [] {}, [](int n) { script().keys_pressed[KEY_ESC] = n == 2; }, "AB"},
        {"Enter held from before, let go after frame 2, pressed after frame 5",
         [] { script().keys[KEY_ENTER] = 1; }, [](int n) { script().keys[KEY_ENTER] = n < 3 || n == 5; }, "ABCDE"},
        {"Escape held from before, let go after frame 1, tapped after frame 4", [] { script().keys[KEY_ESC] = 1; },
         [](int n) {
             if (n == 1) {
                 script().keys[KEY_ESC] = 0;
             }
             script().keys_pressed[KEY_ESC] = n == 4;
         },
         "ABCD"},
    };
    menu_poll_hook = type_a_letter_a_frame;
    timer_set_sleeper(act_between_frames);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        memset(&script(), 0, sizeof(ScriptedInput));
        progress.score = 5000;
        progress.pack_number = 0;
        wait_steps = 0;
        entry_act = c.act;
        c.hold();
        enter_highscore();
        read_highscores(0);
        EXPECT_STREQ(highscores[0].name, c.name);
        EXPECT_EQ(highscores[0].score, 5000u);
    }
}

void count_save_panel() {
    ScreensTest *t = ScreensTest::hook;
    if (t->wait_steps++ == 0) {
        t->panel_seen = t->panel_pixels_shown(15, 9);
    }
    fake_now += timer_freq / 10; // no key: the panel goes by itself
}

int saved_count(const GameFolder &folder) {
    std::string file = test_read_file(folder.path("boardpacks/pack0/save1.lst"));
    if (file.empty()) {
        return -1;
    }
    int count = -1;
    save_points_decode(reinterpret_cast<const uint8_t *>(file.data()), file.size(), 0, DIFFICULTY_NORMAL, &count);
    return count;
}

TEST_F(ScreensTest, SavePointsOfATwentyBoardPack) {
    GameFolder folder;
    screen_wait_hook = count_save_panel;
    progress.pack_num_boards = 20;
    saved_points = 0; // as read when the game began at board 1
    skip_save_screen = 1;
    for (int board = 1; board <= 20; board++) {
        SCOPED_TRACE(board);
        progress.board_number = board;
        wait_steps = 0;
        panel_seen = 0;
        board_loop_setup();
        EXPECT_EQ(skip_save_screen, 0);
        const bool save_point = board % 5 == 0 && board != 20;
        EXPECT_EQ(saved_count(folder), board < 5 ? -1 : board < 20 ? board / 5 : 3);
        // The first board of the game shows nothing; later save points show the panel, which
        // closes by itself after 500 ticks and leaves the board as it was.
        const bool panel = save_point && board != 1;
        EXPECT_EQ(panel_seen > 1000, panel);
        if (panel) {
            EXPECT_GE(wait_steps, 20);
            EXPECT_LE(wait_steps, 24);
        }
        EXPECT_EQ(board_changes(), 0);
    }
}

void tap_space_at_once() {
    ScreensTest::hook->wait_steps++;
    script().keys_pressed[KEY_SPACE] = 1;
}

TEST_F(ScreensTest, SavePointStepAtTheStartOfABoard) {
    struct Case {
        const char *what;
        int boards, board, saved, skip;
        int count; // in the file afterwards, -1 none
        bool panel;
    } cases[] = {
        {"board 5 the first time", 20, 5, 0, 0, 1, true},
        {"a pack of exactly 10 boards at board 10", 10, 10, 1, 0, -1, false},
        {"started at board 15 from save point 3", 20, 15, 3, 1, -1, false},
        {"board 20 of 25 in that game", 25, 20, 3, 0, 4, true},
        {"started at board 10 from save point 3", 25, 10, 3, 1, -1, false},
        {"board 15 reached again with 3 saved", 25, 15, 3, 0, -1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder folder;
        screen_wait_hook = count_save_panel;
        progress.pack_num_boards = c.boards;
        progress.board_number = c.board;
        saved_points = c.saved;
        skip_save_screen = c.skip;
        wait_steps = 0;
        panel_seen = 0;
        board_loop_setup();
        EXPECT_EQ(saved_count(folder), c.count);
        EXPECT_EQ(panel_seen > 1000, c.panel);
        EXPECT_EQ(board_changes(), 0);
        // A key pressed once the panel is up closes it at the next look.
        if (c.panel) {
            wait_steps = 0;
            screen_wait_hook = tap_space_at_once;
            board_loop_setup();
            EXPECT_EQ(wait_steps, 1);
        }
    }
}

// What the player does while a panel waits: `hold` sets what is already held from play when it
// opens, `act` what happens at the n-th wait step (from 1); the look after step n sees it.
struct PanelPlay {
    const char *what;
    void (*hold)();
    void (*act)(int n);
    int ends_after; // the wait steps taken when the panel goes
    int escape;     // the pause's Escape: the game ends
};

const PanelPlay panel_plays[] = {
    {"a key tapped between two looks", [] {}, [](int n) { script().keys_pressed[KEY_A] = n == 3; }, 3, 0},
    {"a click between two looks", [] {}, [](int n) { script().mouse_pressed = n == 3; }, 3, 0},
    {"Escape tapped between two looks", [] {}, [](int n) { script().keys_pressed[KEY_ESC] = n == 2; }, 2, 1},
    {"an arrow held from play, let go at 4 and pressed at 6", [] { script().keys[KEY_LEFT] = 1; },
     [](int n) { script().keys[KEY_LEFT] = n < 4 || n >= 6; }, 6, 0},
    {"an arrow held from play, let go and pressed again between two looks",
     [] { script().keys[KEY_LEFT] = 1; }, [](int n) { script().keys_pressed[KEY_LEFT] = n == 4; }, 4, 0},
    {"the fire button held from play, let go at 4 and pressed at 6", [] { script().mouse_b = 1; },
     [](int n) { script().mouse_b = n < 4 || n >= 6; }, 6, 0},
    {"the joystick button held from play, let go at 3 and pressed at 5", [] { script().joy_button = 1; },
     [](int n) { script().joy_button = n < 3 || n >= 5; }, 5, 0},
};

const PanelPlay *panel_play = nullptr;
int64_t first_step_at = 0, last_step_at = 0;
void play_on_panel() {
    ScreensTest *t = ScreensTest::hook;
    if (script().keys[KEY_P]) {
        script().keys[KEY_P] = 0; // the pause waits for P to be let go first
        return;
    }
    t->wait_steps++;
    if (t->wait_steps == 1) {
        first_step_at = fake_now;
    }
    last_step_at = fake_now;
    panel_play->act(t->wait_steps);
    // A player who gives up: the test ends instead of waiting for ever.
    if (t->wait_steps >= 1000) {
        script().keys[KEY_Q] = 1;
    }
    fake_now += timer_freq / 240;
}

TEST_F(ScreensTest, ThePausePlaysOnAtTheFirstNewPressHoweverShort) {
    for (const PanelPlay &play : panel_plays) {
        SCOPED_TRACE(play.what);
        GameFolder folder;
        memset(&script(), 0, sizeof(ScriptedInput));
        ball_at(300, 300, 0x20000, -0x20000);
        board_loop_setup();
        progress.game_state = GAME_PLAYING;
        progress.leave_board_loop = 0;
        panel_play = &play;
        screen_wait_hook = play_on_panel;
        wait_steps = 0;
        play.hold();
        script().keys[KEY_P] = 1;
        board_loop_pass();
        EXPECT_EQ(wait_steps, play.ends_after);
        EXPECT_EQ(progress.leave_board_loop, play.escape);
        EXPECT_EQ(progress.game_state, play.escape ? GAME_TITLE : GAME_PLAYING);
    }
}

TEST_F(ScreensTest, TheSavePointPanelClosesAtTheFirstNewPressHoweverShort) {
    for (const PanelPlay &play : panel_plays) {
        SCOPED_TRACE(play.what);
        GameFolder folder;
        memset(&script(), 0, sizeof(ScriptedInput));
        progress.board_number = 10;
        saved_points = 2;
        skip_save_screen = 0;
        panel_play = &play;
        screen_wait_hook = play_on_panel;
        wait_steps = 0;
        play.hold();
        board_loop_setup();
        EXPECT_EQ(wait_steps, play.ends_after);
    }
    // A key and the fire button held all along: the panel stays its 500 ticks, about 2.1 s.
    const PanelPlay held = {"held", [] { script().keys[KEY_SPACE] = script().mouse_b = 1; }, [](int) {}, 0, 0};
    panel_play = &held;
    wait_steps = 0;
    held.hold();
    board_loop_setup();
    EXPECT_GE(last_step_at - first_step_at, 495 * timer_freq / 240);
    EXPECT_LT(last_step_at - first_step_at, 505 * timer_freq / 240);
}

} // namespace
