// Board loading and the board render: sizes and offsets at every width, the background choice,
// the side borders, the option conversions of the brick layout and the verbose timing lines.
#include <gtest/gtest.h>

#include <allegro.h>
#include <filesystem>
#include <string>

#include "boards/board.h"
#include "boards/packs.h"
#include "boards/brick_grid.h"
#include "play/progress.h"
#include "frame/log.h"
#include "tests/boards/boards_fixture.h"

namespace {

// Loads and renders boards from small pictures written to a temporary folder, then compares the
// resulting images pixel by pixel. SetUp writes the backgrounds, the pack settings and board file
// 1; a test then calls open for a screen size and play for a board, in that order. The results are
// read from the shared images background_bitmap, clean_copy and screen_image, and from board_grid.
// For whole backgrounds, expected_background repeats the drawing steps on its own bitmap. Path
// checks and fatal exits for bad background names come last.
constexpr int SKY = 0x224466;
constexpr int SEA = 0x3366AA;
constexpr int PLAIN2 = 0x11AA33;
constexpr int BRICKS = 0xC08040;
constexpr int BORDER_A = 0x102030;
constexpr int BORDER_B = 0x90A0B0;

// Background "sky": left half SKY, right half a gradient to white. Background "sea": flat SEA.
void write_backgrounds() {
    BITMAP *map = fixture_map(640, 480, 0);
    // The split at column 320 lets a test tell a full drawing from a key 1 only drawing by one
    // pixel in the right half, which runs from black to white.
    rectfill(map, 320, 0, 639, 479, 1);
    CKeyList *keys = fixture_keys({{SKY, 1}, {0x000000, 1, 0xFFFFFF}});
    fixture_write_safi("background/sky.safi", map, keys, false);
    free_ckeys(keys);
    // Back to a single area, so that the same map serves both flat backgrounds, each with one key.
    clear_to_color(map, 0);
    keys = fixture_keys({{SEA, 1}});
    fixture_write_safi("background/sea.safi", map, keys, false);
    free_ckeys(keys);
    keys = fixture_keys({{PLAIN2, 1}});
    fixture_write_safi("background/plain2.safi", map, keys, false);
    free_ckeys(keys);
    destroy_bitmap(map);
    BITMAP *border = fixture_map(32, 480, 0);
    // One key with two colour columns: the border starts with BORDER_A on its left and runs
    // towards BORDER_B, so its direction can be checked.
    keys = fixture_keys({{BORDER_A, 1, BORDER_B}});
    fixture_write_safi("gfx/left_border.safi", border, keys, false);
    free_ckeys(keys);
    destroy_bitmap(border);
}

// Board file 1 of pack 0: a rectangle of BRICKS at (100, 50)-(199, 99) on a Background area,
// with the given bricks.
void write_board(int number, int material_of_rect) {
    BITMAP *map = fixture_map(640, 480, 0);
    rectfill(map, 100, 50, 199, 99, 1);
    // The first key is of material Background, so its red must not appear in a render. With
    // material_of_rect 0 the rectangle is Background too and the board draws nothing.
    CKeyList *keys = fixture_keys({{0xFF0000, 0}, {BRICKS, material_of_rect}});
    // The brick layout comes from board_grid as it stands at this moment, so a test has to fill or
    // clear the grid before it calls write_board.
    fixture_write_safi("boardpacks/pack0/" + std::to_string(number) + ".safi", map, keys, true);
    free_ckeys(keys);
    destroy_bitmap(map);
}

class BoardRenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fixture_open_display(640, 480);
        build_option_table();
        dir = fixture_data_dir("render");
        ASSERT_FALSE(dir.empty());
        write_backgrounds();
        // NUM picks the board file: boards 1 and 2 both use 1.safi and differ only in music and
        // BACKGROUND2, while board 3 needs a 3.safi that its test writes itself. Boards 4 to 6
        // carry names with path separators and board 7 has no background at all; these serve the
        // fatal exit test.
        fixture_write_pack_config(0,
                                  "[PACK]\nNUM_BOARDS = 9\nID = 0\n"
                                  "[BOARD_01]\nNUM = 1\nMUSIC = 3\nBACKGROUND = sky\nBACKGROUND2 = plain2\n"
                                  "[BOARD_02]\nNUM = 1\nBACKGROUND = sky\n"
                                  "[BOARD_03]\nNUM = 3\nBACKGROUND = sea\n"
                                  "[BOARD_04]\nNUM = 1\nBACKGROUND = ../sky\n"
                                  "[BOARD_05]\nNUM = 1\nBACKGROUND = sky\nBACKGROUND2 = gfx/x\n"
                                  "[BOARD_06]\nNUM = 1\nBACKGROUND = a\\b\n"
                                  "[BOARD_07]\nNUM = 1\n");
        // The grid is shared by the whole program, so bricks left by an earlier test would
        // otherwise be written into board file 1.
        clear_brick_grid(board_grid);
        write_board(1, 1);
        start_board_pack(0);
    }
    void TearDown() override {
        // The folder about to be deleted is the working folder, so step out of it first.
        if (chdir("/") != 0) {
            ADD_FAILURE();
        }
        std::filesystem::remove_all(dir);
    }
    void open(int w, int h) {
        // Sets the screen size and the geometry and clears the three images, which setup_boards
        // and the following render then work with.
        fixture_open_display(w, h);
        setup_boards();
    }
    void play(int board) {
        progress.board_number = board;
        // The render draws what this load leaves behind, so the two calls stay in this order.
        load_board(board_grid, progress.pack_number, progress.board_number);
        render_board(board_grid, progress.board_number);
    }
    std::string dir;
};

// The background as the render must make it: drawn at design or double size, resized.
BITMAP *expected_background(const char *name, int w, int hc, bool plain) {
    // Only a 640 wide screen works at design size. At 800 x 600, for example, the work picture is
    // 1280 x 960 and is then shrunk to 800 x 600.
    const int big = w == 640 ? 0 : 1;
    load_safi((std::string("background/") + name + ".safi").c_str(), 3, big);
    BITMAP *work = create_bitmap_ex(32, big ? 1280 : 640, big ? 960 : 480);
    // Column bounds first, then row bounds, both inclusive, covering the whole work picture.
    saf_rect = {0, work->w - 1, 0, work->h - 1};
    if (plain) {
        gradient_rect(work, last_ckeys, 1, 0, 0);
    } else {
        draw_saf(last_area_map, work, last_ckeys, 0, 0, 0);
    }
    // Smoothing comes before the resize, at the size of the area map; the other way round the
    // pixels would differ from the render's.
    antialias_saf(last_area_map, work, 0, 0);
    BITMAP *out = create_bitmap_ex(32, 1280, 960);
    clear_to_color(out, 0);
    if (w == work->w) {
        // 640 and 1280 wide: the work picture is the screen's size and is copied as it is.
        blit(work, out, 0, 0, 0, 0, w, hc);
    } else {
        resize_bitmap(work, out, w, hc);
    }
    destroy_bitmap(work);
    // The loader left the map and the keys in globals. They are freed and set to null so that no
    // later code meets stale pointers. The returned bitmap belongs to the caller.
    rm_destroy(last_area_map);
    free_ckeys(last_ckeys);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    return out;
}

// Compares the playfield columns (the borders are painted over) of the used rows.
void expect_playfield_equal(BITMAP *a, BITMAP *b) {
    for (int y = 0; y < playing_h; y++) {
        for (int x = playfield_left; x <= playfield_right; x++) {
            // A failed ASSERT leaves only this helper, so one pixel is reported instead of
            // thousands and the caller still goes on to destroy its bitmap.
            ASSERT_EQ(fixture_pixel(a, x, y), fixture_pixel(b, x, y)) << x << "," << y;
        }
    }
}

TEST_F(BoardRenderTest, At640NothingIsDoubledOrResizedAndTheBoardSitsAt16x16) {
    open(640, 480);
    play(2);
    ASSERT_NE(board_map, nullptr);
    EXPECT_EQ(board_map->w, 640);
    // Board 2 has no MUSIC line, which gives -1.
    EXPECT_EQ(board_music, -1);
    BITMAP *expected = expected_background("sky", 640, 480, false);
    expect_playfield_equal(background_bitmap, expected);
    destroy_bitmap(expected);
    // The board's rectangle, inside its edges, in the clean copy.
    EXPECT_EQ(fixture_pixel(clean_copy, 16 + 101, 16 + 51), uint32_t(BRICKS));
    EXPECT_EQ(fixture_pixel(clean_copy, 16 + 198, 16 + 98), uint32_t(BRICKS));
    // With the offset of 16 the rectangle covers columns 116 to 215 and rows 66 to 115. This
    // point, (166, 136), lies below it and the next, (114, 91), to its left.
    EXPECT_EQ(fixture_pixel(clean_copy, 16 + 150, 16 + 120), uint32_t(SKY));
    EXPECT_EQ(fixture_pixel(clean_copy, 16 + 98, 16 + 75), uint32_t(SKY));
    // Every cell is empty, so the screen image shows the bare background.
    EXPECT_EQ(fixture_pixel(screen_image, 16 + 150, 16 + 75), uint32_t(SKY));
}

TEST_F(BoardRenderTest, BordersCoverTheColumnsOutsideThePlayfield) {
    const int widths[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}};
    for (const auto &m : widths) {
        SCOPED_TRACE(m[0]);
        open(m[0], m[1]);
        play(2);
        for (BITMAP *b : {background_bitmap, screen_image}) {
            const int y = playing_h / 2;
            EXPECT_EQ(fixture_pixel(b, 0, y), uint32_t(BORDER_A));
            // The right border begins with BORDER_A as well, so it is not a mirror image of the
            // left one.
            EXPECT_EQ(fixture_pixel(b, m[0] - playfield_left, y), uint32_t(BORDER_A));
            EXPECT_NE(fixture_pixel(b, playfield_left - 1, y), uint32_t(SKY));
            EXPECT_EQ(fixture_pixel(b, playfield_left, y), uint32_t(SKY));
            EXPECT_NE(fixture_pixel(b, playfield_right + 1, y), fixture_pixel(b, playfield_right, y));
            // Only below the status bar.
            EXPECT_NE(fixture_pixel(b, 0, playfield_top), uint32_t(BORDER_A));
            EXPECT_EQ(fixture_pixel(b, 0, playfield_top + 1), uint32_t(BORDER_A));
        }
    }
}

TEST_F(BoardRenderTest, LargerScreensRenderAtDoubleSizeAndResize) {
    // 800 x 600 interpolates; 1280 x 960 and 1280 x 1024 copy 960 rows; 1024 x 768 interpolates.
    const int modes[][2] = {{800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};
    for (const auto &m : modes) {
        // Two modes are 1280 wide, so the height goes into the number too: 12800960 and 12801024.
        SCOPED_TRACE(m[0] * 10000 + m[1]);
        open(m[0], m[1]);
        play(2);
        ASSERT_NE(board_map, nullptr);
        EXPECT_EQ(board_map->w, 1280);
        BITMAP *expected = expected_background("sky", m[0], playing_h, false);
        expect_playfield_equal(background_bitmap, expected);
        destroy_bitmap(expected);
    }
    // The last mode is 1024 high, but the images have 960 rows and the playing height stops there.
    EXPECT_EQ(playing_h, 960);
}

TEST_F(BoardRenderTest, PlainBackgroundsUseBackground2OrKeyOnesGradient) {
    open(640, 480);
    set_option_value(OPT_BACKGROUNDS, 1);
    play(2);
    // No BACKGROUND2: BACKGROUND drawn as key 1 only, so the right half is SKY as well.
    EXPECT_EQ(fixture_pixel(background_bitmap, 500, 200), uint32_t(SKY));
    play(1);
    EXPECT_EQ(fixture_pixel(background_bitmap, 500, 200), uint32_t(PLAIN2));
    EXPECT_EQ(fixture_pixel(background_bitmap, 100, 200), uint32_t(PLAIN2));
    // The option is read again for the next board played, without a new setup: board 1 goes from
    // its BACKGROUND2 back to the sky picture.
    set_option_value(OPT_BACKGROUNDS, 0);
    play(1);
    EXPECT_EQ(fixture_pixel(background_bitmap, 100, 200), uint32_t(SKY));
    EXPECT_NE(fixture_pixel(background_bitmap, 500, 200), uint32_t(SKY));
    EXPECT_EQ(board_music, 3);
}

TEST_F(BoardRenderTest, BoardOfBackgroundAreasOnlyLeavesTheBackground) {
    // Both areas are Background now, so the render has nothing to put over the picture. The 800
    // wide mode adds the resize, where colour blended in from the empty areas would show.
    write_board(3, 0);
    const int modes[][2] = {{640, 480}, {800, 600}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m[0]);
        open(m[0], m[1]);
        play(3);
        for (int y = 0; y < playing_h; y++) {
            for (int x = 0; x < m[0]; x++) {
                ASSERT_EQ(fixture_pixel(clean_copy, x, y), fixture_pixel(background_bitmap, x, y))
                    << x << "," << y;
                ASSERT_EQ(fixture_pixel(screen_image, x, y), fixture_pixel(background_bitmap, x, y));
            }
        }
    }
}

TEST_F(BoardRenderTest, StarAndCrystalConversions) {
    clear_brick_grid(board_grid);
    board_grid.cell(0, 0).type = BRICK_NORMAL;
    board_grid.cell(1, 0).type = BRICK_DIAMOND;
    board_grid.cell(2, 0).type = BRICK_SILVER_OFF;
    board_grid.cell(3, 0).type = BRICK_GOLD_WHITE;
    board_grid.cell(4, 0).type = BRICK_SILVER_WHITE;
    board_grid.cell(5, 0).type = BRICK_HARD;
    // Replaces the file from SetUp, which was written with an empty grid.
    write_board(1, 1);
    open(640, 480);
    struct Case {
        int stars, crystals;
    };
    // The trace numbers read 0, 10, 1 and 11. Each load has to bring back the layout from the
    // file: after the stars are turned into BRICK_BACK in the second case, the third expects them
    // unconverted.
    for (const Case k : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
        SCOPED_TRACE(k.stars * 10 + k.crystals);
        set_option_value(OPT_LIGHTABLE_STARS, k.stars);
        set_option_value(OPT_CRYSTALS, k.crystals);
        progress.board_number = 2;
        load_board(board_grid, progress.pack_number, progress.board_number);
        // The same count in all four cases: neither conversion changes it.
        EXPECT_EQ(board_grid.bricks_left, 2);
        EXPECT_EQ(board_grid.cell(0, 0).type, BRICK_NORMAL);
        EXPECT_EQ(board_grid.cell(1, 0).type, k.crystals ? BRICK_MYSTERY : BRICK_DIAMOND);
        EXPECT_EQ(board_grid.cell(1, 0).hit_type, k.crystals ? BRICK_MYSTERY : BRICK_DIAMOND);
        for (int c = 2; c <= 4; c++) {
            // Compares two truths, so it also fails when a star is converted with the option off.
            EXPECT_EQ(board_grid.cell(c, 0).type == BRICK_BACK, k.stars == 1) << c;
            EXPECT_EQ(board_grid.cell(c, 0).hit_type == BRICK_BACK, k.stars == 1) << c;
        }
        EXPECT_EQ(board_grid.cell(0, 0).timer, -1);
        EXPECT_EQ(board_grid.cell(0, 0).changes, 0);
    }
}

TEST_F(BoardRenderTest, VerboseLogTimesEveryStepInOrder) {
    // This size needs a resize, so the two resizing lines appear; at 640 the pictures are not
    // resized.
    open(800, 600);
    log_open("log.txt");
    verbose_log = 1;
    play(2);
    verbose_log = 0;
    log_close();
    const std::string log = test_read_file("log.txt");
    size_t at = 0;
    for (const char *line : {"Loading background: ", "Drawing background: ", "Anti-aliasing background: ",
                             "Drawing board borders\n", "Resizing background: ", "Drawing board: ",
                             "Anti-aliasing board: ", "Resizing board: "}) {
        // Searching on from the previous hit is what checks the order, since a line that came too
        // early is not found.
        const size_t next = log.find(line, at);
        ASSERT_NE(next, std::string::npos) << line;
        at = next;
    }
}

TEST(BoardBackgroundPath, OnlyPlainNamesAreOpened) {
    struct Case {
        const char *background, *background2;
        int plain;
        const char *path;
        int ok;
    };
    // An entry of * counts as not set, so plain falls back to the first name. A bad BACKGROUND2
    // does no harm while plain is 0. The path is written even when the result is 0, and two dots
    // are refused without any slash.
    const Case cases[] = {
        {"sky", "*", 0, "background/sky.safi", 1},       {"sky", "*", 1, "background/sky.safi", 1},
        {"sky", "sea", 0, "background/sky.safi", 1},     {"sky", "sea", 1, "background/sea.safi", 1},
        {"../sky", "*", 0, "background/../sky.safi", 0}, {"sky", "gfx/x", 1, "background/gfx/x.safi", 0},
        {"sky", "gfx/x", 0, "background/sky.safi", 1},   {"a\\b", "*", 0, "background/a\\b.safi", 0},
        {"*", "*", 0, "background/*.safi", 1},           {"x..y", "*", 0, "background/x..y.safi", 0},
    };
    for (const Case &k : cases) {
        BoardEntry e{};
        snprintf(e.background, sizeof(e.background), "%s", k.background);
        snprintf(e.background2, sizeof(e.background2), "%s", k.background2);
        char out[300];
        EXPECT_EQ(board_background_path(e, k.plain, out, sizeof(out)), k.ok) << k.background;
        EXPECT_STREQ(out, k.path);
    }
}

using BoardRenderDeathTest = BoardRenderTest;

TEST_F(BoardRenderDeathTest, NamesThatLeaveTheBackgroundFolderAreMissingFiles) {
    struct Case {
        int board, plain;
        const char *line;
    };
    // Board 5 needs plain 1, because its bad name is the BACKGROUND2. Board 7 has a name that is
    // accepted, but no such file exists.
    const Case cases[] = {
        {4, 0, "cannot open file: background/../sky.safi\n"},
        {5, 1, "cannot open file: background/gfx/x.safi\n"},
        {6, 0, "cannot open file: background/a\\b.safi\n"},
        {7, 0, "cannot open file: background/*.safi\n"},
    };
    open(640, 480);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.board);
        set_option_value(OPT_BACKGROUNDS, k.plain);
        // The block runs in a child process. A fatal error ends it with FIXTURE_FATAL_STATUS,
        // while a play that returns reaches _exit(2) and fails the test. The child's log file is
        // what the parent reads afterwards.
        EXPECT_EXIT(
            {
                log_open("log.txt");
                play(k.board);
                _exit(2);
            },
            ::testing::ExitedWithCode(FIXTURE_FATAL_STATUS), "");
        EXPECT_NE(test_read_file(dir + "/log.txt").find(k.line), std::string::npos)
            << test_read_file(dir + "/log.txt");
    }
}

} // namespace
