// The generated music: each module renders through the game's player audibly and without
// touching the limiter, plays at least a minute before it repeats and returns to its loop after
// its intro.
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <regex>
#include <gtest/gtest.h>
#include <set>

#include "tests/data/audio_test_util.h"
#include "tools/mkaudio/song_render.h"

namespace {

const char *EXTENSIONS[] = {".xm", ".it", ".s3m", ".mod"};

// The module file the game would take for a music name: the first of the four that exists.
std::string module_file(const std::string &name) {
    for (const char *ext : EXTENSIONS) {
        std::string path = audio_game_dir() + "/music/" + name + ext;
        if (test_file_exists(path)) {
            return path;
        }
    }
    return "";
}

double window_rms(const SongRender &r, double from_s, double seconds) {
    size_t a = size_t(from_s * r.rate) * 2,
           b = std::min(r.pcm.size(), size_t((from_s + seconds) * r.rate) * 2);
    double sum = 0;
    for (size_t i = a; i < b; i++) {
        sum += double(r.pcm[i]) * r.pcm[i];
    }
    return b > a ? std::sqrt(sum / (b - a)) / 32768.0 : 0;
}

} // namespace

TEST(AudioMusic, TitleAndSixBoardTunesInTwoFormatsAtLeast) {
    std::set<std::string> formats;
    for (int n = 0; n <= 6; n++) {
        std::string name = std::to_string(n);
        int found = 0;
        for (const char *ext : EXTENSIONS) {
            if (test_file_exists(audio_game_dir() + "/music/" + name + ext)) {
                found++;
                formats.insert(ext);
            }
        }
        // One file per name, so no module hides behind another of the same name.
        EXPECT_EQ(found, 1) << "music/" << name;
    }
    EXPECT_GE(formats.size(), 2u);
}

class AudioMusicModule : public ::testing::TestWithParam<int> {};

TEST_P(AudioMusicModule, RendersAudiblyUnclippedAndLoopsAfterAMinute) {
    std::string path = module_file(std::to_string(GetParam()));
    ASSERT_NE(path, "");
    SongRender r;
    ASSERT_TRUE(render_song(path, 6.0, 200.0, r)) << "the player cannot load " << path;

    // The mix stays below full scale with a decibel to spare, so the limiter never acts on it.
    EXPECT_LT(r.peak, 0.891) << "peak " << 20 * std::log10(r.peak) << " dBFS";
    EXPECT_GT(r.rms, 0.03) << "overall level " << 20 * std::log10(r.rms) << " dBFS";

    // It plays all its orders, at least a minute, then goes back past its intro.
    ASSERT_GT(r.loop_seconds, 0) << "never went back to an earlier order";
    EXPECT_GE(r.loop_seconds, 60.0);
    EXPECT_GE(r.loop_to_order, 1);
    EXPECT_EQ(r.last_order, r.num_orders - 1);

    // And it goes on playing after the loop: the render reached loop + 6 s, audibly.
    EXPECT_GE(r.pcm.size() / 2, size_t((r.loop_seconds + 5.9) * r.rate));
    EXPECT_GT(window_rms(r, r.loop_seconds, 6.0), 0.02);
}

TEST_P(AudioMusicModule, TheLoopSoundsLikeItsStart) {
    // After the loop the song must play what it played when it first reached that order.
    std::string path = module_file(std::to_string(GetParam()));
    ASSERT_NE(path, "");
    SongRender r;
    ASSERT_TRUE(render_song(path, 4.0, 200.0, r));
    ASSERT_GT(r.loop_to_order, 0);
    // Where the song first reached the loop order.
    ASSERT_TRUE(r.first_seen.count(r.loop_to_order));
    double first_s = r.first_seen[r.loop_to_order];
    // Compare the loudness of the two stretches in quarter seconds; a wrong jump would put the
    // intro or another section there instead.
    int close = 0, windows = 12;
    for (int w = 1; w <= windows; w++) {
        double a = window_rms(r, first_s + 0.25 * w, 0.25),
               b = window_rms(r, r.loop_seconds + 0.25 * w, 0.25);
        if (std::fabs(a - b) <= 0.15 * std::max(a, b) + 0.002) {
            close++;
        }
    }
    EXPECT_GE(close, windows - 2);
}

// Every board's MUSIC key in the default packs names a module that exists.
static void collect_music_keys(const std::string &dir, std::set<std::string> &names) {
    DIR *d = opendir(dir.c_str());
    if (!d) {
        return;
    }
    static const std::regex key("^\\s*MUSIC\\s*=\\s*(-?[0-9]+)\\s*$");
    while (dirent *e = readdir(d)) {
        std::string name = e->d_name;
        if (name[0] == '.') {
            continue;
        }
        std::string path = dir + "/" + name;
        if (e->d_type == DT_DIR) {
            collect_music_keys(path, names);
        } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
            std::ifstream in(path);
            std::string line;
            std::smatch m;
            while (std::getline(in, line)) {
                if (std::regex_match(line, m, key)) {
                    names.insert(m[1]);
                }
            }
        }
    }
    closedir(d);
}

TEST(AudioMusic, EveryMusicKeyOfTheDefaultPacksHasItsModule) {
    std::set<std::string> names;
    collect_music_keys(std::string(PELLAVINE_SOURCE_DIR) + "/data-src/packs", names);
    if (names.empty()) {
        GTEST_SKIP() << "no MUSIC keys in the pack sources";
    }
    for (const std::string &name : names) {
        EXPECT_NE(module_file(name), "") << "MUSIC = " << name << " has no module";
    }
}

INSTANTIATE_TEST_SUITE_P(Music, AudioMusicModule, ::testing::Range(0, 7));
