// The default board packs in build/game: configurations and board files against their sources.
#include <gtest/gtest.h>

#include "play/bricks.h"

#include <allegro.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "boards/brick_grid.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "saf/saf.h"
#include "tests/data/game_data.h"

namespace {

// The sources, read here with a reader of the test's own so that it checks the compiler.
struct SourceBoard {
    // Values are kept as raw text, exactly as they stand after the "=". The tests look them up
    // with operator[], so a key the source leaves out reads as an empty string.
    std::map<std::string, std::string> keys;
    // Indexed row first, then column, whereas brick_cell takes the column first.
    int type[NUM_BRICKS_Y][NUM_BRICKS_X];
    // 0xRRGGBB for a colour written in hex, 0xFFFFFFFF for one written as a word, 0 for an empty
    // cell.
    uint32_t colour[NUM_BRICKS_Y][NUM_BRICKS_X];
};

// boards[0] is board01.txt, so a board's number is its index plus one.
struct SourcePack {
    std::map<std::string, std::string> keys;
    std::vector<SourceBoard> boards;
};

// The numbers are compared directly with the brick types the game decodes from a board file.
// EveryBrickTypeIsUsedAndEveryBoardIsPlayable also walks this table, so a word added here must
// occur in a default pack.
const std::map<std::string, int> type_words = {
    {"empty", 0},     {"normal", 1},  {"hard", 2},   {"dhard", 3},  {"indest", 4},   {"invisible", 5},
    {"explosive", 6}, {"up", 7},      {"right", 8},  {"down", 9},   {"left", 10},    {"diamond", 11},
    {"rain", 12},     {"4ball", 13},  {"xfire", 14}, {"yfire", 15}, {"mystery", 16}, {"key", 17},
    {"lock", 18},     {"silver", 20}, {"gold", 22},  {"slow", 25},  {"fast", 26},
};

// Blanks inside the text stay: " a b " gives a = 1 and b = 3, so three characters from index 1. A
// carriage return counts as blank, so CRLF sources read the same. For an all-blank string a is
// npos and the result is empty.
std::string trim(const std::string &s) {
    size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The colour stays empty when the legend line names only a type; named_colour then reports it as
// not given in hex.
struct Legend {
    int type;
    std::string colour;
};

// Reads "KEY = value" lines and one-character legend lines until GRID; returns the grid lines.
std::vector<std::string> read_source(const std::string &path, std::map<std::string, std::string> *keys,
                                     std::map<char, Legend> *legend) {
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> grid;
    bool in_grid = false;
    while (std::getline(in, line)) {
        if (in_grid) {
            // After GRID each line is a row, even a blank one or one starting with '#'. Trimming
            // cannot shift the columns as long as empty cells are written as '.', not as spaces.
            grid.push_back(trim(line));
            continue;
        }
        std::string t = trim(line);
        // Only a '#' at the start of the line makes a comment here, because values such as #FFC840
        // contain one too.
        if (t.empty() || t[0] == '#') {
            continue;
        }
        if (t == "GRID") {
            in_grid = true;
            continue;
        }
        // Split at the first '=': "r = normal red" gives the key "r" and the value "normal red".
        size_t eq = t.find('=');
        std::string k = trim(t.substr(0, eq)), v = trim(t.substr(eq + 1));
        // The length of the key alone tells a legend line from a setting, so a setting cannot have
        // a one-letter name.
        if (k.size() == 1) {
            std::istringstream words(v);
            std::string type, colour;
            words >> type >> colour;
            (*legend)[k[0]] = Legend{type_words.at(type), colour};
        } else {
            (*keys)[k] = v;
        }
    }
    return grid;
}

// "#FFC840" is seven characters long and gives 0xFFC840. Six hex digits reach no further than
// 0xFFFFFF, so the marker 0xFFFFFFFF cannot be mistaken for a real colour.
uint32_t named_colour(const std::string &c) {
    // The colours the default packs use by hex are checked exactly; named ones through the key.
    return c.size() == 7 && c[0] == '#' ? uint32_t(std::stoul(c.substr(1), nullptr, 16)) : 0xFFFFFFFF;
}

SourcePack read_pack(int n) {
    std::string dir = std::string(PELLAVINE_SOURCE_DIR) + "/data-src/packs/pack" + std::to_string(n);
    SourcePack pack;
    std::map<char, Legend> legend;
    // Only the keys and the shared legend are wanted from pack.txt; the grid lines it returns are
    // dropped.
    read_source(dir + "/pack.txt", &pack.keys, &legend);
    // Stops at the first number without a file, so the boards have no gaps and boards.size() is
    // also the last board's number.
    for (int b = 1;; b++) {
        char name[32];
        snprintf(name, sizeof(name), "/board%02d.txt", b);
        if (!test_file_exists(dir + name)) {
            break;
        }
        SourceBoard board;
        // Each board starts from a fresh copy of the pack's legend. Its own entries replace the
        // shared ones without leaking into the next board.
        std::map<char, Legend> board_legend = legend;
        std::vector<std::string> grid = read_source(dir + name, &board.keys, &board_legend);
        EXPECT_GE(grid.size(), size_t(NUM_BRICKS_Y)) << name;
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            for (int c = 0; c < NUM_BRICKS_X; c++) {
                // Missing rows and the missing end of a short row read as empty cells. This also
                // keeps the indexes in range when the row check above has failed, since EXPECT_GE
                // does not stop the function.
                char s = r < int(grid.size()) && c < int(grid[size_t(r)].size()) ? grid[size_t(r)][size_t(c)]
                                                                                 : '.';
                // '.' is never looked up, so it needs no legend entry. Any other character without
                // one makes at() throw, which fails the test.
                board.type[r][c] = s == '.' ? 0 : board_legend.at(s).type;
                board.colour[r][c] = s == '.' ? 0 : named_colour(board_legend.at(s).colour);
            }
        }
        pack.boards.push_back(board);
    }
    return pack;
}

// EXPECT_TRUE is used because gtest's ASSERT macros need a function that returns void. After a bad
// check byte the text is still returned and the caller goes on comparing.
std::string decode_config(int n) {
    std::string bytes = test_read_file("boardpacks/pack" + std::to_string(n) + "/config.esf");
    bool ok = false;
    std::string text = esf_decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), &ok);
    EXPECT_TRUE(ok) << "pack " << n << ": the check byte does not match";
    return text;
}

// Accepts capitals, digits, space, comma and exclamation mark. An empty string passes, so callers
// compare the name with its source as well.
bool font0_text(const std::string &s) {
    for (char c : s) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == ',' || c == '!')) {
            return false;
        }
    }
    return true;
}

// The areas of a map, numbered as the game binds keys to them (first pixel in rows 0 to h - 2,
// columns 0 to w - 2); 0 for pixels of areas that get no key.
std::vector<int> label_areas(BITMAP *map, int *count) {
    // A flood fill with its own stack instead of recursion, as one area of a 640 x 480 map can
    // cover up to 307200 pixels.
    int w = map->w, h = map->h;
    // Pixel (x, y) is at y * w + x. A label other than 0 also marks the pixel as visited.
    std::vector<int> label(size_t(w * h), 0), stack;
    *count = 0;
    // The last row and column start no area of their own, but the fill below still reaches into
    // them from areas that began earlier.
    for (int y = 0; y < h - 1; y++) {
        for (int x = 0; x < w - 1; x++) {
            if (label[size_t(y * w + x)]) {
                continue;
            }
            ++*count;
            stack.assign(1, y * w + x);
            // Pixels are labelled when pushed, not when popped, so none gets onto the stack twice.
            label[size_t(y * w + x)] = *count;
            while (!stack.empty()) {
                int p = stack.back();
                stack.pop_back();
                int px = p % w, py = p / w;
                // Diagonal neighbours do not connect: two areas of one map colour that touch only
                // at a corner stay apart, while those sharing an edge become one.
                const int nx[4] = {px - 1, px + 1, px, px}, ny[4] = {py, py, py - 1, py + 1};
                for (int i = 0; i < 4; i++) {
                    // The bounds are tested first, so the label and the map are never read outside
                    // the picture.
                    if (nx[i] >= 0 && ny[i] >= 0 && nx[i] < w && ny[i] < h &&
                        !label[size_t(ny[i] * w + nx[i])] && map->line[ny[i]][nx[i]] == map->line[py][px]) {
                        label[size_t(ny[i] * w + nx[i])] = *count;
                        stack.push_back(ny[i] * w + nx[i]);
                    }
                }
            }
        }
    }
    return label;
}

class Packs : public ::testing::Test {
  protected:
    // With doubling off a map keeps its 640 x 480 size, which the cell arithmetic of the board
    // test relies on.
    void SetUp() override {
        game_data_setup();
        saf_reset_state();
        saf_double_resolution = 0;
    }
};

TEST_F(Packs, ConfigurationsHoldTheAuthoredKeys) {
    for (int n = 0; n <= 1; n++) {
        SCOPED_TRACE("pack " + std::to_string(n));
        ASSERT_TRUE(test_file_exists("boardpacks/pack" + std::to_string(n) + "/config.esf"));
        ASSERT_TRUE(test_file_exists("boardpacks/pack" + std::to_string(n) + "/board_icon.bmp"));
        SourcePack src = read_pack(n);
        std::string text = decode_config(n);
        // The get_config calls below read this text until the next pack replaces it.
        set_config_data(text.c_str(), int(text.size()));
        // The default -1 can never equal a board count, so a missing key fails too.
        EXPECT_EQ(get_config_int("PACK", "NUM_BOARDS", -1), int(src.boards.size()));
        // The game refuses a pack whose ID is not its folder number.
        EXPECT_EQ(get_config_int("PACK", "ID", -1), n);
        // '*' is outside the characters font0_text accepts, so a missing name fails the check
        // below as well.
        EXPECT_EQ(std::string(get_config_string("PACK", "NAME", "*")), src.keys["NAME"]);
        EXPECT_TRUE(font0_text(get_config_string("PACK", "NAME", "*")));
        EXPECT_EQ(uint32_t(get_config_hex("PACK", "COL", 0)), named_colour(src.keys["COL"]));
        for (size_t b = 0; b < src.boards.size(); b++) {
            char section[16];
            snprintf(section, sizeof(section), "BOARD_%02d", int(b + 1));
            SCOPED_TRACE(section);
            auto &k = src.boards[b].keys;
            EXPECT_EQ(get_config_int(section, "NUM", -1), int(b + 1));
            EXPECT_EQ(get_config_int(section, "MUSIC", -1), std::stoi(k["MUSIC"]));
            // Narrower than the pack compiler, which also takes -1: each board of the default
            // packs must name one of the tracks 1 to 6.
            EXPECT_GE(get_config_int(section, "MUSIC", -1), 1);
            EXPECT_LE(get_config_int(section, "MUSIC", -1), 6);
            std::string name = get_config_string(section, "NAME", "");
            EXPECT_EQ(name, k["NAME"]);
            EXPECT_TRUE(font0_text(name)) << name;
            // A missing key reads as "*", so both pictures must be named in the configuration and
            // exist as files.
            std::string bg = get_config_string(section, "BACKGROUND", "*"),
                        bg2 = get_config_string(section, "BACKGROUND2", "*");
            EXPECT_EQ(bg, k["BACKGROUND"]);
            EXPECT_EQ(bg2, k["BACKGROUND2"]);
            EXPECT_TRUE(test_file_exists("background/" + bg + ".safi")) << bg;
            EXPECT_TRUE(test_file_exists("background/" + bg2 + ".safi")) << bg2;
        }
    }
    // The loops above would pass without checking a single board if the sources were not found;
    // these minimums rule that out.
    EXPECT_GE(read_pack(0).boards.size(), 25u);
    EXPECT_GE(read_pack(1).boards.size(), 10u);
}

// Every brick of a board file lies in its cell as its own area; everything else is Background.
TEST_F(Packs, BoardFilesDecodeToTheirLayouts) {
    for (int n = 0; n <= 1; n++) {
        SourcePack src = read_pack(n);
        for (size_t b = 0; b < src.boards.size(); b++) {
            // The built files carry no leading zero: board01.txt becomes 1.safi.
            std::string path = "boardpacks/pack" + std::to_string(n) + "/" + std::to_string(b + 1) + ".safi";
            SCOPED_TRACE(path);
            ASSERT_TRUE(test_file_exists(path));
            // Emptied first, so that no brick of the previous board can stand in for one this file
            // fails to give.
            clear_brick_grid(play.grid);
            ASSERT_EQ(load_safi(path.c_str(), 7, 1), 1);
            take_safi_bricks(play.grid);
            BITMAP *map = last_area_map;
            CKeyList *keys = last_ckeys;
            ASSERT_EQ(map->w, 640);
            ASSERT_EQ(map->h, 480);
            int areas = 0;
            std::vector<int> label = label_areas(map, &areas);
            // label_areas numbers areas in the order keys are bound, so with equal counts label k
            // belongs to keys->key[k].
            EXPECT_EQ(areas, keys->count);
            // Entry 0 collects the pixels of areas without a key, hence one entry more than there
            // are areas.
            std::vector<int> size(size_t(areas) + 1, 0);
            for (int l : label) {
                size[size_t(l)]++;
            }
            const SourceBoard &sb = src.boards[b];
            for (int r = 0; r < NUM_BRICKS_Y; r++) {
                for (int c = 0; c < NUM_BRICKS_X; c++) {
                    int t = sb.type[r][c];
                    ASSERT_EQ(brick_cell(c, r).type, t) << "cell " << c << ", " << r;
                    int x0 = c * 32, y0 = r * 20;
                    // Samples the middle of the cell. Column 2, row 3 starts at (64, 60), so pixel
                    // (80, 70) is read, at index 70 * 640 + 80 = 44880.
                    int k = label[size_t((y0 + 10) * 640 + x0 + 16)];
                    ASSERT_GE(k, 1);
                    const CKey &key = keys->key[k];
                    // Empty cells, invisible bricks and types 19 to 24, which include the silver
                    // and gold ones, have no tile of their own in the picture.
                    bool flat = t == 0 || t == 5 || (t >= 19 && t <= 24);
                    if (flat) {
                        EXPECT_EQ(key.material, MATERIAL_BACKGROUND) << "cell " << c << ", " << r;
                        continue;
                    }
                    EXPECT_NE(key.material, MATERIAL_BACKGROUND) << "cell " << c << ", " << r;
                    // The brick's area is exactly its cell.
                    int in = 0;
                    for (int y = y0; y < y0 + 20; y++) {
                        for (int x = x0; x < x0 + 32; x++) {
                            in += label[size_t(y * 640 + x)] == k;
                        }
                    }
                    EXPECT_EQ(in, 32 * 20) << "cell " << c << ", " << r;
                    // Both counts are needed. Two neighbouring bricks merged into one area would
                    // still give in = 640 for each cell, but a size of 1280.
                    EXPECT_EQ(size[size_t(k)], 32 * 20) << "cell " << c << ", " << r;
                    if (sb.colour[r][c] != 0xFFFFFFFF) {
                        // The brick's own colour is its body, one of its control colours.
                        bool body = false;
                        for (int gr = 0; gr < key.grid_h; gr++) {
                            for (int gc = 0; gc < key.grid_w; gc++) {
                                // Three bytes in the order red, green, blue: FF C8 40 is put
                                // together as 0xFFC840. This k hides the area number k of the
                                // outer loop.
                                const uint8_t *k = key.colours + ckey_colour_offset(gr, gc);
                                body = body || uint32_t(k[0] << 16 | k[1] << 8 | k[2]) == sb.colour[r][c];
                            }
                        }
                        EXPECT_TRUE(body) << "cell " << c << ", " << r;
                    }
                }
            }
            rm_destroy(map);
            free_ckeys(keys);
        }
    }
}

// The weights add up to 1, so the result lies between 0 for black and 255 for white. The grid must
// have at least one column.
double row_brightness(const CKey &key, int row) {
    double sum = 0;
    for (int c = 0; c < key.grid_w; c++) {
        const uint8_t *k = key.colours + ckey_colour_offset(row, c);
        sum += 0.299 * k[0] + 0.587 * k[1] + 0.114 * k[2];
    }
    return sum / key.grid_w;
}

// Bricks are lacquered tiles under the game's bevel, not flat fills: every brick's key is a grid
// of more than 3 x 3 control colours, lit at the top and darker at its foot, in every material.
TEST_F(Packs, BrickKeysAreLitTilesOfEveryMaterial) {
    std::map<int, int> seen;
    for (int n = 0; n <= 1; n++) {
        const size_t boards = read_pack(n).boards.size();
        for (size_t b = 1; b <= boards; b++) {
            std::string path = "boardpacks/pack" + std::to_string(n) + "/" + std::to_string(b) + ".safi";
            SCOPED_TRACE(path);
            ASSERT_EQ(load_safi(path.c_str(), 7, 0), 1);
            CKeyList *keys = last_ckeys;
            // Keys count from 1, so the last one is key[count].
            for (int k = 1; k <= keys->count; k++) {
                const CKey &key = keys->key[k];
                if (key.material == MATERIAL_BACKGROUND) {
                    continue;
                }
                seen[key.material]++;
                EXPECT_GT(key.grid_w, 3) << "key " << k;
                EXPECT_GT(key.grid_h, 3) << "key " << k;
                // The margin is on the scale of 0 to 255: with a foot of 100 the top row must be
                // brighter than 120.
                EXPECT_GT(row_brightness(key, 0), row_brightness(key, key.grid_h - 1) + 20) << "key " << k;
            }
            rm_destroy(last_area_map);
            free_ckeys(keys);
            // The map and keys are freed, so the globals must not go on pointing at them.
            last_area_map = nullptr;
            last_ckeys = nullptr;
        }
    }
    // A material no brick used gets a fresh 0 from operator[] and fails under its own name.
    for (int m = 1; m < NUM_MATERIALS; m++) {
        EXPECT_GT(seen[m], 0) << material_text[m];
    }
}

// Between them the packs use every brick type there is; every board can be finished and leaves
// the bat's rows free.
TEST_F(Packs, EveryBrickTypeIsUsedAndEveryBoardIsPlayable) {
    std::map<int, int> used;
    for (int n = 0; n <= 1; n++) {
        std::vector<SourceBoard> boards = read_pack(n).boards;
        for (size_t b = 0; b < boards.size(); b++) {
            int must_clear = 0;
            for (int r = 0; r < NUM_BRICKS_Y; r++) {
                for (int c = 0; c < NUM_BRICKS_X; c++) {
                    int t = boards[b].type[r][c];
                    used[t]++;
                    // Only normal, hard, dhard and explosive bricks count; a board made of
                    // indestructible and bonus bricks alone fails.
                    must_clear += t == 1 || t == 2 || t == 3 || t == 6;
                    // Rows 20 to 23 must be empty.
                    EXPECT_TRUE(t == 0 || r < 20)
                        << "pack " << n << " board " << b + 1 << ": a brick in row " << r;
                }
            }
            // A board without bricks that must be cleared would end on its first tick.
            EXPECT_GT(must_clear, 0) << "pack " << n << " board " << b + 1;
        }
    }
    for (auto &[word, type] : type_words) {
        EXPECT_GT(used[type], 0) << word;
    }
}

} // namespace
