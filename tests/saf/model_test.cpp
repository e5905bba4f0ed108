// The picture model: key lists, the SAF buffer and the binding of keys to areas.
#include <gtest/gtest.h>

#include "tests/support/test_support.h"

#include "frame/resources.h"
#include "tests/saf/saf_test_util.h"

// Tests the key list, the shared SAF buffer and the step that ties keys to the areas of a map.
// Keys are numbered from 1, so slot 0 is unused and the capacity must exceed the count. Binding
// writes a seed position into the keys in the order the areas are met. The buffer and the format
// flags are globals shared by the tests, so a test that resizes the buffer puts its usual size
// back. Fatal paths run in a child process and are judged by exit code and log file.
TEST(CKeys, ListHoldsAtMost8000Keys) {
    saf_test_init();
    // The request for 9000 is cut to 8001 slots: 8000 keys plus the unused slot 0.
    CKeyList *list = create_ckeys(9000);
    EXPECT_EQ(list->capacity, 8001);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(list->key[1].seed_x, -1);
    EXPECT_EQ(list->key[1].grid_w, 0);
    for (int i = 0; i < 8000; i++) {
        ASSERT_EQ(add_ckey(list, i % 7, i % 5, 0x102030), 1);
    }
    // The full list refuses the key and keeps its count.
    EXPECT_EQ(add_ckey(list, 1, 1, 0xFFFFFF), 0);
    EXPECT_EQ(list->count, 8000);
    EXPECT_EQ(free_ckeys(list), 1);
    EXPECT_EQ(free_ckeys(nullptr), 0);
    EXPECT_EQ(add_ckey(nullptr, 0, 0, 0), 0);
}

TEST(CKeys, SmallListsGrowAsKeysAreAdded) {
    saf_test_init();
    CKeyList *list = create_ckeys(1);
    for (int i = 0; i < 100; i++) {
        ASSERT_EQ(add_ckey(list, i, 0, 0x010203), 1);
    }
    EXPECT_EQ(list->count, 100);
    // 100 keys need at least 101 slots. The last key is at index 100 and was added with i = 99.
    EXPECT_GT(list->capacity, 100);
    EXPECT_EQ(list->key[100].seed_x, 99);
    free_ckeys(list);
}

TEST(CKeys, AddedKeyIsOneFlatColourWithNonZeroRed) {
    saf_test_init();
    CKeyList *list = create_ckeys(4);
    ASSERT_EQ(add_ckey(list, 3, 4, 0x0000FF), 1);
    ASSERT_EQ(add_ckey(list, 0, 0, 0x804020), 1);
    const CKey &blue = list->key[1];
    EXPECT_EQ(blue.seed_x, 3);
    EXPECT_EQ(blue.seed_y, 4);
    EXPECT_EQ(blue.grid_w, 1);
    EXPECT_EQ(blue.grid_h, 1);
    // The colour given has no red, yet 1 is stored; green and blue are kept as they are.
    EXPECT_EQ(blue.colours[0], 1);
    EXPECT_EQ(blue.colours[1], 0);
    EXPECT_EQ(blue.colours[2], 255);
    for (int i = 3; i < SAF_COLOUR_BYTES; i++) {
        ASSERT_EQ(blue.colours[i], 0);
    }
    EXPECT_EQ(list->key[2].colours[0], 0x80);
    EXPECT_EQ(list->key[2].colours[1], 0x40);
    EXPECT_EQ(list->key[2].colours[2], 0x20);
    free_ckeys(list);
}

namespace {
struct Seed {
    int x, y;
};

std::vector<Seed> seeds_of(const std::vector<std::string> &rows, int keys) {
    BITMAP *map = map_from_rows(rows);
    CKeyList *list = create_ckeys(keys);
    for (int i = 0; i < keys; i++) {
        // Keys are added with seed (0, 0), so a key that gets no area still reads (0, 0)
        // afterwards. In the expected lists, trailing {0, 0} entries are such spare keys.
        add_ckey(list, 0, 0, 0x808080);
    }
    find_saf_areas(map, list);
    std::vector<Seed> out;
    for (int i = 1; i <= list->count; i++) {
        // The seeds are copied out because the list is freed before returning.
        out.push_back(Seed{list->key[i].seed_x, list->key[i].seed_y});
    }
    free_ckeys(list);
    destroy_bitmap(map);
    return out;
}
} // namespace

TEST(FindSafAreas, KeysBindInScanOrder) {
    saf_test_init();
    struct Case {
        const char *what;
        std::vector<std::string> rows;
        int keys;
        std::vector<std::pair<int, int>> seeds;
    };
    // Areas are met row by row from the top left. In the diagonal case the 0s surround the middle
    // 1 and form one area, met at (1, 0), so the 1 at (1, 1) takes the third key. In the U case
    // the 0s in the last row are cut off from those inside the U and get no key.
    std::vector<Case> cases = {
        {"one area", {"222", "222", "222"}, 2, {{0, 0}, {0, 0}}},
        {"diagonal touch is two areas", {"100", "010", "000"}, 4, {{0, 0}, {1, 0}, {1, 1}, {0, 0}}},
        // The 3 in the last row and the 4 in the last column are never scanned.
        {"last row and column", {"0004", "0004", "0300"}, 3, {{0, 0}, {0, 0}, {0, 0}}},
        {"U shape", {"100122", "100122", "111122", "000022"}, 4, {{0, 0}, {1, 0}, {4, 0}, {0, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Seed> got = seeds_of(c.rows, c.keys);
        ASSERT_EQ(got.size(), c.seeds.size());
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].x, c.seeds[i].first) << "key " << i + 1;
            EXPECT_EQ(got[i].y, c.seeds[i].second) << "key " << i + 1;
        }
    }
    // The buffer is left clear with its whole clip rectangle.
    EXPECT_EQ(saf_buffer->cr, saf_buffer->w);
    EXPECT_EQ(saf_buffer->cb, saf_buffer->h);
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            ASSERT_EQ(saf_buffer->line[y][x], 0);
        }
    }
}

TEST(FindSafAreas, FewerKeysThanAreasStopsAtTheFirstAreaWithoutKey) {
    saf_test_init();
    // The 0s in columns 0 and 2 join through the last row and form one area, so the second key
    // goes to the 1s in column 1.
    std::vector<Seed> got = seeds_of({"0102", "0102", "0000"}, 2);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].x, 0);
    EXPECT_EQ(got[1].x, 1);
}

TEST(SafBuffer, MadeLikeAPictureAndCleared) {
    saf_test_init();
    BITMAP *like = create_bitmap_ex(32, 320, 200);
    BITMAP *old = saf_buffer;
    create_saf_buffer(like);
    EXPECT_NE(saf_buffer, nullptr);
    // The buffer takes only its size from the 32-bit picture; its depth is 8 regardless.
    EXPECT_EQ(bitmap_color_depth(saf_buffer), 8);
    EXPECT_EQ(saf_buffer->w, 320);
    EXPECT_EQ(saf_buffer->h, 200);
    (void)old;
    saf_buffer->line[10][10] = 4;
    clear_saf_buffer_rect(5, 5, 10, 10);
    EXPECT_EQ(saf_buffer->line[10][10], 0);
    // The last pixel of the last row shows that the full clear reaches the far corner.
    saf_buffer->line[199][319] = 4;
    clear_saf_buffer();
    EXPECT_EQ(saf_buffer->line[199][319], 0);
    // Back to the size the other tests use.
    BITMAP *full = create_bitmap_ex(32, 1280, 960);
    create_saf_buffer(full);
    destroy_bitmap(full);
    destroy_bitmap(like);
}

TEST(SafBuffer, ClearingWithoutABufferIsFatal) {
    saf_test_init();
    std::string dir = test_make_temp_dir("buffer_fatal");
    // The block runs in a child process, so destroying the buffer there leaves this process's
    // buffer intact. The message has to be read from the log file, since the child's memory is
    // gone.
    EXPECT_EXIT(
        {
            saf_fatal_in(dir);
            rm_destroy(saf_buffer);
            saf_buffer = nullptr;
            clear_saf_buffer();
        },
        ::testing::ExitedWithCode(TEST_FATAL_EXIT), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("no saf buffer to clear!\n"), std::string::npos);
}

TEST(SafBuffer, NoBufferLikeNothingIsFatal) {
    saf_test_init();
    std::string dir = test_make_temp_dir("buffer_make_fatal");
    // Without a picture to copy the size from, the size is 0 x 0, as the logged message shows.
    EXPECT_EXIT(
        {
            saf_fatal_in(dir);
            create_saf_buffer(nullptr);
        },
        ::testing::ExitedWithCode(TEST_FATAL_EXIT), "");
    EXPECT_NE(test_read_file(dir + "/log.txt").find("cannot open saf buffer of 0 x 0\n"), std::string::npos);
}

TEST(SafState, ResetAndDoubleFlag) {
    saf_test_init();
    saf_double_resolution = 0;
    saf_set_double_resolution();
    EXPECT_EQ(saf_double_resolution, 1);
    // Any value other than 1 would do here, so that the reset has something to change.
    safi_format_version = 9;
    saf_reset_state();
    EXPECT_EQ(safi_format_version, 1);
    EXPECT_EQ(saf_double_resolution, 0);
    EXPECT_EQ(last_area_map, nullptr);
}
