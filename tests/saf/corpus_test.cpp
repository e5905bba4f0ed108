// Replays the fuzz seed corpora of the .safi reader and the ALE decoder in the normal build.
#include <gtest/gtest.h>

#include <dirent.h>

#include "frame/resources.h"
#include "tests/saf/saf_test_util.h"

namespace {
// Feeds stored seed files through the real decoders, so that inputs kept for fuzzing are also
// checked in an ordinary test run. File names are gathered from a corpus directory, skipping those
// that start with a dot; a directory that cannot be opened gives an empty list, which the tests
// treat as a failure. The picture seeds are loaded and drawn, while the ALE seeds are decoded,
// encoded and decoded again.
std::vector<std::string> corpus(const char *name) {
    std::string dir = std::string(PELLAVINE_SOURCE_DIR) + "/fuzz/corpus/" + name;
    std::vector<std::string> files;
    if (DIR *d = opendir(dir.c_str())) {
        while (dirent *e = readdir(d)) {
            if (e->d_name[0] != '.') {
                files.push_back(dir + "/" + e->d_name);
            }
        }
        closedir(d);
    }
    return files;
}
} // namespace

TEST(Corpus, SafiSeedsLoadAndDraw) {
    saf_test_init();
    std::vector<std::string> files = corpus("safi");
    ASSERT_FALSE(files.empty());
    int loaded = 0;
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        std::string bytes = test_read_file(path);
        for (int doubled = 0; doubled < 2; doubled++) {
            saf_double_resolution = uint8_t(doubled);
            // The pass before has freed these objects. Without the reset, a load that sets neither
            // pointer would lead to a second free below.
            last_area_map = nullptr;
            last_ckeys = nullptr;
            int ok = load_safi_memory(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(),
                                      path.c_str(), 0, doubled);
            loaded += ok;
            if (ok && last_area_map && last_ckeys) {
                BITMAP *dest = create_bitmap_ex(32, last_area_map->w, last_area_map->h);
                draw_saf(last_area_map, dest, last_ckeys, 0, 0, 0);
                antialias_saf(last_area_map, dest, 0, 0);
                destroy_bitmap(dest);
            }
            // Freed whether or not the load succeeded, so a map or key list left by a failed load
            // is released too.
            if (last_area_map) {
                rm_destroy(last_area_map);
            }
            if (last_ckeys) {
                free_ckeys(last_ckeys);
            }
        }
    }
    // The seeds are good files.
    EXPECT_EQ(loaded, int(files.size()) * 2);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    saf_double_resolution = 0;
}

TEST(Corpus, AleSeedsDecodeAndCodeBack) {
    saf_test_init();
    std::vector<std::string> files = corpus("ale");
    ASSERT_FALSE(files.empty());
    for (const std::string &path : files) {
        SCOPED_TRACE(path);
        std::string bytes = test_read_file(path);
        // The first four bytes give the sides, and the coded data starts after them.
        ASSERT_GE(bytes.size(), 4u);
        const uint8_t *data = reinterpret_cast<const uint8_t *>(bytes.data());
        // The sides as the ALE fuzz target takes them: up to 320 x 256 when the first byte's
        // top three bits are set, up to 64 x 64 otherwise.
        bool large = (data[0] & 0xE0) == 0xE0;
        // Adding 1 after the remainder keeps a side from being 0. Bytes 0xE1 0x00 give 1 + 256 %
        // 320 = 257, while 0x01 0x00 give 1 + 256 % 64 = 1.
        int w = 1 + ((data[0] & 0x1F) * 256 + data[1]) % (large ? 320 : 64);
        int h = 1 + (data[2] * 256 + data[3]) % (large ? 256 : 64);
        BITMAP *map = create_bitmap_ex(8, w, h);
        size_t used = 0;
        ASSERT_EQ(ale_decode(data + 4, bytes.size() - 4, map, &used), 1);
        std::vector<uint8_t> again;
        ale_encode(map, &again);
        BITMAP *back = create_bitmap_ex(8, w, h);
        ASSERT_EQ(ale_decode(again.data(), again.size(), back, &used), 1);
        // The pictures are compared, not the coded bytes, so the encoder may code a picture
        // differently from the seed.
        EXPECT_EQ(serpentine(back), serpentine(map));
        destroy_bitmap(back);
        destroy_bitmap(map);
    }
}
