// Replays of whole boards in simulated time: a fixed seed and the game's autopilot (the bat goes
// where the ball it reaches first comes down and aims with its zones) play board 1 of pack 0, and
// every board of both default packs, logic tick after logic tick without waiting, with a frame
// every fourth.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/music.h"
#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "frame/fixed.h"
#include "frame/timer.h"
#include "game/autopilot.h"
#include "game/board_loop.h"
#include "game/in_game_screens.h"
#include "game/main_cycle.h"
#include "game/replay.h"
#include "frontend/fonts.h"
#include "frontend/status_bar.h"
#include "frontend/save_points.h"
#include "platform/platform.h"
#include "play/play.h"
#include "tests/support/test_support.h"

#include <cstdio>
#include <vector>

namespace {

constexpr uint32_t SEED = 20261218;
// Frames are drawn after every fourth tick, as a machine drawing 60 frames a second would; the
// soak draws every eighth to stay quick.
constexpr int TICKS_PER_FRAME = 4;
constexpr int SOAK_TICKS_PER_FRAME = 8;
// Ten minutes of play per board. The autopilot clears every default board within about seven and
// a half (pack 1, boards 6 and 7, the slowest); a board that needs longer has bricks the ball
// cannot reach from any of the bat's twelve angles, which is what the soak is there to find. Nor
// can play stall: ten thousand ticks without a brick hit or a bat bounce turn every brick Normal,
// and with one brick left the rain of 19 drops comes every 5000 ticks and reaches any cell.
constexpr int BOARD_TICK_LIMIT = 240 * 60 * 10;

bool file_there(const char *path) {
    char resolved[1024];
    return platform_resolve_path(path, resolved, sizeof(resolved)) && access(resolved, R_OK) == 0;
}

ScriptedInput &input() {
    static ScriptedInput s;
    return s;
}

void make_plain_bat() {
    BatShape &s = bat_shapes[0];
    play.bat.width = s.normal_width = s.source_width = 64;
    s.height = 12;
    s.edge = 4;
    s.cap_width = 15;
    s.light_width = 12;
    s.picture = rm_create_bitmap_ex(32, BAT_PICTURE_W, 2 * s.height);
    s.source = rm_create_bitmap_ex(32, play.bat.width, 2 * s.height);
    clear_to_color(s.picture, 0xFF00FF);
    rectfill(s.picture, 0, 0, play.bat.width - 1, s.height - 1, 0x30A0E0);
    blit(s.picture, s.source, 0, 0, 0, 0, play.bat.width, 2 * s.height);
    bat_save_under = rm_create_bitmap_ex(32, BAT_PICTURE_W, 2 * s.height);
}

// The game folder's pictures, as start-up loads them, once per test program.
void load_artwork() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ASSERT_EQ(chdir(PELLAVINE_GAME_DIR), 0);
    test_init_allegro_memory();
    build_option_table();
    ASSERT_EQ(board_offscreen_open(1), 1);
    if (file_there("gfx/left_border.safi")) {
        setup_boards();
    } else {
        board_set_geometry(screen_w, playing_h);
        fill_brick_must_clear();
    }
    load_explosion_graphics();
    setup_bullets();
    setup_particles();
    load_colour_ramps();
    if (file_there("gfx/brick_icons_1.bmp")) {
        load_brick_icons();
    }
    load_ball_graphics();
    // The status bar and the powerups as start-up makes them; the bar copies nothing while no
    // screen stands in for it.
    new_game_progress();
    new_game_status();
    if (file_there("gfx/status.safi")) {
        status_create();
    }
    load_powerup_graphics();
    if (file_there("gfx/bat2.safi") && file_there("gfx/bat_1.safi")) {
        load_bat_graphics();
    } else {
        make_plain_bat();
    }
    if (file_there("Gfx/Fonts/font_0.bmp")) {
        load_fonts();
    }
    scan_board_packs();
    std::memset(&input(), 0, sizeof(ScriptedInput));
    input_use_scripted(&input());
}

// A board of our own for when the default packs are not in the game folder: a bit of every rule.
void lay_fixture_board() {
    clear_brick_grid(play.grid);
    for (int c = 0; c < NUM_BRICKS_X; c++) {
        brick_cell(c, 3).type = BRICK_NORMAL;
        brick_cell(c, 4).type = c % 3 == 0 ? BRICK_HARD : BRICK_NORMAL;
        brick_cell(c, 6).type = c % 4 == 1 ? BRICK_DHARD : BRICK_BACK;
    }
    brick_cell(2, 5).type = BRICK_EXPL;
    brick_cell(3, 5).type = BRICK_EXPL;
    brick_cell(9, 5).type = BRICK_INDEST;
    brick_cell(12, 5).type = BRICK_XFIRE;
    brick_cell(15, 5).type = BRICK_SILVER_OFF;
    brick_cell(16, 5).type = BRICK_SILVER_OFF;
    brick_cell(6, 8).type = BRICK_4BALL;
    brick_cell(13, 8).type = BRICK_INV;
    brick_cell(0, 8).type = BRICK_RIGHT;
    brick_cell(1, 9).type = BRICK_KEY;
    brick_cell(17, 9).type = BRICK_LOCK;
}

// The game's own autopilot steers, as in the title's demo.
void autopilot() {
    autopilot_steer(&input());
}

struct BoardResult {
    int ticks = 0;
    int32_t score = 0;
    int32_t bricks_left = -1;
    int32_t lives_lost = 0;
    bool cleared = false;
    int resources = 0;
};

// Plays the board that start_board (or the fixture) has set up, to its end.
// Called after every tick (and its frame, if one was drawn) when set.
void (*after_tick)(int tick) = nullptr;

BoardResult play_board(bool fixture, uint32_t seed, int ticks_per_frame) {
    if (fixture) {
        progress.game_state = GAME_PLAYING;
        reset_bat();
        reset_brick_effects();
        clear_explosion_animations();
        reset_balls();
        reset_powerups();
        lay_fixture_board();
        forget_drawn_sprites();
        forget_painted_cells();
        play.grid.bricks_left = count_bricks(play.grid);
        clear_to_color(screen_image, 0x102030);
        blit(screen_image, background_bitmap, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        blit(screen_image, clean_copy, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            for (int r = 0; r < NUM_BRICKS_Y; r++) {
                draw_brick(play.grid, c, r, 0);
            }
        }
    } else {
        start_board();
    }
    // The replays keep no save points: nothing is written to the game folder, no panel waits.
    saved_points = 1000;
    skip_save_screen = 1;
    board_loop_setup();
    game_srand(seed);
    autopilot_reset(seed);
    const int32_t spare_at_start = progress.spare_bats;
    BoardResult r;
    while (progress.leave_board_loop == 0 && r.ticks < BOARD_TICK_LIMIT) {
        play.grid.bricks_left = count_bricks(play.grid); // as every pass of the board loop does
        autopilot();
        logic_tick();
        r.ticks++;
        if (r.ticks % ticks_per_frame == 0) {
            draw_frame();
        }
        if (after_tick) {
            after_tick(r.ticks);
        }
    }
    r.cleared = progress.board_complete == 1 && progress.leave_board_loop == 1;
    r.score = progress.score;
    r.bricks_left = count_bricks(play.grid);
    r.lives_lost = spare_at_start - progress.spare_bats;
    board_loop_end();
    clear_balls();
    clear_explosion_animations();
    r.resources = rm_count();
    return r;
}

bool pack_present(int n) {
    return board_packs[n].board_count > 0 && file_there("gfx/left_border.safi");
}

class ReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        load_artwork();
        set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
        set_option_value(OPT_CONTROL_TYPE, 0);
        set_option_value(OPT_CONTROL_SPEED, 4);
        set_option_value(OPT_MUSIC_VOLUME, 5);
        static BITMAP *target = create_bitmap_ex(32, IMAGE_W, IMAGE_H);
        frame_target = target;
    }
    void TearDown() override { frame_target = nullptr; }

    static BoardResult board_one(uint32_t seed) {
        new_game_progress();
        new_game_status();
        const bool fixture = !pack_present(0);
        if (!fixture) {
            start_board_pack(0);
        } else {
            progress.board_number = 1;
            progress.pack_num_boards = 1;
        }
        return play_board(fixture, seed, TICKS_PER_FRAME);
    }
};

TEST_F(ReplayTest, BoardOneIsClearedTheSameWayEveryTime) {
    const BoardResult a = board_one(SEED);
    EXPECT_TRUE(a.cleared) << "after " << a.ticks << " ticks, " << a.bricks_left << " left";
    // Every brick is gone, unless a SKIP BOARD finished the board early.
    EXPECT_GE(a.bricks_left, 0);
    EXPECT_GT(a.score, 0);
    EXPECT_LT(a.ticks, BOARD_TICK_LIMIT);
    EXPECT_EQ(progress.board_number, pack_present(0) ? 2 : -1);

    // The same seed and the same input give the same game, to the tick and the point.
    const BoardResult b = board_one(SEED);
    EXPECT_EQ(b.ticks, a.ticks);
    EXPECT_EQ(b.score, a.score);
    EXPECT_EQ(b.lives_lost, a.lives_lost);
    EXPECT_EQ(b.bricks_left, a.bricks_left);
    EXPECT_EQ(b.resources, a.resources);
    RecordProperty("ticks", a.ticks);
    RecordProperty("score", a.score);
}

// The end of a board as the rules left it: the score and spare bats, every cell of the grid, the
// bat, the balls in play and the falling items, and a running digest of where they all were at
// every tick on the way.
struct EndState {
    int ticks = 0;
    int32_t score = 0;
    int32_t spare_bats = 0;
    int32_t board_number = 0;
    std::vector<int32_t> grid;
    std::vector<int32_t> positions;
    uint64_t path = 0;
};

uint64_t path_digest = 0;

void mix(uint64_t *h, int64_t v) {
    *h = (*h ^ uint64_t(v)) * 1099511628211ull;
}

std::vector<int32_t> positions_now() {
    std::vector<int32_t> v = {play.bat.x, play.bat.y, play.bat.in_play, play.bat.stuck_ball};
    for (const Ball &b : play.balls) {
        if (b.active != 0) {
            v.insert(v.end(), {b.x, b.y, b.dx, b.dy, b.ball_look});
        }
    }
    for (const FallingItem &it : play.falling_items) {
        if (it.type != -1) {
            v.insert(v.end(), {it.type, it.x, it.y, it.dy});
        }
    }
    return v;
}

void digest_tick(int tick) {
    mix(&path_digest, tick);
    mix(&path_digest, progress.score);
    for (int32_t p : positions_now()) {
        mix(&path_digest, p);
    }
}

EndState play_board_to_its_end(uint32_t seed) {
    path_digest = 1469598103934665603ull;
    after_tick = digest_tick;
    const BoardResult r = play_board(false, seed, TICKS_PER_FRAME);
    after_tick = nullptr;
    EndState e;
    e.ticks = r.ticks;
    e.score = progress.score;
    e.spare_bats = progress.spare_bats;
    e.board_number = progress.board_number;
    for (const BrickCell &cell : play.grid.cells) {
        e.grid.insert(e.grid.end(), {cell.type, cell.hit_type, cell.timer});
    }
    e.positions = positions_now();
    e.path = path_digest;
    return e;
}

// Nothing of one board reaches the next but the game's progress: board 2 played after board 1
// ends as board 2 played from a fresh state of play, with the same progress carried in and the
// generator seeded the same at its start.
TEST_F(ReplayTest, ABoardAfterAnotherPlaysAsFromAFreshStart) {
    if (!pack_present(0) || board_packs[0].board_count < 2) {
        GTEST_SKIP() << "pack 0 is not in the game folder";
    }
    new_game_progress();
    new_game_status();
    start_board_pack(0);
    play_board_to_its_end(SEED);
    ASSERT_EQ(progress.board_number, 2);
    // What else a board can end with: the laser's cooldown and a bonus pop-up still running,
    // many ticks without a hit, a star flash.
    play.fire_cooldown = 40;
    play.combo_timer = 150;
    play.ticks_since_hit = 9990;
    play.gold_star_flash = 300;
    const GameProgress carried = progress;
    const EndState after_one = play_board_to_its_end(SEED + 1);

    play = PlayState{};
    progress = carried;
    const EndState alone = play_board_to_its_end(SEED + 1);

    EXPECT_GT(after_one.ticks, 0);
    EXPECT_EQ(alone.ticks, after_one.ticks);
    EXPECT_EQ(alone.score, after_one.score);
    EXPECT_EQ(alone.spare_bats, after_one.spare_bats);
    EXPECT_EQ(alone.board_number, after_one.board_number);
    EXPECT_EQ(alone.grid, after_one.grid);
    EXPECT_EQ(alone.positions, after_one.positions);
    EXPECT_EQ(alone.path, after_one.path) << "the boards went different ways before their ends";
}

// What a player sees of board 1: a picture stands in for the screen and takes both the frames
// and the status bars. Pictures of the moments worth looking at go to build/status-shots/.
struct LookState {
    int top_wrong = -1;   // pixels of the top bar on the screen unlike the composed one
    int icon_pixels = -1; // pixels of the first spare-bat icon's place unlike the empty bar
    int items_seen = 0;
    int letters_seen = 0;
    int crystals_seen = 0;
    int message_seen = 0;
    int shots = 0;
};
LookState look;

void save_look(const char *name) {
    const std::string dir = std::string(PELLAVINE_BUILD_DIR) + "/status-shots";
    mkdir(dir.c_str(), 0755);
    const std::string path = dir + "/" + name + ".bmp";
    BITMAP *part = create_bitmap_ex(32, screen_w, playing_h);
    blit(frame_target, part, 0, 0, 0, 0, screen_w, playing_h);
    save_bitmap(path.c_str(), part, nullptr);
    destroy_bitmap(part);
    look.shots++;
}

void look_after_tick(int tick) {
    if (tick % TICKS_PER_FRAME != 0) {
        return;
    }
    if (tick == TICKS_PER_FRAME) {
        save_look("board1_start");
    }
    if (items_in_air() >= 2 && look.items_seen++ == 0) {
        save_look("board1_items");
        look.top_wrong = 0;
        look.icon_pixels = 0;
        const int icon_x = playfield_right - bat_shapes[0].icon->w - 1;
        for (int y = 0; y <= playfield_top; y++) {
            for (int x = 0; x < screen_w; x++) {
                const int p = getpixel(frame_target, x, y);
                look.top_wrong += p != getpixel(status_work, x, y) ? 1 : 0;
                if (x >= icon_x && x < icon_x + bat_shapes[0].icon->w) {
                    look.icon_pixels += p != getpixel(status_clean, x, y) ? 1 : 0;
                }
            }
        }
    }
    int letters = 0;
    for (int32_t l : progress.extra_letters) {
        letters += l;
    }
    if (letters > 0 && look.letters_seen++ == 0) {
        save_look("board1_letter");
    }
    if (progress.crystal_slots[1] != -1 && look.crystals_seen++ == 0) {
        save_look("board1_crystals");
    }
    if ((play.crystal_bonus_timer > 0 || play.combo_timer > 0) && look.message_seen++ == 0) {
        save_look("board1_message");
    }
}

TEST_F(ReplayTest, BoardOneAsThePlayerSeesItWithItsItemsAndBars) {
    if (!pack_present(0) || !status_work || !item_table[0].picture) {
        GTEST_SKIP() << "the game data is not in the game folder";
    }
    look = LookState{};
    clear_to_color(frame_target, 0);
    status_target = frame_target;
    after_tick = look_after_tick;
    new_game_progress();
    new_game_status();
    start_board_pack(0);
    const BoardResult r = play_board(false, SEED, TICKS_PER_FRAME);
    after_tick = nullptr;
    EXPECT_TRUE(r.cleared);
    EXPECT_GT(look.items_seen, 0) << "no two items were ever in the air";
    EXPECT_EQ(look.top_wrong, 0) << "the top bar on the screen differs from the composed one";
    EXPECT_GT(look.icon_pixels, 20) << "no spare-bat icon on the screen";
    EXPECT_GT(look.shots, 1);
    // Every change of a bar reached the screen, region by region: the bars on the screen are
    // the bars as composed, the top one with the next board's notice.
    const int bar_h = playfield_top + 1;
    int top_wrong = 0;
    int bottom_wrong = 0;
    for (int y = 0; y < bar_h; y++) {
        for (int x = 0; x < screen_w; x++) {
            top_wrong += getpixel(frame_target, x, y) != getpixel(status_work, x, y) ? 1 : 0;
            bottom_wrong +=
                getpixel(frame_target, x, playing_h - playfield_top + y) != getpixel(status_shown, x, y) ? 1
                                                                                                         : 0;
        }
    }
    EXPECT_EQ(top_wrong, 0) << "the top bar on the screen differs from the composed one";
    EXPECT_EQ(bottom_wrong, 0) << "the bottom bar on the screen differs from the composed one";
    status_target = nullptr;
}

TEST_F(ReplayTest, EveryBoardOfBothDefaultPacksCanBeCleared) {
    if (!pack_present(0) || !pack_present(1)) {
        GTEST_SKIP() << "the default packs are not in the game folder";
    }
    for (int pack = 0; pack < 2; pack++) {
        start_board_pack(pack);
        new_game_progress();
        new_game_status();
        progress.spare_bats = 1000; // the autopilot may drop a ball now and then; the board must go on
        int resources = -1;
        const int boards = progress.pack_num_boards;
        for (int n = 1; n <= boards; n++) {
            SCOPED_TRACE(testing::Message() << "pack " << pack << " board " << n);
            progress.board_number = n;
            const BoardResult r = play_board(false, SEED + uint32_t(n), SOAK_TICKS_PER_FRAME);
            EXPECT_TRUE(r.cleared) << r.bricks_left << " bricks left after " << r.ticks << " ticks";
            if (resources != -1) {
                EXPECT_LE(r.resources, resources) << "the resource list grew";
            }
            resources = r.resources;
        }
    }
}


// ---------------------------------------------------------------------------------------------
// Recorded games: the autopilot plays a game of several boards through the game's own board loop
// (its passes, batches, frames and pause screen, on a clock that runs as fast as it is read), the
// recording path keeps every tick's input, and the recording then plays the same game again.

// The clock of the recorded game: every read moves it on by an uneven amount, so that the board
// loop runs batches of one to six ticks as on a busy machine; a sleep moves it to the moment.
int64_t fake_clock = 0;
uint32_t clock_noise = 1;
int64_t read_fake_clock() {
    clock_noise = clock_noise * 1103515245u + 12345u;
    fake_clock += 200000 + int64_t((clock_noise >> 16) % 9000000); // 0.2 to 9.2 ms
    return fake_clock;
}
void sleep_fake_clock(int64_t moment) {
    if (moment > fake_clock) {
        fake_clock = moment;
    }
}

// What the recorded game goes through, tick by tick: the autopilot, except for a stretch of
// board 1 where the bat runs away from the ball (a bat is lost), a pause on board 2 that the
// player ends with a key, and a pause on board 3 that Escape turns into the end of the game.
struct Script {
    int32_t board_ticks = 0;
    int32_t last_board = -1;
    int pause_waits = 0;
    bool escape_pause = false;
    bool saw_powerup = false;
    int32_t spare_bats_low = 1000;
    int pauses = 0;
};
Script script;

void steer_recorded_game(ScriptedInput *in) {
    if (progress.board_number != script.last_board) {
        script.last_board = progress.board_number;
        script.board_ticks = 0;
    }
    script.board_ticks++;
    autopilot_steer(in);
    if (progress.board_number == 1 && script.board_ticks > 3000 && script.spare_bats_low == 1000 && progress.spare_bats == 2) {
        // Away from the ball, to the far wall, button still pressed and released.
        int lowest = -1;
        for (int i = 0; i < MAX_BALLS; i++) {
            if (play.balls[i].active && (lowest == -1 || play.balls[i].y > play.balls[lowest].y)) {
                lowest = i;
            }
        }
        const int ball_x = lowest >= 0 ? fix_to_int(play.balls[lowest].x) : 0;
        in->mickey_x = ball_x > screen_w / 2 ? -40 : 40;
    }
    script.spare_bats_low = progress.spare_bats < 2 ? progress.spare_bats : script.spare_bats_low;
    script.saw_powerup = script.saw_powerup || play.lasers_on || play.fireball_on || play.iceball_on || play.slow_bat_on ||
                         play.sticky_mode == 1 || play.bat.units_target != play.bat.units_now;
    input().keys[KEY_ENTER] = 0;
    if ((progress.board_number == 2 && script.board_ticks == 900) || (progress.board_number == 3 && script.board_ticks == 2500)) {
        input().keys_pressed[KEY_P] = 1;
        script.escape_pause = progress.board_number == 3;
        script.pause_waits = 0;
        script.pauses++;
    }
}

// The pause screen waits for a key: after a few of its waits the script presses one.
void press_in_pause() {
    if (++script.pause_waits == 30) {
        input().keys[script.escape_pause ? KEY_ESC : KEY_ENTER] = 1;
    }
}

struct GameEnd {
    int32_t score;
    int32_t boards;
    std::vector<int8_t> grid;
};

std::vector<int8_t> grid_types() {
    std::vector<int8_t> types;
    for (const BrickCell &cell : play.grid.cells) {
        types.push_back(cell.type);
    }
    return types;
}

// Plays a game from board 1 of pack 0 the way the main cycle does, until it ends.
GameEnd play_recorded_game_here() {
    start_board_pack(0);
    start_new_game();
    replay_game_begins();
    GameEnd end{};
    for (;;) {
        start_board();
        board_loop();
        clear_balls();
        clear_explosion_animations();
        end.boards++;
        if (progress.game_state != GAME_PLAYING || end.boards > 8) {
            break;
        }
    }
    end.score = progress.score;
    end.grid = grid_types();
    return end;
}

std::string write_temp_file(const char *tag, const std::vector<uint8_t> &bytes) {
    const std::string path = test_make_temp_dir(tag) + "/game.pvr";
    test_write_file(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

std::string tool() {
    return std::string(PELLAVINE_BUILD_DIR) + "/pellavine-tool";
}

TEST_F(ReplayTest, ARecordedGameOfSeveralBoardsPlaysTheSameGameAgain) {
    if (!pack_present(0) || !status_work) {
        GTEST_SKIP() << "the game data is not in the game folder";
    }
    script = Script{};
    fake_clock = 0;
    timer_set_clock(read_fake_clock);
    timer_set_sleeper(sleep_fake_clock);
    timer_init();
    std::memset(&input(), 0, sizeof(ScriptedInput));
    autopilot_reset(SEED);
    replay_mode = REPLAY_MODE_RECORD;
    replay_steer = steer_recorded_game;
    screen_wait_hook = press_in_pause;
    // Nothing of the game is kept in the game folder: no save point is due, no score written.
    saved_points = 1000;
    const GameEnd played = play_recorded_game_here();
    const std::vector<uint8_t> bytes = *replay_finish_recording(REPLAY_END_GAME_OVER);
    screen_wait_hook = nullptr;
    replay_steer = nullptr;
    replay_mode = REPLAY_MODE_OFF;
    input().keys[KEY_ESC] = 0;
    timer_set_clock(nullptr);
    timer_set_sleeper(nullptr);

    // The game went as the script meant: three boards, a bat lost on the first, powerups, two
    // pauses, the last one left with Escape.
    ASSERT_EQ(played.boards, 3);
    EXPECT_LT(script.spare_bats_low, 2) << "no bat was lost";
    EXPECT_TRUE(script.saw_powerup) << "no powerup was caught";
    EXPECT_EQ(script.pauses, 2);
    EXPECT_GT(played.score, 0);

    Replay r;
    ASSERT_EQ(replay_parse(bytes.data(), bytes.size(), &r), REPLAY_OK);
    EXPECT_EQ(r.boards, 3u);
    EXPECT_EQ(r.pauses, 2u);
    EXPECT_EQ(r.end.score, played.score);
    EXPECT_EQ(r.end.how, REPLAY_END_LEFT);
    EXPECT_EQ(r.start.screen_w, screen_w);
    // Tens of thousands of ticks in a few kilobytes.
    EXPECT_GT(r.end.ticks, 20000u);
    RecordProperty("ticks", int(r.end.ticks));
    RecordProperty("bytes", int(bytes.size()));

    // In this process: the same score, ticks and bricks, with the options the game had.
    set_option_value(OPT_CONTROL_SPEED, 0);
    ReplayResult result;
    char why[256] = "";
    EXPECT_TRUE(replay_verify(r, &result, why, sizeof(why))) << why;
    EXPECT_EQ(result.score, played.score);
    EXPECT_EQ(result.ticks, r.end.ticks);
    EXPECT_EQ(result.boards_played, 3);
    EXPECT_FALSE(result.diverged);
    EXPECT_EQ(grid_types(), played.grid) << "the bricks left differ";
    EXPECT_EQ(option_value(OPT_CONTROL_SPEED), 0) << "the player's options did not come back";

    // A recording cannot be verified at a size it was not made at: play is computed in pixels of
    // the open width, so the start record carries the size and playback opens it.
    Replay other = r;
    other.start.screen_w = 800;
    other.start.screen_h = 600;
    EXPECT_FALSE(replay_verify(other, &result, why, sizeof(why)));
    EXPECT_NE(std::string(why).find("recorded at 800 x 600"), std::string::npos) << why;

    // The file tool, in a process of its own, opens the recording's size whatever it is asked.
    const std::string path = write_temp_file("replay_verify", bytes);
    const TestCommand ok = test_run_command(tool() + " replay verify " + path + " --data " + PELLAVINE_GAME_DIR);
    EXPECT_EQ(ok.status, 0) << ok.output;
    EXPECT_NE(ok.output.find("score " + std::to_string(played.score) + " (recorded " +
                             std::to_string(played.score) + ")"),
              std::string::npos)
        << ok.output;
    EXPECT_NE(ok.output.find("the replay matches"), std::string::npos) << ok.output;
    const TestCommand info = test_run_command(tool() + " replay info " + path);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("ticks:         " + std::to_string(r.end.ticks)), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("left from the pause screen"), std::string::npos) << info.output;

    // The same input at another width is another game: the size in the start record matters.
    std::vector<uint8_t> wider = bytes;
    wider[8] = 800 & 0xFF;
    wider[9] = 800 >> 8;
    wider[10] = 600 & 0xFF;
    wider[11] = 600 >> 8;
    const uint32_t crc = replay_crc32(0, wider.data(), wider.size() - 4);
    for (int i = 0; i < 4; i++) {
        wider[wider.size() - 4 + i] = uint8_t(crc >> (8 * i));
    }
    const TestCommand moved = test_run_command(tool() + " replay verify " + write_temp_file("replay_wider", wider) +
                                               " --data " + PELLAVINE_GAME_DIR);
    EXPECT_EQ(moved.status, 1) << moved.output;
    EXPECT_NE(moved.output.find("does NOT match"), std::string::npos) << moved.output;

    // A damaged byte anywhere is refused, never played as something else.
    for (size_t at : {size_t(5), size_t(20), bytes.size() / 2, bytes.size() - 7}) {
        std::vector<uint8_t> bad = bytes;
        bad[at] ^= 0x10;
        const TestCommand refused =
            test_run_command(tool() + " replay verify " + write_temp_file("replay_bad", bad) + " --data " +
                             PELLAVINE_GAME_DIR);
        EXPECT_EQ(refused.status, 1) << "byte " << at << ": " << refused.output;
        EXPECT_EQ(refused.output.find("matches"), std::string::npos) << refused.output;
        EXPECT_EQ(refused.output.find("score"), std::string::npos) << refused.output;
    }
}

} // namespace
