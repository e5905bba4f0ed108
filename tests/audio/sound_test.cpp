// Sound effects played through the real ALSA driver into a captured file.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "frame/config.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

std::string data_dir;
Capture capture;

// The sound is installed once per process, with HOME pointing at the capture device before
// the library reads the ALSA configuration.
class SoundEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string home = test_make_sound_home("sound_home", &capture.path);
        setenv("HOME", home.c_str(), 1);
        data_dir = test_make_temp_dir("sound_data");
        ASSERT_EQ(chdir(data_dir.c_str()), 0);
        mkdir((data_dir + "/sounds").c_str(), 0755);
        test_write_file(data_dir + "/config.ini", "[SOUND]\nPRIORITY = 77\n");
        // Every named sound as a short .wav, except rain, which exists only as an .ogg.
        for (const NamedSound &s : named_sounds) {
            std::string stem = s.stem;
            if (stem == "rain") {
                test_write_file(data_dir + "/sounds/rain.ogg", fixtures::ogg(22050, 1, 11025, 0.5f));
            } else {
                test_write_file(data_dir + "/sounds/" + stem + ".wav", fixtures::wav(22050, 1, 4410, 8000));
            }
        }
        // A long, loud one for the volume measurements.
        test_write_file(data_dir + "/long.wav", fixtures::wav(22050, 1, 22050, 16000));
        ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
        install_timer();
        log_open((data_dir + "/log.txt").c_str());
        build_option_table();
        options_read();
        sound_init();
        ASSERT_EQ(sound_available, 1) << "the ALSA file device did not open";
        load_sounds();
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new SoundEnvironment);

int long_sound() {
    return load_sound("long", 0);
}

// Quiet before a measurement: nothing left playing, and a fresh stretch of capture.
void silence_then_listen() {
    stop_all_sounds();
    listen_for(150);
    capture.start();
}

std::string log_text_now() {
    fflush(log_file);
    return test_read_file(data_dir + "/log.txt");
}

TEST(Sound, NamedSoundsLoadInOrderAndTheRainFromItsOgg) {
    for (int i = 0; i < NUM_NAMED_SOUNDS; i++) {
        EXPECT_EQ(*named_sounds[i].number, i) << named_sounds[i].stem;
    }
    SAMPLE *rain = sound_table[sound_rain].sample;
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(rain->bits, 16);
    EXPECT_EQ(rain->stereo, 0);
    EXPECT_EQ(rain->freq, 22050);
    EXPECT_NEAR(int(rain->len), 11025, 64);
    EXPECT_EQ(sound_table[sound_rain].priority, 255);
    EXPECT_EQ(std::string(sound_table[sound_rain].name), "sounds/rain");
}

TEST(Sound, LoadingTheSameNameAgainLoadsNothing) {
    int count = sample_count;
    int resources = rm_count();
    EXPECT_EQ(load_sound("sounds/brick_hit", 0), sound_brick_hit);
    EXPECT_EQ(sample_count, count);
    EXPECT_EQ(rm_count(), resources);
    EXPECT_EQ(load_sound("sounds/not_there", 0), -1);
    EXPECT_EQ(sample_count, count);
}

TEST(Sound, PriorityComesFromTheConfigurationOnlyWhenAskedFor) {
    int n = load_sound("long", 1);
    ASSERT_GE(n, 0);
    EXPECT_EQ(sound_table[n].priority, 77);
    EXPECT_EQ(sound_table[n].sample->priority, 77);
}

TEST(Sound, TableIsFullAt256) {
    int saved = sample_count;
    sample_count = MAX_SOUNDS;
    EXPECT_EQ(load_sound("sounds/a_new_one", 0), -1);
    sample_count = saved;
}

// Damaged files are refused with a log line; a damaged .wav gives way to the .ogg beside it.
TEST(Sound, DamagedFilesAreRefusedAndTheOggStandsIn) {
    std::string good = fixtures::wav(11025, 2, 300, 1000);
    std::string huge = good;
    fixtures::put32_at(huge, 40, 0x7FFFFFF0); // a data length far beyond the file
    std::string odd_chunk = good.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + good.substr(36);
    struct Case {
        const char *name;
        std::string wav, ogg;
        int loads;            // 1 loads, 0 refused
        const char *log_line; // expected in the log, or none
    };
    const Case cases[] = {
        {"d_huge", huge, "", 0, "Can't load sound: d_huge.wav\n"},
        {"d_trunc", good.substr(0, 50), "", 0, "Can't load sound: d_trunc.wav\n"},
        {"d_notwav", "RIFF....AVI LIST", "", 0, "Can't load sound: d_notwav.wav\n"},
        {"d_ogg", "", "OggS but nothing that decodes", 0, "Can't decode sound: d_ogg.ogg\n"},
        {"d_both", huge, fixtures::ogg(11025, 2, 2000, 0.4f), 1, "Can't load sound: d_both.wav\n"},
        {"d_padded", odd_chunk, "", 1, nullptr},
    };
    for (const Case &c : cases) {
        if (!c.wav.empty()) {
            test_write_file(data_dir + "/" + c.name + ".wav", c.wav);
        }
        if (!c.ogg.empty()) {
            test_write_file(data_dir + "/" + c.name + ".ogg", c.ogg);
        }
        int n = load_sound(c.name, 0);
        EXPECT_EQ(n >= 0, c.loads == 1) << c.name;
        if (c.log_line) {
            EXPECT_NE(log_text_now().find(c.log_line), std::string::npos) << c.name;
        }
        if (n >= 0) {
            EXPECT_EQ(sound_table[n].sample->stereo, 1) << c.name;
            EXPECT_EQ(sound_table[n].sample->freq, 11025) << c.name;
        }
    }
}

// The file's signed 16-bit and unsigned 8-bit data both become the library's unsigned samples.
TEST(Sound, WavDataReachesTheSampleUnchanged) {
    test_write_file(data_dir + "/w16.wav", fixtures::wav(8000, 1, 10, 1000, 5));
    std::string w8 = fixtures::wav(8000, 2, 4, 0);
    w8[34] = 8;                    // bits per sample
    fixtures::put32_at(w8, 40, 8); // 4 stereo frames of 8 bits
    w8.replace(44, std::string::npos, std::string("\x10\x20\x30\x40\x50\x60\x70\x80", 8));
    test_write_file(data_dir + "/w8.wav", w8);
    int a = load_sound("w16", 0);
    ASSERT_GE(a, 0);
    const uint16_t *p = static_cast<const uint16_t *>(sound_table[a].sample->data);
    EXPECT_EQ(sound_table[a].sample->len, 10u);
    EXPECT_EQ(p[0], 0x8000 - 1000);
    EXPECT_EQ(p[5], 0x8000 + 1000);
    int b = load_sound("w8", 0);
    ASSERT_GE(b, 0);
    SAMPLE *s = sound_table[b].sample;
    EXPECT_EQ(s->bits, 8);
    EXPECT_EQ(s->stereo, 1);
    EXPECT_EQ(s->len, 4u);
    EXPECT_EQ(static_cast<const uint8_t *>(s->data)[7], 0x80);
}

TEST(Sound, PlayedEffectIsHeardAndTheOggOneToo) {
    for (int number : {sound_brick_hit, sound_rain}) {
        silence_then_listen();
        EXPECT_GE(play_sound(number, 255, 127, 1000, 0), 0);
        listen_for(300);
        EXPECT_GT(capture.peak(), 1000) << "sound " << number;
    }
}

// The option scales the caller's volume: 255 at NORMAL plays at 153, and what is heard follows.
TEST(Sound, EffectsVolumeScalesAndOffPlaysNothing) {
    int n = long_sound();
    struct Case {
        int option, volume, expected; // expected library volume, -1 refused
    };
    const Case cases[] = {{0, 255, 255}, {2, 255, 153}, {2, 1, -1}, {4, 255, 51}, {5, 255, -1}};
    int loud_peak = 0;
    for (const Case &c : cases) {
        set_option_value(OPT_SOUND_VOLUME, c.option);
        silence_then_listen();
        int voice = play_sound(n, c.volume, 127, 1000, 0);
        if (c.expected < 0) {
            EXPECT_EQ(voice, -1) << c.option << " " << c.volume;
        } else {
            ASSERT_GE(voice, 0);
            EXPECT_EQ(voice_get_volume(voice), c.expected);
        }
        listen_for(250);
        int peak = capture.peak();
        if (c.option == 0) {
            loud_peak = peak;
            EXPECT_GT(peak, 2000);
        } else if (c.expected < 0) {
            EXPECT_EQ(peak, 0) << c.option << " " << c.volume;
        } else {
            EXPECT_NEAR(double(peak) / loud_peak, c.expected / 255.0, 0.06) << c.option;
        }
    }
    set_option_value(OPT_SOUND_VOLUME, 0);
}

TEST(Sound, PlayingASoundAgainRestartsItInsteadOfLayering) {
    int n = long_sound();
    silence_then_listen();
    play_sound(n, 255, 127, 1000, 0);
    listen_for(200);
    int single = capture.peak();
    silence_then_listen();
    play_sound(n, 255, 127, 1000, 0);
    play_sound(n, 255, 127, 1000, 0);
    int instances = 0;
    for (int v = 0; v < 256; v++) {
        instances += voice_check(v) == sound_table[n].sample;
    }
    EXPECT_EQ(instances, 1);
    listen_for(200);
    EXPECT_NEAR(capture.peak(), single, single / 10);
    EXPECT_EQ(sound_table[n].restart, 10);
}

TEST(Sound, IllegalPanIsLoggedAndStillPlays) {
    int n = long_sound();
    silence_then_listen();
    EXPECT_GE(play_sound(n, 255, 300, 1000, 0), 0);
    listen_for(200);
    EXPECT_GT(capture.peak(), 1000);
    std::string log = log_text_now();
    EXPECT_NE(log.find("Illegal pan used: 300\n--controlled exit due to error--\n"), std::string::npos)
        << log;
    EXPECT_GE(play_sound(n, 256, 127, 1000, 0), 0);
    EXPECT_NE(log_text_now().find("Illegal volume used: 256\n"), std::string::npos);
}

TEST(Sound, RefusedRequestsForUnloadedNumbers) {
    for (int n : {-1, sample_count, 255, 100000}) {
        EXPECT_EQ(play_sound(n, 255, 127, 1000, 0), -1);
        EXPECT_EQ(stop_sound(n), -1);
        adjust_sound(n, 255, 127, 1000, 0);
    }
}

// A looping effect is silenced by adjust_sound and ended by stop_sound; the two master volume
// values 3 and 5 turn those off.
TEST(Sound, LoopsAreAdjustedAndStoppedUnlessTheMasterVolumeSaysNo) {
    int n = sound_fire;
    silence_then_listen();
    int voice = play_sound(n, 127, 127, 1000, 1);
    ASSERT_GE(voice, 0);
    adjust_sound(n, 0, 127, 1000, 1);
    EXPECT_EQ(voice_get_volume(voice), 0);
    adjust_sound(n, 200, 127, 1000, 1);
    EXPECT_EQ(voice_get_volume(voice), 200);

    master_volume = 3;
    adjust_sound(n, 10, 127, 1000, 1);
    EXPECT_EQ(voice_get_volume(voice), 200);
    master_volume = 5;
    EXPECT_EQ(stop_sound(n), -1);
    EXPECT_EQ(voice_check(voice), sound_table[n].sample);
    master_volume = 255;
    EXPECT_EQ(stop_sound(n), 1);
    EXPECT_EQ(voice_check(voice), nullptr);
    silence_then_listen();
    listen_for(200);
    EXPECT_EQ(capture.peak(), 0);
}

// adjust_sound scales like play_sound, but OFF only silences a running loop: the fire and ice
// loops keep going at volume 0 instead of being refused.
TEST(Sound, AdjustingScalesByTheOptionAndOffOnlySilences) {
    int n = sound_ice;
    set_option_value(OPT_SOUND_VOLUME, 0);
    silence_then_listen();
    int voice = play_sound(n, 127, 127, 1000, 1);
    ASSERT_GE(voice, 0);
    struct Case {
        int option, volume, expected;
    };
    const Case cases[] = {{2, 255, 153}, {1, 100, 80}, {4, 255, 51}, {VOLUME_OFF, 255, 0}, {0, 300, 255}};
    for (const Case &c : cases) {
        set_option_value(OPT_SOUND_VOLUME, c.option);
        adjust_sound(n, c.volume, 127, 1000, 1);
        EXPECT_EQ(voice_get_volume(voice), c.expected) << c.option << " " << c.volume;
        EXPECT_EQ(voice_check(voice), sound_table[n].sample) << "the loop keeps running";
    }
    EXPECT_NE(log_text_now().find("Illegal volume used: 300\n"), std::string::npos);
    set_option_value(OPT_SOUND_VOLUME, 0);
    EXPECT_EQ(stop_sound(n), 1);
}

TEST(Sound, StartingMusicStopsEveryEffect) {
    int n = long_sound();
    int voice = play_sound(n, 255, 127, 1000, 1);
    ASSERT_GE(voice, 0);
    EXPECT_EQ(start_music("none_of_these"), 0);
    EXPECT_EQ(voice_check(voice), nullptr);
}

} // namespace
