// The default SAF pictures in build/game: each loads, and each has what its reader relies on.
#include <gtest/gtest.h>

#include <algorithm>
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

// A full-screen picture as the board render and the title draw it at a screen size: the map
// doubled on screens wider than 640, every area drawn (for the plain companions of the board
// backgrounds key 1's gradient over the whole work picture), the edges anti-aliased and the work
// picture resized.
BITMAP *render_screen_picture(const std::string &path, bool plain, int w, int h) {
    saf_double_resolution = 1;
    Loaded pic;
    if (!load(path, w != 640, &pic)) {
        return nullptr;
    }
    BITMAP *work = create_bitmap_ex(32, w == 640 ? 640 : 1280, w == 640 ? 480 : 960);
    clear_to_color(work, 0);
    saf_rect = {0, work->w - 1, 0, work->h - 1};
    if (plain) {
        gradient_rect(work, pic.keys, 1, 0, 0);
    } else {
        draw_saf(pic.map, work, pic.keys, 0, 0, 0);
    }
    antialias_saf(pic.map, work, 0, 0);
    BITMAP *out = create_bitmap_ex(32, 1280, 960);
    resize_bitmap(work, out, w, std::min(h, 960));
    destroy_bitmap(work);
    return out;
}

// The bricks stand in the upper two thirds of the playfield, and their shadows darken what lies
// behind them by 128 in every channel with SHADOWS STRONG. Where a pixel's brightest channel is
// 176 or more a colour is left; a background that is mostly darker there turns the shadows into
// black blocks.
TEST_F(SafArt, BrickShadowsKeepAColourOnEveryBackground) {
    const int modes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};
    for (const char *bg : backgrounds) {
        for (bool plain : {false, true}) {
            std::string path = std::string("background/") + bg + (plain ? "_plain" : "") + ".safi";
            for (const auto &mode : modes) {
                const int w = mode[0], hc = std::min(mode[1], 960);
                SCOPED_TRACE(path + " at " + std::to_string(w) + " x " + std::to_string(mode[1]));
                BITMAP *pic = render_screen_picture(path, plain, w, mode[1]);
                ASSERT_NE(pic, nullptr);
                const int left = w / 40 + (w == 1024 ? 1 : 0), right = w - left - 1;
                const int top = w / 40 + 1, bottom = top + (hc - top) * 2 / 3;
                long bright = 0, all = 0;
                for (int y = top; y < bottom; y++) {
                    for (int x = left; x <= right; x++) {
                        uint32_t p = px(pic, x, y);
                        int hi = std::max({int(p >> 16), int((p >> 8) & 0xFF), int(p & 0xFF)});
                        bright += hi >= 176;
                        all++;
                    }
                }
                destroy_bitmap(pic);
                EXPECT_GE(bright * 100, all * 85) << bright * 100 / all << " % keep a colour";
            }
        }
    }
}

// The title's sun as the title makes it at a width: drawn from its doubled map, resized to
// (map size x width / 2560), everything of its top-left pixel's colour made magenta.
BITMAP *render_title_sun(int sw) {
    saf_double_resolution = 1;
    Loaded sun;
    if (!load("gfx/title/sun.safi", 1, &sun)) {
        return nullptr;
    }
    BITMAP *drawn = create_bitmap_ex(32, sun.map->w, sun.map->h);
    clear_to_color(drawn, 0);
    draw_saf(sun.map, drawn, sun.keys, 0, 0, 0);
    antialias_saf(sun.map, drawn, 0, 0);
    BITMAP *out = create_bitmap_ex(32, sun.map->w * sw / 2560, sun.map->h * sw / 2560);
    resize_bitmap(drawn, out, out->w, out->h);
    destroy_bitmap(drawn);
    const uint32_t corner = px(out, 0, 0);
    for (int y = 0; y < out->h; y++) {
        for (int x = 0; x < out->w; x++) {
            if (px(out, x, y) == corner) {
                putpixel(out, x, y, MAGENTA);
            }
        }
    }
    return out;
}

int channel_gap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int s = 0; s <= 16; s += 8) {
        gap = std::max(gap, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    }
    return gap;
}

// The sun is a sprite with a hard mask: where it rests on the title, along its whole outline the
// sun's pixels must already have faded to the colour of the sky beside them, or the outline
// shows as a jagged edge. Its rays and halo fade out towards the sky colour, and the title's sky
// has that colour where the sun comes to rest in the top left corner.
TEST_F(SafArt, TitleSunFadesIntoTheSkyWhereItRests) {
    for (int sw : {640, 800, 1024, 1280}) {
        SCOPED_TRACE("width " + std::to_string(sw));
        const int h = sw * 3 / 4;
        BITMAP *title = render_screen_picture("background/title2.safi", false, sw, h);
        BITMAP *sun = render_title_sun(sw);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(sun, nullptr);
        const int ox = sw / 80, oy = sw * 34 / 5 / 512;
        int outline = 0, soft = 0;
        for (int y = 1; y < sun->h - 1; y++) {
            for (int x = 1; x < sun->w - 1; x++) {
                const uint32_t p = px(sun, x, y);
                if (p == MAGENTA) {
                    continue;
                }
                const int nx[4] = {x - 1, x + 1, x, x}, ny[4] = {y, y, y - 1, y + 1};
                int gap = -1;
                for (int i = 0; i < 4; i++) {
                    if (px(sun, nx[i], ny[i]) == MAGENTA) {
                        gap = std::max(gap, channel_gap(p, px(title, ox + nx[i], oy + ny[i])));
                    }
                }
                if (gap >= 0) {
                    outline++;
                    soft += gap <= 32;
                }
            }
        }
        destroy_bitmap(title);
        destroy_bitmap(sun);
        EXPECT_GT(outline, sw / 4) << "the sun has no outline to look at";
        EXPECT_GE(soft * 100, outline * 95) << soft << " of " << outline << " outline pixels are soft";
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
