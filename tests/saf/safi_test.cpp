// The .safi files: the run stream, key records, bricks, the reader's checks and round trips.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include <cstdlib>
#include <random>

#include "boards/brick_grid.h"
#include "frame/resources.h"
#include "frame/safe_file.h"
#include "frame/shutdown.h"
#include "tests/saf/saf_test_util.h"

namespace {
// The reader leaves its results in globals (last_area_map, last_ckeys, safi_bricks, board_class),
// so the tests share state that outlives each of them. The fixture starts every test with no map
// and no keys and afterwards frees whatever the last load left. safi_bricks and board_class are
// not reset here: a test that looks at them sets them first.
class SafiTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This comes first because the tests create bitmaps, and the reader measures maps against
        // the 1280 x 960 buffer made here.
        saf_test_init();
        dir = test_make_temp_dir("safi");
        saf_double_resolution = 0;
        last_area_map = nullptr;
        last_ckeys = nullptr;
    }
    void TearDown() override {
        // This also runs after a failed ASSERT has left a test early. A test that frees the loaded
        // map or keys itself must therefore set the pointer to null or load again, or they would
        // be freed twice.
        if (last_ckeys) {
            free_ckeys(last_ckeys);
        }
        if (last_area_map) {
            rm_destroy(last_area_map);
        }
        last_area_map = nullptr;
        last_ckeys = nullptr;
        // Left at 1, it would let a later test's save with mode 7 write the brick and class
        // sections.
        editor_mode = 0;
    }
    std::string dir;
};

// The result holds the runs only, without the map's tag, width and height, so decode() has to be
// told the size.
std::vector<uint8_t> encode(const std::vector<std::string> &rows) {
    BITMAP *map = map_from_rows(rows);
    std::vector<uint8_t> out;
    ale_encode(map, &out);
    destroy_bitmap(map);
    return out;
}

// The values read back from a stream for a w x h map, in scan order.
std::vector<int> decode(const std::vector<uint8_t> &stream, int w, int h, int *ok = nullptr) {
    BITMAP *map = create_bitmap_ex(8, w, h);
    size_t used = 0;
    int r = ale_decode(stream.data(), stream.size(), map, &used);
    if (ok) {
        *ok = r;
    }
    std::vector<int> out = serpentine(map);
    destroy_bitmap(map);
    return out;
}

// A whole file: header, the map and zero keys.
std::string file_with(const std::string &sections) {
    // Adds just the magic and version 1. Callers pass whole sections, and the end tag 0 only when
    // they want it, because the reader also accepts a file that stops after a complete section.
    return std::string("SAFI\x01", 5) + sections;
}

// Sections hold zero bytes, so the strings passed in are built with explicit lengths; a plain
// literal would end at its first zero.
int load_bytes(const std::string &bytes, int key_mode = 0, int allow_double = 0) {
    return load_safi_memory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), "test", key_mode,
                            allow_double);
}
TEST_F(SafiTest, AFailedSaveKeepsTheOldPictureByteForByte) {
    std::string path = dir + "/kept.safi";
    BITMAP *map = map_from_rows({"0110", "1221"});
    CKeyList *keys = create_ckeys(0);
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
    const std::string old_bytes = test_read_file(path);
    // The first pixel is changed because it is certain to reach the file: the run byte goes from
    // 0x00 to 0x03. The last pixel in scan order is not stored, so a change there could leave the
    // bytes equal.
    map->line[0][0] = 3;
    for (int step = 0; step < SAFE_FILE_STEPS; step++) {
        SCOPED_TRACE(step);
        // Arms a failure for the next save only. The save after the loop succeeds without anything
        // being disarmed.
        safe_file_fail_at(step);
        EXPECT_EQ(save_safi(path.c_str(), map, keys, 3), 0);
        EXPECT_EQ(test_read_file(path), old_bytes);
        EXPECT_FALSE(test_file_exists(path + ".tmp"));
    }
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
    EXPECT_NE(test_read_file(path), old_bytes);
    destroy_bitmap(map);
    free_ckeys(keys);
}

} // namespace

TEST_F(SafiTest, TwoByTwoMapIsOneRunOfThree) {
    std::string path = dir + "/two.safi";
    BITMAP *map = map_from_rows({"11", "11"});
    CKeyList *keys = create_ckeys(0);
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
    // After the header come tag 1, width 2 and height 2 with the high byte first, then one run
    // byte. 0x09 is code 1 in the low two bits and 2 above them, which means three pixels; the
    // fourth is implied. Tag 2 with a count of 0 is the empty key section, and the last 0 ends the
    // file.
    std::string expect = std::string("SAFI\x01\x01\x00\x02\x00\x02\x09\x02\x00\x00\x00", 15);
    EXPECT_EQ(test_read_file(path), expect);
    ASSERT_EQ(load_safi(path.c_str(), 0, 0), 1);
    EXPECT_EQ(rows_of_map(last_area_map), (std::vector<std::string>{"11", "11"}));
    EXPECT_EQ(last_ckeys->count, 0);
    destroy_bitmap(map);
    free_ckeys(keys);
}

// A run byte holds a colour code in its low two bits and a length in the upper six. Values 0 to 61
// there mean 1 to 62 pixels; 62 adds one more byte and 63 adds two, high byte first, each counted
// on top of 62. So 63 pixels of value 2 are 0xFA 0x01, and 318 pixels of value 3 are 0xFF 0x01
// 0x00. The map's last pixel is never stored and reads back as the one before it, or as 0 when it
// is the only pixel.
TEST_F(SafiTest, RunLengthForms) {
    struct Case {
        const char *what;
        std::vector<std::string> rows;
        std::vector<uint8_t> stream;
        std::string read_back; // serpentine values
    };
    std::string r63(63, '2'), r318(318, '3');
    // Value 4 has no code of its own: it is written by repeating the code of the run before. In
    // the third case 0x11 comes three times and reads as five 1s, five 4s and five 1s, since the
    // third repeat follows a 4 and means 1 again. The closing 0x0C is four 0s, with the fifth
    // implied.
    std::vector<Case> cases = {
        {"63 then a different last pixel", {r63 + "0"}, {0xFA, 0x01}, r63 + "2"},
        {"318 then two", {r318 + "00"}, {0xFF, 0x01, 0x00, 0x00}, r318 + "00"},
        {"1, 4, 1 in runs of five",
         {"11111444441111100000"},
         {0x11, 0x11, 0x11, 0x0C},
         "11111444441111100000"},
        {"one pixel map", {"3"}, {}, "0"},
        {"serpentine rows", {"1122", "3300"}, {0x05, 0x06, 0x04, 0x03}, "11220033"},
        {"a different last pixel", {"1112"}, {0x09}, "1111"},
        {"runs across rows both ways, longer than eight",
         {"0000000000111", "2222222222211", "3333333333333"},
         {0x24, 0x11, 0x2A, 0x2F},
         "000000000011111222222222223333333333333"},
    };
    // Each case is checked in both directions against the fixed bytes, so an error made alike in
    // the encoder and the decoder cannot cancel out.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(encode(c.rows), c.stream);
        int w = int(c.rows[0].size()), h = int(c.rows.size());
        int ok = 0;
        std::vector<int> got = decode(c.stream, w, h, &ok);
        EXPECT_EQ(ok, 1);
        std::string text;
        for (int v : got) {
            text.push_back(char('0' + v));
        }
        EXPECT_EQ(text, c.read_back);
    }
}

TEST_F(SafiTest, MaximumRunsAndTheFourthColour) {
    // 65,597 pixels is the longest run; a longer stretch is cut, and after a cut a repeated
    // code means the same value again.
    const int w = 400, h = 400;
    BITMAP *map = create_bitmap_ex(8, w, h);
    clear_to_color(map, 2);
    // Rows 200 to 299: value 4, then 1.
    for (int y = 200; y < h; y++) {
        memset(map->line[y], y < 300 ? 4 : 1, w);
    }
    std::vector<uint8_t> stream;
    ale_encode(map, &stream);
    // The codes in the stream are 2, 2, 2 and 1. The second follows a run of full length and
    // continues the 2s; the third follows the 14,403 run and so means 4. The last two pixels are
    // both 1, which is why the maps can be compared without adjusting the end.
    BITMAP *back = create_bitmap_ex(8, w, h);
    size_t used = 0;
    ASSERT_EQ(ale_decode(stream.data(), stream.size(), back, &used), 1);
    EXPECT_EQ(used, stream.size());
    // 80,000 pixels of 2 become 65,597 + 14,403: the 4s follow a short run and keep their code.
    EXPECT_EQ(serpentine(back), serpentine(map));
    destroy_bitmap(back);
    destroy_bitmap(map);
}

TEST_F(SafiTest, FourthColourWithoutACodeChangesOnlyItsOwnRun) {
    // A first run of value 4 has no code: it is written as a value unlike the next run's.
    std::vector<uint8_t> s1 = encode({"44400011"});
    // The next run is 0, so the 4s are written as 1. Written as 0, they would make the following
    // code a repeat, and the 0s would read back as 4s.
    std::vector<int> got1 = decode(s1, 8, 1);
    EXPECT_EQ(got1, (std::vector<int>{1, 1, 1, 0, 0, 0, 1, 1}));
    // Here the next run is 1, so the 4s can become 0.
    std::vector<uint8_t> s2 = encode({"44411100"});
    std::vector<int> got2 = decode(s2, 8, 1);
    EXPECT_EQ(got2, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0}));
}

// A record is a flag byte, a material byte if the flag is 1, grid width and height each less one,
// then three colour bytes per cell. Material 1 is the default and is written as flag 0 without a
// material byte; material 0 has to be spelled out, which makes its record seven bytes instead of
// six.
TEST_F(SafiTest, KeyRecords) {
    struct Case {
        uint8_t material;
        std::string record;
    };
    std::vector<Case> cases = {
        {1, std::string("\x00\x00\x00\x0A\x14\x1E", 6)},
        {0, std::string("\x01\x00\x00\x00\x0A\x14\x1E", 7)},
        {4, std::string("\x01\x04\x00\x00\x0A\x14\x1E", 7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.material));
        std::string path = dir + "/key.safi";
        BITMAP *map = map_from_rows({"00", "00"});
        CKeyList *keys = create_ckeys(1);
        add_ckey(keys, 0, 0, 0x0A141E);
        keys->key[1].material = c.material;
        ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
        std::string bytes = test_read_file(path);
        // The key section is the last one in this file, so only the tail is compared: tag 2, a
        // two-byte count of 1, the record and the end tag.
        std::string expect = std::string("\x02\x00\x01", 3) + c.record + std::string("\x00", 1);
        ASSERT_GE(bytes.size(), expect.size());
        EXPECT_EQ(bytes.substr(bytes.size() - expect.size()), expect);
        ASSERT_EQ(load_safi(path.c_str(), 0, 0), 1);
        ASSERT_EQ(last_ckeys->count, 1);
        const CKey &k = last_ckeys->key[1];
        EXPECT_EQ(k.material, c.material);
        EXPECT_EQ(k.grid_w, 1);
        EXPECT_EQ(k.grid_h, 1);
        EXPECT_EQ(k.colours[0], 10);
        EXPECT_EQ(k.colours[1], 20);
        EXPECT_EQ(k.colours[2], 30);
        // Bound to the map's one area.
        EXPECT_EQ(k.seed_x, 0);
        EXPECT_EQ(k.seed_y, 0);
        destroy_bitmap(map);
        free_ckeys(keys);
        // Freed inside the loop because the next case's load puts new objects in these globals.
        free_ckeys(last_ckeys);
        rm_destroy(last_area_map);
        last_ckeys = nullptr;
        last_area_map = nullptr;
    }
}

TEST_F(SafiTest, GradientKeyRoundTrip) {
    std::string path = dir + "/grad.safi";
    BITMAP *map = map_from_rows({"0011", "0011"});
    CKeyList *keys = create_ckeys(2);
    add_ckey(keys, 0, 0, 0x102030);
    add_ckey(keys, 2, 0, 0x405060);
    CKey &k = keys->key[2];
    k.grid_w = 3;
    k.grid_h = 2;
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 3; c++) {
            // Each cell gets a different colour, so swapped rows and columns or a wrong stride
            // would show.
            uint8_t *p = k.colours + ckey_colour_offset(r, c);
            p[0] = uint8_t(1 + r * 3 + c);
            p[1] = uint8_t(100 + r);
            p[2] = uint8_t(200 + c);
        }
    }
    k.material = 2;
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
    ASSERT_EQ(load_safi(path.c_str(), 0, 0), 1);
    ASSERT_EQ(last_ckeys->count, 2);
    const CKey &b = last_ckeys->key[2];
    EXPECT_EQ(b.grid_w, 3);
    EXPECT_EQ(b.grid_h, 2);
    EXPECT_EQ(b.material, 2);
    // Compares the whole colour table, including the cells outside the 3 x 2 grid, which must
    // match those of a key made by add_ckey().
    EXPECT_EQ(memcmp(b.colours, k.colours, SAF_COLOUR_BYTES), 0);
    // The file stores no seeds. They come from binding the keys to the loaded map, where the area
    // of 1s has its first pixel at column 2 of row 0.
    EXPECT_EQ(b.seed_x, 2);
    EXPECT_EQ(b.seed_y, 0);
    destroy_bitmap(map);
    free_ckeys(keys);
}

// A cell of the brick section the reader fills and the writer writes.
int8_t &section_brick(int x, int y) {
    // The cells of one column lie together here, while the file goes row by row. In a section 20
    // cells wide, brick (3, 4) is byte 4 * 20 + 3, but here it is element 3 * SAFI_BRICKS_Y + 4.
    // The indices are not checked.
    return safi_bricks[x * SAFI_BRICKS_Y + y];
}

TEST_F(SafiTest, BricksSectionFillsOnlyTheGrid) {
    // 55 is outside the values 1 to 26 used below, so a grid cell the reader skipped would be
    // noticed.
    memset(safi_bricks, 55, sizeof(safi_bricks));
    // Tag 4 is followed by the highest column and row, not by counts: 19 and 32 announce 20 x 33 =
    // 660 cells.
    std::string bricks = std::string("\x04\x13\x20", 3);
    for (int y = 0; y <= 32; y++) {
        for (int x = 0; x <= 19; x++) {
            // Cells outside the grid carry 99, which must never arrive anywhere.
            bricks.push_back(char(x < 19 && y < 24 ? 1 + (x + y) % 26 : 99));
        }
    }
    // Tag 8 can be found only if the reader also steps over the cells outside the grid.
    std::string file = file_with(bricks + std::string("\x08\x05\x00", 3));
    ASSERT_EQ(load_bytes(file), 1);
    EXPECT_EQ(safi_bricks_read, 1);
    for (int x = 0; x < SAFI_BRICKS_X; x++) {
        for (int y = 0; y < SAFI_BRICKS_Y; y++) {
            EXPECT_EQ(section_brick(x, y), 1 + (x + y) % 26);
        }
    }
    EXPECT_EQ(board_class, 5);
    // A smaller section leaves the cells it does not hold empty, not as the last file had them.
    ASSERT_EQ(load_bytes(file_with(std::string("\x04\x00\x00\x02", 4))), 1);
    EXPECT_EQ(section_brick(0, 0), 2);
    EXPECT_EQ(section_brick(1, 0), 0);
    EXPECT_EQ(section_brick(18, 23), 0);
    // A file without one says so and keeps them.
    ASSERT_EQ(load_bytes(file_with("")), 1);
    EXPECT_EQ(safi_bricks_read, 0);
    EXPECT_EQ(section_brick(0, 0), 2);
}

TEST_F(SafiTest, BoardFileWritesBricksOnlyFromTheEditor) {
    memset(safi_bricks, 0, sizeof(safi_bricks));
    section_brick(3, 4) = BRICK_HARD;
    section_brick(18, 23) = BRICK_GOLD_ON;
    board_class = 0;
    BITMAP *map = create_bitmap_ex(8, 640, 480);
    clear_bitmap(map);
    CKeyList *keys = create_ckeys(1);
    add_ckey(keys, 0, 0, 0x808080);
    std::string plain = dir + "/plain.safi", board = dir + "/board.safi";
    // Bricks and class need both mode 7 and the editor. This save has the mode without the editor
    // and the next has the editor without the mode; both must give the same bytes.
    editor_mode = 0;
    ASSERT_EQ(save_safi(board.c_str(), map, keys, 7), 1);
    std::string no_bricks = test_read_file(board);
    editor_mode = 1;
    ASSERT_EQ(save_safi(plain.c_str(), map, keys, 3), 1);
    EXPECT_EQ(test_read_file(plain), no_bricks);
    ASSERT_EQ(save_safi(board.c_str(), map, keys, 7), 1);
    std::string bytes = test_read_file(board);
    // Tag 4, X = 19, Y = 32, 660 brick bytes, tag 8, class, end.
    ASSERT_EQ(bytes.size(), no_bricks.size() + 3 + 660 + 2);
    // The shorter file ends with its end tag, and the brick section starts at that position in the
    // longer one.
    size_t at = no_bricks.size() - 1;
    EXPECT_EQ(uint8_t(bytes[at]), 4);
    EXPECT_EQ(uint8_t(bytes[at + 1]), 19);
    EXPECT_EQ(uint8_t(bytes[at + 2]), 32);
    EXPECT_EQ(uint8_t(bytes[at + 3 + 4 * 20 + 3]), BRICK_HARD);
    EXPECT_EQ(uint8_t(bytes[at + 3 + 23 * 20 + 18]), BRICK_GOLD_ON);
    EXPECT_EQ(uint8_t(bytes[bytes.size() - 3]), 8);
    // Cleared so that the bricks found after the load can only have come from the file.
    memset(safi_bricks, 0, sizeof(safi_bricks));
    ASSERT_EQ(load_safi(board.c_str(), 7, 0), 1);
    EXPECT_EQ(section_brick(3, 4), BRICK_HARD);
    EXPECT_EQ(section_brick(18, 23), BRICK_GOLD_ON);
    destroy_bitmap(map);
    free_ckeys(keys);
}

TEST_F(SafiTest, HeaderChecks) {
    BITMAP *before = create_bitmap_ex(8, 1, 1);
    // Stands in for a map loaded earlier: none of these files has a map section, so the pointer
    // must stay as it is whether the load succeeds or not.
    last_area_map = before;
    struct Case {
        const char *what;
        std::string bytes;
        int result;
    };
    // Version 1 is the newest one accepted, and 0 passes too. A bare header is a valid file, but
    // one cut before the version byte is not.
    std::vector<Case> cases = {
        {"version 2", std::string("SAFI\x02\x00", 6), 0},
        {"wrong magic", std::string("SAFE\x01\x00", 6), 0},
        {"too short", std::string("SAF", 3), 0},
        {"no version", std::string("SAFI", 4), 0},
        {"no sections", std::string("SAFI\x01", 5), 1},
        {"unknown tags skipped", std::string("SAFI\x01\x07\x03\xFF\x00", 9), 1},
        {"version 0", std::string("SAFI\x00\x00", 6), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load_bytes(c.bytes), c.result);
        EXPECT_EQ(last_area_map, before);
    }
    // Cleared first, so that TearDown() does not free the same bitmap again.
    last_area_map = nullptr;
    destroy_bitmap(before);
}

TEST_F(SafiTest, MissingFileIsFatal) {
    std::string path = dir + "/none.safi";
    // The block runs in a child process, so its change of directory does not affect this one. The
    // empty pattern accepts any error output; the message itself is checked in the log below.
    EXPECT_EXIT(
        {
            saf_fatal_in(dir);
            load_safi(path.c_str(), 0, 0);
        },
        ::testing::ExitedWithCode(TEST_FATAL_EXIT), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("cannot open file: " + path + "\n"), std::string::npos);
}

TEST_F(SafiTest, RandomMapsRoundTrip) {
    // A fixed seed gives the same maps on every run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 rng(1234);
    std::string path = dir + "/random.safi";
    for (int round = 0; round < 300; round++) {
        int w = 1 + int(rng() % 48);
        int h = 1 + int(rng() % 48);
        // Rounds 0, 50, 100, 150, 200 and 250 use full-size maps.
        if (round % 50 == 0) {
            w = 640;
            h = 480;
        }
        BITMAP *map = create_bitmap_ex(8, w, h);
        // Runs of random length; the first run is never the 4th colour (it has no code).
        int value = int(rng() % 4);
        int left = 0;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (left == 0) {
                    // Drawing again until the value differs keeps neighbouring runs distinct. The
                    // draw made at the first pixel is thrown away, so the first run keeps its
                    // starting value of 0 to 3.
                    int next = int(rng() % 5);
                    while (next == value) {
                        next = int(rng() % 5);
                    }
                    if (y != 0 || x != 0) {
                        value = next;
                    }
                    // Lengths up to 400 reach all three length forms, which change at 63 and 318
                    // pixels. Lengths up to 12 fit in a single byte and give many changes of value
                    // instead.
                    left = 1 + int(rng() % (round % 3 == 0 ? 400 : 12));
                }
                map->line[y][x] = uint8_t(value);
                left--;
            }
        }
        CKeyList *keys = create_ckeys(0);
        ASSERT_EQ(save_safi(path.c_str(), map, keys, 3), 1);
        free_ckeys(keys);
        ASSERT_EQ(load_safi(path.c_str(), 0, 0), 1);
        std::vector<int> want = serpentine(map);
        // The last pixel reads back as the one before it.
        if (want.size() > 1) {
            want.back() = want[want.size() - 2];
        } else {
            want.back() = 0;
        }
        ASSERT_EQ(serpentine(last_area_map), want) << "round " << round << " " << w << " x " << h;
        rm_destroy(last_area_map);
        free_ckeys(last_ckeys);
        last_area_map = nullptr;
        last_ckeys = nullptr;
        destroy_bitmap(map);
    }
}

TEST_F(SafiTest, DamagedFilesAreRejectedWithoutChanges) {
    // A board file with every section: a 7 x 3 map, six keys (key 2 with a 4 x 3 grid, key 3 of
    // material 3), the bricks and the board class. Then every shorter cut of it.
    std::string path = dir + "/whole.safi";
    // Each number forms connected areas, six in all, one for each key. The last two pixels in scan
    // order are both 0, so the map reads back exactly.
    const std::vector<std::string> rows = {"0011220", "0011220", "3344000"};
    BITMAP *map = map_from_rows(rows);
    CKeyList *keys = create_ckeys(6);
    for (int i = 0; i < 6; i++) {
        add_ckey(keys, 0, 0, 0x203040 + i);
    }
    keys->key[2].grid_w = 4;
    keys->key[2].grid_h = 3;
    keys->key[3].material = 3;
    editor_mode = 1;
    memset(safi_bricks, 0, sizeof(safi_bricks));
    section_brick(0, 0) = BRICK_NORMAL;
    board_class = 5;
    ASSERT_EQ(save_safi(path.c_str(), map, keys, 7), 1);
    std::string whole = test_read_file(path);
    // Header 5 bytes. Map: tag, width, height and ten one-byte runs, 15 (to 20). Keys: tag, count
    // and records of 6, 39, 7, 6, 6 and 6 bytes, 73 (to 93). Bricks: tag, X 0, Y 0 and one byte,
    // 4 (to 97). Class: tag and byte, 2 (to 99). The end tag makes 100.
    ASSERT_EQ(whole.size(), 100u);
    // A file may simply end after the header or after any whole section; every other cut ends
    // inside the header or a section and is damaged.
    const std::vector<size_t> readable_cuts = {5, 20, 93, 97, 99};
    std::vector<size_t> read_cuts;
    size_t rejected = 0;
    // These mark the state before a load. A rejected file must leave the globals pointing at them,
    // even if its damage comes after a good map or key section.
    BITMAP *sentinel_map = create_bitmap_ex(8, 1, 1);
    CKeyList *sentinel_keys = create_ckeys(1);
    for (size_t cut = 0; cut < whole.size(); cut++) {
        SCOPED_TRACE(cut);
        last_area_map = sentinel_map;
        last_ckeys = sentinel_keys;
        // 77 and 99 differ from the file's own brick and class, so a section applied too early
        // would show. They are set again for each cut because a successful load may have replaced
        // them.
        section_brick(0, 0) = 77;
        board_class = 99;
        if (load_bytes(whole.substr(0, cut)) == 0) {
            rejected++;
            EXPECT_EQ(last_area_map, sentinel_map);
            EXPECT_EQ(last_ckeys, sentinel_keys);
            EXPECT_EQ(section_brick(0, 0), 77);
            EXPECT_EQ(board_class, 99);
            continue;
        }
        // What the sections before the cut hold was read; nothing else changed.
        read_cuts.push_back(cut);
        if (cut >= 20) {
            EXPECT_NE(last_area_map, sentinel_map);
            EXPECT_EQ(rows_of_map(last_area_map), rows);
        } else {
            EXPECT_EQ(last_area_map, sentinel_map);
        }
        if (cut >= 93) {
            ASSERT_NE(last_ckeys, sentinel_keys);
            EXPECT_EQ(last_ckeys->count, 6);
            EXPECT_EQ(last_ckeys->key[2].grid_w, 4);
            EXPECT_EQ(last_ckeys->key[2].grid_h, 3);
            EXPECT_EQ(last_ckeys->key[3].material, 3);
            EXPECT_EQ(last_ckeys->key[4].material, MATERIAL_NORMAL);
        } else {
            EXPECT_EQ(last_ckeys, sentinel_keys);
        }
        EXPECT_EQ(section_brick(0, 0), cut >= 97 ? BRICK_NORMAL : 77);
        EXPECT_EQ(board_class, cut >= 99 ? 5 : 99);
        // Frees only what this load made; the sentinels are needed for the next cut.
        if (last_area_map != sentinel_map) {
            rm_destroy(last_area_map);
        }
        if (last_ckeys != sentinel_keys) {
            free_ckeys(last_ckeys);
        }
    }
    EXPECT_EQ(read_cuts, readable_cuts);
    // There are 100 cuts, from 0 to 99 bytes, and five of them are readable.
    EXPECT_EQ(rejected, 95u);
    // The last cut, at 99 bytes, was readable, so both pointers refer to objects already freed in
    // the loop.
    last_area_map = nullptr;
    last_ckeys = nullptr;
    ASSERT_EQ(load_bytes(whole), 1);
    EXPECT_EQ(last_ckeys->count, 6);
    EXPECT_EQ(board_class, 5);
    destroy_bitmap(sentinel_map);
    free_ckeys(sentinel_keys);
    destroy_bitmap(map);
    free_ckeys(keys);
}

TEST_F(SafiTest, OversizedGridsAndKeyCountsDropTheSurplus) {
    // Key 1 has a 17 x 2 grid; key 2 follows and must still be read in step.
    std::string keys = std::string("\x02\x00\x02", 3);
    // Flag 0, then 16 and 1 for a grid of 17 x 2. The 17th cell of each row has to be read and
    // dropped; otherwise row 1 would start one cell early and key 2 would be read from the wrong
    // byte.
    keys += std::string("\x00\x10\x01", 3);
    for (int r = 0; r < 2; r++) {
        for (int c = 0; c < 17; c++) {
            keys += char(c + 1);
            keys += char(r + 1);
            keys += char(c == 16 ? 0xEE : 0);
        }
    }
    keys += std::string("\x01\x02\x00\x00\x11\x22\x33", 7);
    ASSERT_EQ(load_bytes(file_with(keys + std::string("\x08\x09", 2))), 1);
    ASSERT_EQ(last_ckeys->count, 2);
    EXPECT_EQ(last_ckeys->key[1].grid_w, 16);
    EXPECT_EQ(last_ckeys->key[1].grid_h, 2);
    // Red carries the column plus one and green the row plus one, so 16 and 2 show that row 1 was
    // read in step.
    EXPECT_EQ(last_ckeys->key[1].colours[ckey_colour_offset(1, 15)], 16);
    EXPECT_EQ(last_ckeys->key[1].colours[ckey_colour_offset(1, 15) + 1], 2);
    EXPECT_EQ(last_ckeys->key[2].material, 2);
    EXPECT_EQ(last_ckeys->key[2].colours[0], 0x11);
    EXPECT_EQ(board_class, 9);
    free_ckeys(last_ckeys);
    last_ckeys = nullptr;

    // 8001 keys: the list holds 8000 and the section after them is still found.
    std::string many = std::string("\x02\x1F\x41", 3);
    for (int i = 0; i < 8001; i++) {
        many += std::string("\x00\x00\x00", 3);
        many += char(i & 0x7F);
        many += char(1);
        many += char(2);
    }
    ASSERT_EQ(load_bytes(file_with(many + std::string("\x08\x03", 2))), 1);
    EXPECT_EQ(last_ckeys->count, 8000);
    // Keys count from 1, so key 8000 is the record written with i = 7999, whose low seven bits are
    // 63.
    EXPECT_EQ(last_ckeys->key[8000].colours[0], 7999 & 0x7F);
    EXPECT_EQ(board_class, 3);
}

TEST_F(SafiTest, MapsLargerThanTheBufferAreRejected) {
    // The width 0x0501 is 1281, one column more than the buffer has.
    std::string big = file_with(std::string("\x01\x05\x01\x00\x01\x00", 6));
    EXPECT_EQ(load_bytes(big), 0);
    EXPECT_EQ(last_area_map, nullptr);
    // 640 x 480 doubles to the buffer's size; 1280 x 960 is taken as it is; 700 x 480 cannot double.
    saf_double_resolution = 1;
    auto blank = [&](int w, int h) {
        std::string path = dir + "/blank.safi";
        BITMAP *map = create_bitmap_ex(8, w, h);
        clear_bitmap(map);
        save_safi(path.c_str(), map, nullptr, 3);
        destroy_bitmap(map);
        return test_read_file(path);
    };
    std::string normal = blank(640, 480);
    std::string full = blank(1280, 960);
    std::string wide = blank(700, 480);
    ASSERT_EQ(load_bytes(normal, 0, 1), 1);
    EXPECT_EQ(last_area_map->w, 1280);
    rm_destroy(last_area_map);
    free_ckeys(last_ckeys);
    ASSERT_EQ(load_bytes(full, 0, 1), 1);
    EXPECT_EQ(last_area_map->w, 1280);
    rm_destroy(last_area_map);
    free_ckeys(last_ckeys);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    // Doubled, 700 would become 1400 columns, more than the buffer's 1280. The next load does not
    // ask for doubling and takes the same bytes at their own size.
    EXPECT_EQ(load_bytes(wide, 0, 1), 0);
    EXPECT_EQ(load_bytes(wide, 0, 0), 1);
    EXPECT_EQ(last_area_map->w, 700);
}

TEST_F(SafiTest, MergeModeReplacesColoursOfExistingKeys) {
    CKeyList *own = create_ckeys(3);
    add_ckey(own, 5, 6, 0x010101);
    add_ckey(own, 7, 8, 0x020202);
    // Set to something other than the default, so that keeping it can be told from resetting it.
    own->key[2].material = 3;
    last_ckeys = own;
    // Three keys in the file, the list has two: the third is dropped. No map: seeds stay.
    std::string keys = std::string("\x02\x00\x03", 3) + std::string("\x01\x00\x00\x00\x0A\x0B\x0C", 7) +
                       std::string("\x05\x01\x00\x00\x00\x00\x00\x00\x00", 9) +
                       std::string("\x00\x00\x00\x33\x33\x33", 6);
    ASSERT_EQ(load_bytes(file_with(keys), 1), 1);
    EXPECT_EQ(last_ckeys, own);
    EXPECT_EQ(own->count, 2);
    EXPECT_EQ(own->key[1].material, 0);
    EXPECT_EQ(own->key[1].colours[0], 10);
    EXPECT_EQ(own->key[1].seed_x, 5);
    // Flag 5 leaves the material as it was.
    EXPECT_EQ(own->key[2].material, 3);
    EXPECT_EQ(own->key[2].grid_w, 2);
    EXPECT_EQ(own->key[2].seed_y, 8);
}

TEST_F(SafiTest, SectionsInAnyOrder) {
    // Keys before the map are not bound; keys after it are, in scan order.
    std::string keys = std::string("\x02\x00\x02", 3) + std::string("\x00\x00\x00\x01\x02\x03", 6) +
                       std::string("\x00\x00\x00\x04\x05\x06", 6);
    // Map 3 x 2: row 0 "011", row 1 "111" (serpentine 0 then five 1s: runs 0x00, then final 5 - 1).
    std::string map3 = std::string("\x01\x00\x03\x00\x02\x00\x0D", 7);
    ASSERT_EQ(load_bytes(file_with(keys + map3)), 1);
    // Key 2 is the one that tells: its area starts at column 1, so a seed of 0 means it was not
    // bound. Key 1's area starts at 0, 0 and would look the same either way.
    EXPECT_EQ(last_ckeys->key[2].seed_x, 0);
    EXPECT_EQ(last_ckeys->key[2].seed_y, 0);
    EXPECT_EQ(rows_of_map(last_area_map), (std::vector<std::string>{"011", "111"}));
    free_ckeys(last_ckeys);
    rm_destroy(last_area_map);
    ASSERT_EQ(load_bytes(file_with(map3 + keys)), 1);
    EXPECT_EQ(last_ckeys->key[1].seed_x, 0);
    EXPECT_EQ(last_ckeys->key[2].seed_x, 1);
    EXPECT_EQ(last_ckeys->key[2].seed_y, 0);
}

TEST_F(SafiTest, WriterRefusesWhatTheFileCannotHold) {
    std::string path = dir + "/five.safi";
    BITMAP *map = map_from_rows({"0125"});
    CKeyList *keys = create_ckeys(0);
    // The 5 is in the last pixel, the one the stream leaves out, and the map is refused all the
    // same.
    EXPECT_EQ(save_safi(path.c_str(), map, keys, 3), 0);
    EXPECT_FALSE(test_file_exists(path));
    std::string bad = dir + "/no/such/folder/x.safi";
    // With 4 the map can be written, so the next save can fail only because of the missing folder.
    map->line[0][3] = 4;
    EXPECT_EQ(save_safi(bad.c_str(), map, keys, 3), 0);
    destroy_bitmap(map);
    free_ckeys(keys);
}
