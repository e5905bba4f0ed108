// The generated sound effects: one file per stem in the form the game loads, 16-bit, level
// below -1 dBFS, starting and ending at rest, and the two looping sounds seamless.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <set>

#include "tests/data/audio_test_util.h"

namespace {

const int PEAK_LIMIT = 29204; // -1 dBFS of 32767
const std::set<std::string> LOOPS = {"fire", "ice"};

AudioPcm load_stem(const std::string &stem) {
    std::string base = audio_game_dir() + "/sounds/" + stem;
    if (stem == "rain") {
        return audio_read_ogg(base + ".ogg");
    }
    return audio_read_wav(base + ".wav");
}

int peak(const AudioPcm &p) {
    int m = 0;
    for (int v : p.s) {
        m = std::max(m, std::abs(v));
    }
    return m;
}

// The step between neighbouring samples that only 1 in 200 steps exceeds.
int typical_big_step(const AudioPcm &p) {
    std::vector<int> d;
    for (size_t i = 1; i < p.s.size(); i++) {
        d.push_back(std::abs(p.s[i] - p.s[i - 1]));
    }
    std::sort(d.begin(), d.end());
    return d.empty() ? 0 : d[d.size() * 199 / 200];
}

} // namespace

TEST(AudioSounds, EveryStemExistsInExactlyTheFormTheGameLoads) {
    for (const std::string &stem : audio_sound_stems()) {
        std::string base = audio_game_dir() + "/sounds/" + stem;
        if (stem == "rain") {
            // Rain comes only as Ogg: with a .wav beside it the game would never take its Ogg path.
            EXPECT_TRUE(test_file_exists(base + ".ogg")) << stem;
            EXPECT_FALSE(test_file_exists(base + ".wav")) << stem;
        } else {
            EXPECT_TRUE(test_file_exists(base + ".wav")) << stem;
            EXPECT_FALSE(test_file_exists(base + ".ogg")) << stem;
        }
    }
}

TEST(AudioSounds, FormatLengthAndPeak) {
    for (const std::string &stem : audio_sound_stems()) {
        SCOPED_TRACE(stem);
        AudioPcm p = load_stem(stem);
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.format, 1);
        EXPECT_EQ(p.bits, 16);
        EXPECT_EQ(p.channels, 1);
        EXPECT_TRUE(p.rate == 44100 || p.rate == 22050) << p.rate;
        double seconds = double(p.s.size()) / p.rate;
        if (LOOPS.count(stem)) {
            EXPECT_GE(seconds, 1.0);
            EXPECT_LE(seconds, 4.0);
        } else {
            // Short effects; the rain shower and the applause run a few seconds.
            EXPECT_GE(seconds, 0.02);
            EXPECT_LE(seconds, stem == "rain" || stem == "applause" ? 3.5 : 1.5);
        }
        EXPECT_LE(peak(p), PEAK_LIMIT);
        // Audible, too: not a near-silent file.
        EXPECT_GE(peak(p), PEAK_LIMIT / 4);
    }
}

TEST(AudioSounds, OneShotsStartAndEndAtRest) {
    for (const std::string &stem : audio_sound_stems()) {
        if (LOOPS.count(stem)) {
            continue;
        }
        SCOPED_TRACE(stem);
        AudioPcm p = load_stem(stem);
        ASSERT_GT(p.s.size(), 100u);
        // A click is a jump from silence: the first and last samples must be near zero.
        EXPECT_LE(std::abs(p.s.front()), 200);
        EXPECT_LE(std::abs(p.s.back()), 200);
    }
}

TEST(AudioSounds, LoopsJoinTheirStartSeamlessly) {
    for (const std::string &stem : LOOPS) {
        SCOPED_TRACE(stem);
        AudioPcm p = load_stem(stem);
        ASSERT_GT(p.s.size(), 1000u);
        // The step from the last sample back to the first is no bigger than the loop's own
        // ordinary steps, and the loop starts near zero so its first play does not click.
        int seam = std::abs(p.s.front() - p.s.back());
        EXPECT_LE(seam, std::max(200, typical_big_step(p))) << "seam step " << seam;
        EXPECT_LE(std::abs(p.s.front()), 600);
        // The level just before the seam matches the level just after it: no fade at either end.
        auto rms = [&](size_t from, size_t n) {
            double sum = 0;
            for (size_t i = from; i < from + n; i++) {
                sum += double(p.s[i]) * p.s[i];
            }
            return std::sqrt(sum / n);
        };
        size_t win = p.rate / 20;
        double head = rms(0, win), tail = rms(p.s.size() - win, win);
        double whole = rms(0, p.s.size());
        EXPECT_GT(head, whole * 0.25);
        EXPECT_GT(tail, whole * 0.25);
    }
}

TEST(AudioSounds, EverySoundIsItsOwn) {
    std::set<std::vector<int>> seen;
    for (const std::string &stem : audio_sound_stems()) {
        EXPECT_TRUE(seen.insert(load_stem(stem).s).second) << stem << " repeats another sound";
    }
}
