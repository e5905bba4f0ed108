// The generated sounds and music played through the game's own loaders and players into a
// captured ALSA device: every sound is heard, rain from its .ogg, the loops keep going, and
// every module is heard without reaching full scale.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/data/audio_test_util.h"

namespace {

Capture capture;

// The game folder is the working directory, as for the game; the log goes elsewhere.
class GameAudioEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string home = test_make_sound_home("audio_game_home", &capture.path);
        setenv("HOME", home.c_str(), 1);
        ASSERT_EQ(chdir(audio_game_dir().c_str()), 0);
        ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
        install_timer();
        timer_init();
        log_open((home + "/log.txt").c_str());
        build_option_table();
        sound_init();
        ASSERT_EQ(sound_available, 1) << "the ALSA file device did not open";
        load_sounds();
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new GameAudioEnvironment);

// Samples of the capture at the rails: a clipped mix.
int clipped(const std::vector<int> &v) {
    int n = 0;
    for (int x : v) {
        n += x >= 32767 || x <= -32768;
    }
    return n;
}

int peak_of(const std::vector<int> &v, size_t from = 0) {
    int p = 0;
    for (size_t i = from; i < v.size(); i++) {
        p = std::max(p, std::abs(v[i]));
    }
    return p;
}

// Lets what is playing go on for `ms` milliseconds of sound, then starts a new stretch there.
template <typename F> void skip(int ms, F each) {
    ASSERT_TRUE(capture.skip(ms, each)) << "the mixer stopped";
}
// Listens until the capture holds `ms` milliseconds of sound since its mark.
template <typename F> void listen(int ms, F each) {
    ASSERT_TRUE(capture.listen(ms, each)) << "no " << ms << " ms of sound captured";
}
void listen(int ms) {
    listen(ms, [] {});
}

void quiet_then_listen() {
    stop_all_sounds();
    skip(100, [] {});
}

} // namespace

TEST(GameAudio, EveryGeneratedSoundLoadsAndIsHeard) {
    for (int i = 0; i < NUM_NAMED_SOUNDS; i++) {
        EXPECT_EQ(*named_sounds[i].number, i) << named_sounds[i].stem << " did not load";
    }
    // The rain came from its Ogg file: a 16-bit mono sample, resampled to the output's rate.
    ASSERT_GE(sound_rain, 0);
    SAMPLE *rain = sound_table[sound_rain].sample;
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->bits, 16);
    EXPECT_EQ(rain->stereo, 0);
    EXPECT_EQ(rain->freq, 48000);
    EXPECT_GT(rain->len, 48000u * 2);

    for (int i = 0; i < NUM_NAMED_SOUNDS; i++) {
        int number = *named_sounds[i].number;
        if (number < 0) {
            continue;
        }
        SCOPED_TRACE(named_sounds[i].stem);
        SAMPLE *s = sound_table[number].sample;
        quiet_then_listen();
        ASSERT_GE(play_sound(number, 255, 127, 1000, 0), 0);
        int ms = std::min(400, int(1000.0 * s->len / s->freq) + 100);
        listen(ms);
        std::vector<int> heard = capture.since_mark();
        EXPECT_GT(peak_of(heard), 1000);
        EXPECT_EQ(clipped(heard), 0);
    }
    stop_all_sounds();
}

TEST(GameAudio, FireAndIceLoopPastTheirEnd) {
    for (int number : {sound_fire, sound_ice}) {
        ASSERT_GE(number, 0);
        SAMPLE *s = sound_table[number].sample;
        double seconds = double(s->len) / s->freq;
        quiet_then_listen();
        ASSERT_GE(play_sound(number, 127, 127, 1000, 1), 0);
        // Listen past the loop's end; the last stretch must still carry the sound.
        listen(int(seconds * 1000) + 500);
        size_t before = capture.size();
        listen(int(seconds * 1000) + 800);
        std::vector<int> heard = capture.since_mark();
        size_t tail_from = std::min(heard.size(), (before - capture.mark) / 2);
        EXPECT_GT(peak_of(heard, tail_from), 300) << "number " << number;
        stop_sound(number);
    }
}

TEST(GameAudio, EveryModuleThroughTheGamesPlayerIsHeardUnclipped) {
    set_option_value(OPT_MUSIC_VOLUME, 0); // LOUD: the player at full volume
    for (int n = 0; n <= 6; n++) {
        std::string name = std::to_string(n);
        SCOPED_TRACE("music/" + name);
        ASSERT_EQ(start_music(name.c_str()), 1);
        skip(200, feed_music);
        listen(1000, feed_music);
        std::vector<int> heard = capture.since_mark();
        ASSERT_GT(heard.size(), 48000u);
        EXPECT_GT(peak_of(heard), 2000) << "too quiet";
        EXPECT_EQ(clipped(heard), 0);
    }
    pause_music();
}
