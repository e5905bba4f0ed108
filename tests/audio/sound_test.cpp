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
    ASSERT_TRUE(capture.skip(150)) << "the mixer stopped";
}

void listen(int ms) {
    ASSERT_TRUE(capture.listen(ms)) << "no " << ms << " ms of sound captured";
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
    // Resampled from its 22050 Hz to the output's rate.
    EXPECT_EQ(rain->bits, 16);
    EXPECT_EQ(rain->stereo, 0);
    EXPECT_EQ(rain->freq, 48000);
    EXPECT_NEAR(int(rain->len), 24000, 140);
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

// Frames from the first to the last whose left channel reaches `threshold`: how long a sound
// played.
int heard_frames(const std::vector<int> &v, int threshold) {
    int first = -1, last = -1;
    for (size_t i = 0; i + 1 < v.size(); i += 2) {
        if (abs(v[i]) >= threshold) {
            first = first < 0 ? int(i / 2) : first;
            last = int(i / 2);
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// A damaged or unreadable .wav is refused with a log line and gives way to the .ogg beside it; a
// .wav whose header claims more data than the file holds plays what it holds.
TEST(Sound, DamagedFilesAreRefusedAndTheOggStandsIn) {
    std::string good = fixtures::wav(11025, 2, 300, 1000);
    std::string huge = good;
    fixtures::put32_at(huge, 40, 0x7FFFFFF0); // a data length far beyond the file
    std::string odd_chunk = good.substr(0, 36) + std::string("LIST\x03\0\0\0abc\0", 12) + good.substr(36);
    // Chunks the sound does not need, after its data or before it, with any contents.
    std::string junk_after = good + std::string("LIST\x04\0\0\0\xff\xff\xff\xff", 12);
    std::string data_first = good.substr(0, 12) + good.substr(36) + good.substr(12, 24);
    fixtures::put32_at(data_first, 4, uint32_t(data_first.size() - 8));
    // Its data chunk, cut short at an odd length, makes the library look for the pad byte past
    // the end of the file.
    std::string odd_data = test_read_file(PELLAVINE_FIXTURES "/audio/odd-data.wav");
    // The library spins for minutes on this list chunk of a damaged file.
    std::string spin = test_read_file(PELLAVINE_FIXTURES "/audio/list-spin.wav");
    struct Case {
        const char *name;
        std::string wav, ogg;
        int frames;           // of the loaded sample at 48000 Hz, -1 refused
        const char *log_line; // expected in the log, or none
    };
    const Case cases[] = {
        {"d_notwav", "RIFF....AVI LIST", "", -1, "Can't load sound: d_notwav.wav\n"},
        {"d_cut", good.substr(0, 30), "", -1, "Can't load sound: d_cut.wav\n"},
        {"d_nodata", good.substr(0, 44), "", -1, "Can't load sound: d_nodata.wav\n"},
        {"d_three", fixtures::wav(11025, 3, 300, 1000), "", -1,
         "Unsupported sound format (3 channels, 11025 Hz): d_three.wav\n"},
        {"d_slow", fixtures::wav(1, 2, 200, 1000), "", -1, "Unsupported sound format (2 channels, 1 Hz): d_slow.wav\n"},
        {"d_ogg", "", "OggS but nothing that decodes", -1, "Can't decode sound: d_ogg.ogg\n"},
        {"d_both", good.substr(0, 30), fixtures::ogg(11025, 2, 2205, 0.4f), 9600, "Can't load sound: d_both.wav\n"},
        {"d_padded", odd_chunk, "", 1306, nullptr},
        {"d_huge", huge, "", 1306, nullptr},
        {"d_junk", junk_after, "", 1306, nullptr},
        {"d_first", data_first, "", 1306, nullptr},
        {"d_odd", odd_data, "", 448, nullptr},
        {"d_spin", spin, "", -1, "Can't load sound: d_spin.wav\n"},
    };
    for (const Case &c : cases) {
        if (!c.wav.empty()) {
            test_write_file(data_dir + "/" + c.name + ".wav", c.wav);
        }
        if (!c.ogg.empty()) {
            test_write_file(data_dir + "/" + c.name + ".ogg", c.ogg);
        }
        int n = load_sound(c.name, 0);
        EXPECT_EQ(n >= 0, c.frames >= 0) << c.name;
        if (c.log_line) {
            EXPECT_NE(log_text_now().find(c.log_line), std::string::npos) << c.name;
        }
        if (n >= 0) {
            EXPECT_EQ(sound_table[n].sample->stereo, 1) << c.name;
            EXPECT_EQ(sound_table[n].sample->freq, 48000) << c.name;
            EXPECT_NEAR(int(sound_table[n].sample->len), c.frames, 2) << c.name;
        }
    }
}

// Every kind of .wav a player may drop in (any sample width, floating point, ADPCM, the
// extensible header) becomes a 16-bit sample at the output's 48000 Hz that keeps its length and
// level, and plays for that long. A 16-bit file at 48000 Hz reaches the sample bit for bit.
TEST(Sound, EveryKindOfWavLoadsAndPlaysAtItsLength) {
    struct Case {
        const char *name;
        int format, rate, channels;
        int padding; // silent frames the format may add at the end (ADPCM fills its last block)
    };
    const Case cases[] = {
        {"k_u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 11025, 1, 0},
        {"k_s16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 0},
        {"k_s16_16k", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 16000, 1, 0},
        {"k_s24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 0},
        {"k_s32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 22050, 1, 0},
        {"k_float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, 2, 0},
        {"k_double", SF_FORMAT_WAV | SF_FORMAT_DOUBLE, 8000, 1, 0},
        {"k_ulaw", SF_FORMAT_WAV | SF_FORMAT_ULAW, 8000, 1, 0},
        {"k_msadpcm", SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM, 22050, 1, 0},
        {"k_imaadpcm", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM, 44100, 2, 1200},
        {"k_ext24", SF_FORMAT_WAVEX | SF_FORMAT_PCM_24, 48000, 2, 0},
        {"k_extfloat", SF_FORMAT_WAVEX | SF_FORMAT_FLOAT, 96000, 1, 0},
    };
    const double amplitude = 0.5;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second of a 200 Hz square wave.
        ASSERT_TRUE(fixtures::sound_file(data_dir + "/" + c.name + ".wav", c.format, c.rate, c.channels, c.rate / 2,
                                         amplitude, c.rate / 400));
        int n = load_sound(c.name, 0);
        ASSERT_GE(n, 0);
        SAMPLE *s = sound_table[n].sample;
        EXPECT_EQ(s->bits, 16);
        EXPECT_EQ(s->freq, 48000);
        EXPECT_EQ(s->stereo, c.channels == 2 ? 1 : 0);
        EXPECT_GE(double(s->len), 24000.0 - 24.0); // 0.1 %
        EXPECT_LE(double(s->len), 24000.0 + 24.0 + c.padding);
        // A square wave's RMS level is its amplitude, whatever filtering did to its edges.
        const uint16_t *p = static_cast<const uint16_t *>(s->data);
        const unsigned long values = 24000 * (s->stereo ? 2 : 1);
        double sum = 0;
        for (unsigned long i = 0; i < values && i < s->len * (s->stereo ? 2 : 1); i++) {
            double v = (int(p[i]) - 32768) / 32768.0;
            sum += v * v;
        }
        EXPECT_NEAR(std::sqrt(sum / double(values)), amplitude, 0.03);

        silence_then_listen();
        ASSERT_GE(play_sound(n, 255, 127, 1000, 0), 0);
        listen(700);
        // Centred at full volume the mixer plays the sound at half its level.
        EXPECT_NEAR(heard_frames(capture.since_mark(), 4000), 24000, 24);
    }
    // Bit for bit when nothing needs converting.
    test_write_file(data_dir + "/k_exact.wav", fixtures::wav(48000, 1, 10, 1000, 5));
    int exact = load_sound("k_exact", 0);
    ASSERT_GE(exact, 0);
    const uint16_t *p = static_cast<const uint16_t *>(sound_table[exact].sample->data);
    EXPECT_EQ(sound_table[exact].sample->len, 10u);
    EXPECT_EQ(p[0], 0x8000 - 1000);
    EXPECT_EQ(p[5], 0x8000 + 1000);
}

// The frequency argument still changes the pitch: at 700 a sound plays 1/0.7 as long.
TEST(Sound, FrequencyStretchesTheSound) {
    ASSERT_TRUE(fixtures::sound_file(data_dir + "/slow.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 1, 24000, 0.5,
                                     120));
    int n = load_sound("slow", 0);
    ASSERT_GE(n, 0);
    for (int frequency : {700, 1000, 1500}) {
        silence_then_listen();
        ASSERT_GE(play_sound(n, 255, 127, frequency, 0), 0);
        listen(1000);
        // The mixer steps rates in 1/256 units away from 1000: within 0.5 %.
        EXPECT_NEAR(heard_frames(capture.since_mark(), 4000), 24000.0 * 1000 / frequency, 24000.0 * 5 / frequency)
            << frequency;
    }
}

TEST(Sound, PlayedEffectIsHeardAndTheOggOneToo) {
    for (int number : {sound_brick_hit, sound_rain}) {
        silence_then_listen();
        EXPECT_GE(play_sound(number, 255, 127, 1000, 0), 0);
        listen(300);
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
        listen(250);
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
    listen(200);
    int single = capture.peak();
    silence_then_listen();
    play_sound(n, 255, 127, 1000, 0);
    play_sound(n, 255, 127, 1000, 0);
    int instances = 0;
    for (int v = 0; v < 256; v++) {
        instances += voice_check(v) == sound_table[n].sample;
    }
    EXPECT_EQ(instances, 1);
    listen(200);
    EXPECT_NEAR(capture.peak(), single, single / 10);
    EXPECT_EQ(sound_table[n].restart, 10);
}

TEST(Sound, IllegalPanIsLoggedAndStillPlays) {
    int n = long_sound();
    silence_then_listen();
    EXPECT_GE(play_sound(n, 255, 300, 1000, 0), 0);
    // The sound starts after the error's pause: listen from there.
    capture.start();
    listen(200);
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
    listen(200);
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
