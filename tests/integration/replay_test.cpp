// Replays of whole boards in simulated time: a fixed seed and a scripted autopilot (the bat
// follows the lowest ball and fires whenever it can) play board 1 of pack 0, and every board of
// both default packs, logic tick after logic tick without waiting, with a frame every fourth.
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
#include "frame/game_state.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "game/board_loop.h"
#include "frontend/fonts.h"
#include "frontend/status_bar.h"
#include "frontend/save_points.h"
#include "platform/platform.h"
#include "play/play.h"
#include "tests/support/test_support.h"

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
    s.width = s.normal_width = s.source_width = 64;
    s.height = 12;
    s.edge = 4;
    s.cap_width = 15;
    s.light_width = 12;
    s.picture = rm_create_bitmap_ex(32, BAT_PICTURE_W, 2 * s.height);
    s.source = rm_create_bitmap_ex(32, s.width, 2 * s.height);
    clear_to_color(s.picture, 0xFF00FF);
    rectfill(s.picture, 0, 0, s.width - 1, s.height - 1, 0x30A0E0);
    blit(s.picture, s.source, 0, 0, 0, 0, s.width, 2 * s.height);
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
    clear_brick_grid();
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

// The autopilot's own generator, so that it never draws from the game's.
uint32_t pilot_state = 1;
int pilot_rand(int n) {
    pilot_state = pilot_state * 1103515245u + 12345u;
    return int((pilot_state >> 16) % uint32_t(n));
}

int aim_offset = 0;
int aimed_ball = -1;

void autopilot() {
    int lowest = -1;
    for (int i = 0; i < MAX_BALLS; i++) {
        const Ball &b = balls[i];
        if (b.active == 0) {
            continue;
        }
        const bool falling = b.dy > 0;
        if (lowest == -1 || (falling && balls[lowest].dy <= 0) ||
            (falling == (balls[lowest].dy > 0) && b.y > balls[lowest].y)) {
            lowest = i;
        }
    }
    const BatShape &s = bat_shapes[0];
    int target = bat.x;
    if (lowest != -1) {
        const Ball &b = balls[lowest];
        // Strike the ball at a new point of the bat every time it comes down.
        if (lowest != aimed_ball || b.dy <= 0) {
            aim_offset = pilot_rand(s.width * 2 / 3) - s.width / 3;
            aimed_ball = b.dy > 0 ? lowest : -1;
        }
        target = (b.x >> 16) + ball_pic_w[b.ball_look] / 2 - s.width / 2 + aim_offset;
    }
    input().mickey_x = target - bat.x;
    input().mouse_b = 1; // launches a held ball and fires the lasers whenever they can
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
        game_state = GAME_PLAYING;
        reset_bat();
        reset_brick_effects();
        reset_balls();
        reset_powerups();
        lay_fixture_board();
        bricks_left = count_bricks();
        clear_to_color(screen_image, 0x102030);
        blit(screen_image, background_bitmap, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        blit(screen_image, clean_copy, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            for (int r = 0; r < NUM_BRICKS_Y; r++) {
                draw_brick(c, r, 0);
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
    pilot_state = seed;
    aimed_ball = -1;
    const int32_t spare_at_start = spare_bats;
    BoardResult r;
    while (leave_board_loop == 0 && r.ticks < BOARD_TICK_LIMIT) {
        bricks_left = count_bricks(); // as every pass of the board loop does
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
    r.cleared = board_complete == 1 && leave_board_loop == 1;
    r.score = score;
    r.bricks_left = count_bricks();
    r.lives_lost = spare_at_start - spare_bats;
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
        new_game_status();
        const bool fixture = !pack_present(0);
        if (!fixture) {
            start_board_pack(0);
        } else {
            board_number = 1;
            pack_num_boards = 1;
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
    EXPECT_EQ(board_number, pack_present(0) ? 2 : -1);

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
    for (int32_t l : extra_letters) {
        letters += l;
    }
    if (letters > 0 && look.letters_seen++ == 0) {
        save_look("board1_letter");
    }
    if (crystal_slots[1] != -1 && look.crystals_seen++ == 0) {
        save_look("board1_crystals");
    }
    if ((crystal_bonus_timer > 0 || combo_timer > 0) && look.message_seen++ == 0) {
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
        new_game_status();
        spare_bats = 1000; // the autopilot may drop a ball now and then; the board must go on
        int resources = -1;
        const int boards = pack_num_boards;
        for (int n = 1; n <= boards; n++) {
            SCOPED_TRACE(testing::Message() << "pack " << pack << " board " << n);
            board_number = n;
            const BoardResult r = play_board(false, SEED + uint32_t(n), SOAK_TICKS_PER_FRAME);
            EXPECT_TRUE(r.cleared) << r.bricks_left << " bricks left after " << r.ticks << " ticks";
            if (resources != -1) {
                EXPECT_LE(r.resources, resources) << "the resource list grew";
            }
            resources = r.resources;
        }
    }
}

} // namespace
