// End to end in a developer build: the SAF editor opened from a board in play turns a palette
// picture into a board file with a gradient, materials and bricks, gives the board back as it
// was, and the game then plays the new board.
#include <gtest/gtest.h>

#include <allegro.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "frontend/widgets.h"
#include "tests/e2e/game_screens.h"
#include "tests/e2e/x_session.h"

namespace {

using e2e::Shot;

constexpr int SW = 800; // the game's own mode: 800 x 600

int channel(int c, int shift) {
    return (c >> shift) & 255;
}

// Within one step per channel: the colour squares round their formulas to whole channels.
bool near_colour(int c, int r, int g, int b) {
    return std::abs(channel(c, 16) - r) <= 1 && std::abs(channel(c, 8) - g) <= 1 &&
           std::abs(channel(c, 0) - b) <= 1;
}

bool white(int c) {
    return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) > 200;
}

// Pixels where `text` in the library's font at (x, y) and the white pixels of the screenshot
// disagree: 0 when exactly this text stands there.
int text_mismatch(const Shot &s, int x, int y, const char *text) {
    BITMAP *b = create_bitmap_ex(8, text_length(font, text), text_height(font));
    clear_to_color(b, 0);
    textout_ex(b, font, text, 0, 0, 1, -1);
    int wrong = 0;
    for (int j = 0; j < b->h; j++) {
        for (int i = 0; i < b->w; i++) {
            wrong += (b->line[j][i] == 1) != white(s.pixel(x + i, y + j));
        }
    }
    destroy_bitmap(b);
    return wrong;
}

// A palette picture of four horizontal bands, 120 rows each, in two colours.
void write_stripes(const std::string &path) {
    PALETTE pal;
    for (int i = 0; i < 256; i++) {
        pal[i].r = pal[i].g = pal[i].b = 0;
    }
    pal[1].r = 50, pal[1].g = 15, pal[1].b = 10; // 200, 60, 40
    pal[2].r = 10, pal[2].g = 22, pal[2].b = 50; // 40, 88, 200
    BITMAP *b = create_bitmap_ex(8, 640, 480);
    for (int band = 0; band < 4; band++) {
        rectfill(b, 0, band * 120, 639, band * 120 + 119, 1 + band % 2);
    }
    ASSERT_EQ(save_bitmap(path.c_str(), b, pal), 0);
    destroy_bitmap(b);
}

std::string run_output(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), p)) > 0) {
            out.append(buffer, n);
        }
        pclose(p);
    }
    return out;
}

class EditorEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        ASSERT_TRUE(x.start_x()) << "Xvfb did not start";
        game = make_game_copy("e2e_editor", PELLAVINE_DEV_GAME_DIR);
        // The packs are the game copy's own: the developer game writes their settings files,
        // and the board made here goes into pack 0.
        std::filesystem::remove_all(game + "/boardpacks");
        std::filesystem::copy(std::string(PELLAVINE_DEV_GAME_DIR) + "/boardpacks", game + "/boardpacks",
                              std::filesystem::copy_options::recursive);
        test_write_file(game + "/config.ini",
                        "[SCREEN]\nSIZE = 2\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 2\n");
    }

    int k(double n) const { return layout_k_at(SW, n); }
    int l(double n) const { return layout_l_at(SW, n); }

    // From the title through Play and pack 0 to its first board in play.
    bool play_first_board(const std::string &name, Shot *board) {
        auto lettering = [&](const Shot &s) {
            return s.count(k(23), l(7), k(34), l(12), [](int c) {
                return channel(c, 16) > 200 && channel(c, 8) > 200 && channel(c, 0) < 140;
            }) > SW / 4;
        };
        Shot shot;
        if (!x.wait_for(name + "_title", &shot, lettering, 40)) {
            return false;
        }
        // Play once the title stands still, then the first pack once the list does.
        if (!e2e::wait_until_still(x, name + "_title", &shot, SW, SW * 3 / 4, lettering, 40) ||
            !e2e::click_to_page(x, k(28), l(27), name + "_packs", &shot, SW, SW * 3 / 4)) {
            return false;
        }
        x.click_at(k(30), l(30));
        // The board is up once both side walls stand there in their grey and two looks a second
        // apart agree (the reveal is over).
        Shot previous;
        auto settled = [&](const Shot &s) {
            const int left = s.pixel(10, 300), right = s.pixel(SW - 10, 300);
            const bool walls = left == right && channel(left, 16) > 80 &&
                               std::abs(channel(left, 16) - channel(left, 8)) < 30;
            const bool same = walls && previous.w == s.w && previous.rgb == s.rgb;
            previous = s;
            e2e::pause_ms(800);
            return same;
        };
        return x.wait_for(name, board, settled, 30);
    }

    // Peak loudness of what the game plays in the next second.
    int loudness_over_a_second() {
        size_t from = x.captured().size();
        return e2e::XSession::peak(e2e::wait_for_sound(x, from, 48000 * 4), from);
    }

    // Chooses `name` in the library's file selector: the path field starts with the game's
    // folder, so the name alone lands there.
    void choose_in_selector(const char *key, const char *name) {
        Shot shot;
        x.key(key);
        // The selector is up: a white dialog over the editor.
        ASSERT_TRUE(x.wait_for("editor_selector", &shot,
                               [](const Shot &s) { return s.count(100, 150, 400, 200, white) > 400 * 190; }));
        x.xdotool(std::string("type --delay 50 ") + name);
        e2e::pause_ms(300);
        x.key("Return");
    }

    void pick_and_store(int px, int py, int cell_x, int cell_y) {
        x.click_at(px, py);
        e2e::pause_ms(200);
        x.click_at(cell_x, cell_y);
        e2e::pause_ms(200);
    }

    e2e::XSession x;
    std::string game;
};

TEST_F(EditorEndToEnd, TurnsAPalettePictureIntoABoardAndGivesThePlayBack) {
    write_stripes(game + "/stripes.bmp");
    ASSERT_TRUE(x.start_game(game));
    Shot before;
    ASSERT_TRUE(play_first_board("editor_board_before", &before)) << "no board in play";
    EXPECT_GT(loudness_over_a_second(), 1000) << "the board's music is not playing";

    // E: the editor at 640 x 480, its panel under the menu.
    x.key("e");
    Shot shot;
    auto editor_up = [](const Shot &s) {
        return s.pixel(100, 470) == 0x7F009F && s.pixel(600, 300) == 0x00009F && s.pixel(700, 300) == 0;
    };
    ASSERT_TRUE(x.wait_for("editor_menu", &shot, editor_up)) << "no editor";
    EXPECT_EQ(shot.pixel(100, 400), 0) << "the black line along y 400";
    EXPECT_EQ(text_mismatch(shot, 8, 408, "Saf Editor v0.1"), 0);
    EXPECT_EQ(text_mismatch(shot, 8, 424, "Num. Colours Req: 1"), 0);
    EXPECT_EQ(text_mismatch(shot, 8, 432, "Current C-Key: 0"), 0);
    EXPECT_EQ(text_mismatch(shot, 32, 32, "SAFE (SAF Editor) Menu"), 0);
    EXPECT_EQ(
        text_mismatch(shot, 32, 144, "(M)erge already converted picture in editor with CKEYS from SAFI file"),
        0);
    EXPECT_EQ(text_mismatch(shot, 32, 344, "(Q)uit SAF Editor"), 0);
    // The squares by their formulas: hue 0 full saturation, hue 180 at value 1/2, and the
    // saturation/value square of the first colour's hue (white: hue 0) at saturation 1/2 and
    // value 1/2; the empty key grid's first cell black in its grey frame.
    EXPECT_TRUE(near_colour(shot.pixel(345 + 79, 400), 255, 0, 0));
    EXPECT_TRUE(near_colour(shot.pixel(425 + 39, 440), 0, 128, 128));
    EXPECT_TRUE(near_colour(shot.pixel(265 + 39, 440), 128, 64, 64));
    EXPECT_EQ(shot.pixel(549, 400), 0x7F7F7F);
    EXPECT_EQ(shot.pixel(549 + 2, 400 + 2), 0);
    EXPECT_LT(loudness_over_a_second(), 200) << "the music plays on in the editor";

    // C: the two-colour stripes become four areas needing two values.
    choose_in_selector("c", "stripes.bmp");
    auto converted = [](const Shot &s) {
        return s.pixel(300, 60) == 0xC83C28 && s.pixel(300, 180) == 0x2858C8;
    };
    ASSERT_TRUE(x.wait_for("editor_converted", &shot, converted)) << "no converted picture";
    EXPECT_EQ(text_mismatch(shot, 8, 416, "Total C-Keys: 4"), 0);
    EXPECT_EQ(text_mismatch(shot, 8, 424, "Num. Colours Req: 2"), 0);
    EXPECT_EQ(shot.pixel(100, 470), 0x7F009F);

    // The second band becomes key 2, a Hard Brick with a gradient of four control colours
    // picked from the squares: red, blue, green, and a dark yellow from the hue/value square.
    x.click_at(300, 180);
    e2e::pause_ms(300);
    x.key("2");
    // Picked colours with a red of 0 are stored with a red of 1.
    pick_and_store(345 + 79, 400 + 1, 551, 402);  // hue 4.5: 255, 19, 0
    pick_and_store(345 + 79, 400 + 53, 556, 402); // hue 238.5: 0 (1), 6, 255
    pick_and_store(345 + 79, 400 + 27, 551, 407); // hue 121.5: 0 (1), 255, 6
    pick_and_store(425 + 19, 400 + 13, 556, 407); // hue 58.5, value 3/4: 191, 186, 0
    // The pointer out of the way of the cells looked at.
    x.xdotool("mousemove 200 300");
    auto gradient = [](const Shot &s) {
        return near_colour(s.pixel(557, 407), 191, 186, 0) && near_colour(s.pixel(0, 120), 255, 19, 0);
    };
    ASSERT_TRUE(x.wait_for("editor_gradient", &shot, gradient)) << "no gradient";
    EXPECT_EQ(text_mismatch(shot, 8, 432, "Current C-Key: 2"), 0);
    EXPECT_EQ(text_mismatch(shot, 8, 448, "Material: 2 - Hard Brick"), 0);
    EXPECT_TRUE(near_colour(shot.pixel(552, 402), 255, 19, 0));
    EXPECT_TRUE(near_colour(shot.pixel(557, 402), 1, 6, 255));
    EXPECT_TRUE(near_colour(shot.pixel(552, 407), 1, 255, 6));
    EXPECT_TRUE(near_colour(shot.pixel(528, 440), 191, 186, 0)) << "the swatch";
    // The band's top-left corner takes the first control colour, its top-right the second.
    EXPECT_GT(channel(shot.pixel(630, 121), 0), 200);
    EXPECT_LT(channel(shot.pixel(630, 121), 16), 40);
    EXPECT_EQ(shot.pixel(300, 60), 0xC83C28) << "the other areas keep their colours";

    // Enter, M: the brick manager lays Normal bricks over material 1 and Hard over material 2,
    // each cell outlined in the default palette colour of its type.
    x.key("Return");
    e2e::pause_ms(500);
    x.key("m");
    auto outline = [](int type) {
        const RGB &c = default_palette[type];
        return (c.r * 4) << 16 | (c.g * 4) << 8 | (c.b * 4);
    };
    auto bricks_laid = [&](const Shot &s) {
        return s.pixel(32, 130) == outline(2) && s.pixel(32, 30) == outline(1);
    };
    ASSERT_TRUE(x.wait_for("editor_bricks", &shot, bricks_laid)) << "no bricks laid";
    EXPECT_EQ(text_mismatch(shot, 0, 408, "M = Build bricks from SAF materials. SPACE = Exit to SAFE"), 0);
    EXPECT_EQ(text_mismatch(shot, 3 * 58, 430, "D-Hard"), 0);
    EXPECT_EQ(text_mismatch(shot, 0, 445, "Diamond"), 0);
    EXPECT_EQ(shot.pixel(610, 410), outline(1)) << "the chosen type's swatch";
    // Indest from the palette, laid by hand into the last cell of row 19.
    x.click_at(4 * 58 + 10, 432);
    e2e::pause_ms(300);
    x.click_at(18 * 32 + 10, 19 * 20 + 10);
    x.xdotool("mousemove 200 300");
    auto laid = [&](const Shot &s) {
        return s.pixel(610, 410) == outline(4) && s.pixel(18 * 32, 390) == outline(4);
    };
    EXPECT_TRUE(x.wait_for("editor_bricks", &shot, laid)) << "the Indest brick was not laid";

    // Space back to the editor, B saves the board file through the selector.
    x.key("space");
    e2e::pause_ms(500);
    choose_in_selector("b", "made.safi");
    const std::string made = game + "/made.safi";
    for (int i = 0; i < 100 && !test_file_exists(made); i++) {
        e2e::pause_ms(100);
    }
    ASSERT_TRUE(test_file_exists(made));

    // Escape: the board in play as it was, at 800 x 600, with its music.
    x.key("Escape");
    auto board_back = [&](const Shot &s) {
        int same = 0;
        for (int y = 30; y < 500; y++) {
            for (int px = 0; px < SW; px++) {
                same += s.pixel(px, y) == before.pixel(px, y);
            }
        }
        return same > SW * 470 * 99 / 100;
    };
    ASSERT_TRUE(x.wait_for("editor_board_after", &shot, board_back)) << "the board did not come back";
    EXPECT_GT(loudness_over_a_second(), 1000) << "the music did not resume";
    // A second later the playfield is still exactly as it was: the ball waits on the bat and
    // the bat where it stood, whatever was clicked, moved and pressed in the editor.
    ASSERT_TRUE(x.screenshot("editor_board_after", &shot));
    int moved = 0;
    for (int y = 20; y < 580; y++) {
        for (int px = 0; px < SW; px++) {
            moved += shot.pixel(px, y) != before.pixel(px, y);
        }
    }
    EXPECT_EQ(moved, 0);

    // The file holds the map, the four keys with their materials and the brick grid.
    std::string info = run_output(std::string(PELLAVINE_BUILD_DIR) + "/pellavine-tool safi info " + made);
    EXPECT_NE(info.find("area map: 640 x 480"), std::string::npos) << info;
    EXPECT_NE(info.find("value 0: 153600 pixels"), std::string::npos) << info;
    EXPECT_NE(info.find("value 1: 153600 pixels"), std::string::npos) << info;
    EXPECT_NE(info.find("colour keys: 4"), std::string::npos) << info;
    EXPECT_NE(info.find("key 1: material 1 (1 - Normal Brick), grid 1 x 1"), std::string::npos) << info;
    EXPECT_NE(info.find("key 2: material 2 (2 - Hard Brick), grid 2 x 2"), std::string::npos) << info;
    EXPECT_NE(info.find("key 4: material 1 (1 - Normal Brick), grid 1 x 1"), std::string::npos) << info;
    EXPECT_NE(info.find("board class: 0"), std::string::npos) << info;
    std::istringstream lines(info.substr(info.find("bricks (19 columns x 24 rows")));
    std::string line;
    std::getline(lines, line);
    for (int r = 0; r < 24 && std::getline(lines, line); r++) {
        std::istringstream cells(line);
        int type, n = 0;
        bool all = true;
        const int want = (r >= 6 && r < 12) ? 2 : 1;
        while (cells >> type) {
            all = all && type == ((r == 19 && n == 18) ? 4 : want);
            n++;
        }
        EXPECT_TRUE(all && n == 19) << "row " << r << ": " << line;
    }
    EXPECT_EQ(x.close_until_ended(20), 0);

    // The game plays the file as board 1 of pack 0: the picture's bands behind the bricks.
    std::filesystem::copy_file(made, game + "/boardpacks/pack0/1.safi",
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_TRUE(x.start_game(game));
    Shot made_board;
    ASSERT_TRUE(play_first_board("editor_made_board", &made_board)) << "the made board is not played";
    // Brick row 6 (y 171 to 195 at 800 x 600) is the first of the gradient's Hard bricks: red at
    // the left, blue at the right; row 2 holds the first band's flat red.
    const int left = made_board.pixel(40, 183), right = made_board.pixel(760, 183),
              flat = made_board.pixel(400, 83);
    EXPECT_GT(channel(left, 16), 150);
    EXPECT_LT(channel(left, 0), 100);
    EXPECT_GT(channel(right, 0), 150);
    EXPECT_LT(channel(right, 16), 100);
    EXPECT_GT(channel(flat, 16), 150);
    EXPECT_LT(channel(flat, 0), 100);
    EXPECT_EQ(x.close_until_ended(20), 0);
}

} // namespace
