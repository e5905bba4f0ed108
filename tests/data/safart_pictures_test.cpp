// The default SAF pictures in build/game: each loads, and each has what its reader relies on.
#include <gtest/gtest.h>

#include <allegro.h>
#include <string>
#include <vector>

#include "frame/resources.h"
#include "saf/saf.h"
#include "tests/data/game_data.h"

namespace {

const char *const backgrounds[] = {"dawn",    "lagoon", "aurora", "forest",
                                   "crystal", "dunes",  "nebula", "peaks"};

// Areas of a map in the order the game binds keys (first pixel in rows 0..h-2, columns 0..w-2).
int count_bound_areas(BITMAP *map) {
    int w = map->w, h = map->h, n = 0;
    std::vector<char> seen(size_t(w * h), 0);
    std::vector<int> stack;
    for (int y = 0; y < h - 1; y++) {
        for (int x = 0; x < w - 1; x++) {
            if (seen[size_t(y * w + x)]) {
                continue;
            }
            n++;
            seen[size_t(y * w + x)] = 1;
            stack.assign(1, y * w + x);
            while (!stack.empty()) {
                int p = stack.back();
                stack.pop_back();
                int px = p % w, py = p / w;
                const int nx[4] = {px - 1, px + 1, px, px}, ny[4] = {py, py, py - 1, py + 1};
                for (int i = 0; i < 4; i++) {
                    if (nx[i] >= 0 && ny[i] >= 0 && nx[i] < w && ny[i] < h &&
                        !seen[size_t(ny[i] * w + nx[i])] && map->line[ny[i]][nx[i]] == map->line[py][px]) {
                        seen[size_t(ny[i] * w + nx[i])] = 1;
                        stack.push_back(ny[i] * w + nx[i]);
                    }
                }
            }
        }
    }
    return n;
}

struct Loaded {
    BITMAP *map = nullptr;
    CKeyList *keys = nullptr;
    ~Loaded() {
        if (map) {
            rm_destroy(map);
        }
        free_ckeys(keys);
    }
};

// Loads like the game; false (with a failure) when the file is missing or rejected.
bool load(const std::string &path, int allow_double, Loaded *out) {
    if (!test_file_exists(path)) {
        ADD_FAILURE() << path << " is missing";
        return false;
    }
    if (load_safi(path.c_str(), 3, allow_double) != 1) {
        ADD_FAILURE() << path << " is rejected";
        return false;
    }
    out->map = last_area_map;
    out->keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    return true;
}

class SafArt : public ::testing::Test {
  protected:
    void SetUp() override {
        game_data_setup();
        saf_reset_state();
        static bool buffer = false;
        if (!buffer) {
            BITMAP *like = create_bitmap_ex(8, 1280, 960);
            create_saf_buffer(like);
            destroy_bitmap(like);
            buffer = true;
        }
    }
};

// Pictures that screens of 800 pixels and wider draw from a doubled map: the doubling must keep
// every area, or the keys would colour the wrong areas.
TEST_F(SafArt, FullScreenPicturesKeepTheirAreasWhenDoubled) {
    std::vector<std::string> paths = {"background/title.safi", "background/title2.safi", "gfx/completed.safi",
                                      "gfx/title/sun.safi"};
    for (const char *bg : backgrounds) {
        paths.push_back(std::string("background/") + bg + ".safi");
        paths.push_back(std::string("background/") + bg + "_plain.safi");
    }
    for (const std::string &path : paths) {
        SCOPED_TRACE(path);
        saf_double_resolution = 0;
        Loaded plain;
        ASSERT_TRUE(load(path, 1, &plain));
        EXPECT_EQ(count_bound_areas(plain.map), plain.keys->count);
        saf_double_resolution = 1;
        Loaded doubled;
        ASSERT_TRUE(load(path, 1, &doubled));
        EXPECT_EQ(doubled.map->w, plain.map->w * 2);
        EXPECT_EQ(count_bound_areas(doubled.map), doubled.keys->count);
        if (path.find("background/") == 0) {
            EXPECT_EQ(plain.map->w, 640);
            EXPECT_EQ(plain.map->h, 480);
        }
        if (path.find("_plain") != std::string::npos) {
            // Only the first key's gradient is drawn for plain backgrounds.
            EXPECT_EQ(plain.keys->count, 1);
            EXPECT_GE(plain.keys->key[1].grid_w * plain.keys->key[1].grid_h, 4);
        }
    }
}

TEST_F(SafArt, FrontEndPicturesHaveTheKeysTheirScreensUse) {
    saf_double_resolution = 0;
    Loaded completed;
    ASSERT_TRUE(load("gfx/completed.safi", 1, &completed));
    // Key 1 fills the whole screen as a gradient; as Background it is not drawn again over it.
    EXPECT_EQ(completed.keys->key[1].material, MATERIAL_BACKGROUND);
    EXPECT_GT(completed.keys->count, 20);
    Loaded sun;
    ASSERT_TRUE(load("gfx/title/sun.safi", 1, &sun));
    // Everything of the top-left pixel's colour becomes transparent: that is the flat outside.
    EXPECT_EQ(sun.keys->key[1].grid_w, 1);
    EXPECT_EQ(sun.keys->key[1].grid_h, 1);
    EXPECT_EQ(sun.keys->key[1].seed_x, 0);
    for (const char *path : {"gfx/left_border.safi", "gfx/status.safi"}) {
        Loaded bar;
        ASSERT_TRUE(load(path, 0, &bar));
        EXPECT_GE(bar.keys->key[1].grid_w, 2) << path << ": key 1 is drawn as a gradient";
    }
}

// The bat: gfx/bat2.safi's keys colour the areas of each size's map, in scan order, and key 4
// also fills the body whenever the bat changes width.
TEST_F(SafArt, BatMapsShareTheirAreasWithTheBatKeys) {
    saf_double_resolution = 1;
    Loaded keys;
    ASSERT_TRUE(load("gfx/bat2.safi", 0, &keys));
    ASSERT_EQ(keys.keys->count, 7);
    EXPECT_EQ(keys.keys->key[1].material, MATERIAL_BACKGROUND);
    EXPECT_EQ(keys.keys->key[7].material, MATERIAL_BACKGROUND);
    for (int k = 2; k <= 6; k++) {
        EXPECT_NE(keys.keys->key[k].material, MATERIAL_BACKGROUND) << "key " << k;
    }
    // The end lights are tinted by their green channel: they must be bright.
    EXPECT_GE(keys.keys->key[2].colours[ckey_colour_offset(1, 1) + 1], 200);
    EXPECT_GE(keys.keys->key[6].colours[ckey_colour_offset(1, 1) + 1], 200);
    const int width[5] = {0, 80, 100, 128, 160}, height[5] = {0, 12, 15, 19, 24};
    const int cap[5] = {0, 15, 19, 23, 28};
    for (int s = 1; s <= 4; s++) {
        SCOPED_TRACE("size class " + std::to_string(s));
        Loaded bat;
        ASSERT_TRUE(load("gfx/bat_" + std::to_string(s) + ".safi", 0, &bat));
        ASSERT_EQ(bat.map->w, width[s]);
        ASSERT_EQ(bat.map->h, height[s]);
        EXPECT_EQ(count_bound_areas(bat.map), 7);
        find_saf_areas(bat.map, keys.keys);
        // Key 4's area is the body: it covers every row between the caps.
        flood_select(bat.map, nullptr, keys.keys->key[4].seed_x, keys.keys->key[4].seed_y, 4);
        EXPECT_EQ(saf_rect.x1, cap[s]);
        EXPECT_EQ(saf_rect.x2, width[s] - cap[s] - 1);
        EXPECT_EQ(saf_rect.y1, 0);
        EXPECT_EQ(saf_rect.y2, height[s] - 1);
    }
}

} // namespace
