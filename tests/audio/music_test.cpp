// Module music played through the real ALSA driver into a captured file.
#include <allegro.h>
#include <dumb.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/module_stream.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

std::string data_dir;
Capture capture;

class MusicEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::string home = test_make_sound_home("music_home", &capture.path);
        setenv("HOME", home.c_str(), 1);
        data_dir = test_make_temp_dir("music_data");
        ASSERT_EQ(chdir(data_dir.c_str()), 0);
        mkdir("music", 0755);
        ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
        install_timer();
        timer_init();
        log_open("log.txt");
        build_option_table();
        sound_init();
        ASSERT_EQ(sound_available, 1) << "the ALSA file device did not open";
    }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new MusicEnvironment);

std::string module_of(const std::string &extension) {
    if (extension == "xm") {
        return fixtures::xm();
    }
    if (extension == "it") {
        return fixtures::it();
    }
    if (extension == "s3m") {
        return fixtures::s3m();
    }
    return fixtures::mod();
}

void feed_for(int ms) {
    listen_for(ms, feed_music);
}

// Lets what is already queued play out, then starts a fresh stretch of capture.
void settle_then_listen() {
    feed_for(250);
    capture.start();
}

bool ends_with(const std::string &s, const std::string &end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

class MusicTest : public ::testing::Test {
  protected:
    void SetUp() override { set_option_value(OPT_MUSIC_VOLUME, 0); }
    void TearDown() override {
        if (music_player) {
            pause_music();
        }
        set_option_value(OPT_MUSIC_VOLUME, 0);
    }
};

TEST_F(MusicTest, EveryModuleFormatIsHeard) {
    for (const char *ext : {"xm", "it", "s3m", "mod"}) {
        std::string name = std::string("fmt_") + ext;
        test_write_file("music/" + name + "." + ext, module_of(ext));
        ASSERT_EQ(start_music(name.c_str()), 1) << ext;
        EXPECT_TRUE(ends_with(music_file(), std::string(".") + ext)) << music_file();
        EXPECT_EQ(music_started, 1);
        settle_then_listen();
        feed_for(300);
        EXPECT_GT(capture.peak(), 500) << ext;
        // Every module plays its one note near middle C (C-2 of a MOD is 259 Hz here).
        EXPECT_NEAR(capture.tone_hz(), 260.0, 12.0) << ext;
    }
}

// The four names are tried in the order .xm, .it, .s3m, .mod; a file that does not load as
// a module is passed over.
TEST_F(MusicTest, TheFirstFileThatLoadsIsPlayed) {
    struct Case {
        const char *name;
        std::vector<const char *> present;
        const char *broken; // present but not a module
        const char *expected;
    };
    const Case cases[] = {
        {"20", {"xm", "it", "s3m", "mod"}, nullptr, ".xm"},
        {"3", {"it", "mod"}, nullptr, ".it"},
        {"22", {"s3m", "mod"}, nullptr, ".s3m"},
        {"23", {"mod"}, "xm", ".mod"},
    };
    for (const Case &c : cases) {
        for (const char *ext : c.present) {
            test_write_file(std::string("music/") + c.name + "." + ext, module_of(ext));
        }
        if (c.broken) {
            test_write_file(std::string("music/") + c.name + "." + c.broken, "not a module at all");
        }
        ASSERT_EQ(start_music(c.name), 1) << c.name;
        EXPECT_TRUE(ends_with(music_file(), c.expected)) << c.name << ": " << music_file();
    }
}

// A module that would crash the module player (an .it with tempo 0 divides by zero when it
// starts) is passed over with a log line, and the next format plays.
TEST_F(MusicTest, AModuleThatWouldCrashThePlayerIsPassedOver) {
    std::string crashing = fixtures::it();
    crashing[51] = 0; // initial tempo
    test_write_file("music/7.it", crashing);
    test_write_file("music/7.s3m", fixtures::s3m());
    ASSERT_EQ(start_music("7"), 1);
    EXPECT_TRUE(ends_with(music_file(), ".s3m")) << music_file();
    fflush(log_file);
    EXPECT_NE(test_read_file("log.txt").find("Damaged music file: music/7.it\n"), std::string::npos);
    settle_then_listen();
    feed_for(200);
    EXPECT_GT(capture.peak(), 500);
}

TEST_F(MusicTest, AMissingModuleIsLoggedAndPlaysNothing) {
    test_write_file("music/1.xm", fixtures::xm());
    ASSERT_EQ(start_music("1"), 1);
    EXPECT_EQ(start_music("-1"), 0);
    EXPECT_EQ(music_module, nullptr);
    EXPECT_EQ(music_player, nullptr);
    EXPECT_EQ(music_started, 0);
    fflush(log_file);
    EXPECT_NE(test_read_file("log.txt").find("Can't load music: -1\n"), std::string::npos);
    feed_music(); // nothing to feed
}

// OFF loads the module and holds it paused at the lowest volume; LOUD brings it back.
TEST_F(MusicTest, VolumeOffIsSilentUntilSetBack) {
    test_write_file("music/1.xm", fixtures::xm());
    set_option_value(OPT_MUSIC_VOLUME, VOLUME_OFF);
    ASSERT_EQ(start_music("1"), 1);
    EXPECT_NE(music_module, nullptr);
    EXPECT_EQ(music_started, 0);
    EXPECT_NEAR(music_player->volume, 1.0f / 255, 1e-6);
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);

    set_option_value(OPT_MUSIC_VOLUME, 0);
    apply_music_volume();
    EXPECT_EQ(music_started, 1);
    EXPECT_FLOAT_EQ(music_player->volume, 1.0f);
    settle_then_listen();
    feed_for(300);
    EXPECT_GT(capture.peak(), 500);
}

TEST_F(MusicTest, LevelsFollowTheOption) {
    test_write_file("music/1.xm", fixtures::xm());
    int loud = 0;
    for (int v : {0, 2, 4}) {
        set_option_value(OPT_MUSIC_VOLUME, v);
        ASSERT_EQ(start_music("1"), 1);
        EXPECT_NEAR(music_player->volume, (255 - 51 * v) / 255.0f, 1e-6);
        settle_then_listen();
        feed_for(300);
        int peak = capture.peak();
        if (v == 0) {
            loud = peak;
            ASSERT_GT(loud, 500);
        } else {
            EXPECT_NEAR(double(peak) / loud, (255 - 51 * v) / 255.0, 0.08) << v;
        }
    }
}

// Any level asked for is held within 1 to 255 before it becomes the player's volume.
TEST_F(MusicTest, VolumeLevelsAreClampedToOneTo255) {
    test_write_file("music/1.xm", fixtures::xm());
    ASSERT_EQ(start_music("1"), 1);
    struct Case {
        int level, expected;
    };
    const Case cases[] = {{-40, 1}, {0, 1}, {1, 1}, {128, 128}, {255, 255}, {256, 255}, {1000, 255}};
    for (const Case &c : cases) {
        set_music_volume(c.level);
        EXPECT_FLOAT_EQ(music_player->volume, c.expected / 255.0f) << c.level;
    }
}

// Switching away pauses the music and coming back resumes it; music that the option has
// paused stays paused when the game comes back.
TEST_F(MusicTest, SwitchingAwayPausesAndComingBackResumes) {
    test_write_file("music/1.xm", fixtures::xm());
    ASSERT_EQ(start_music("1"), 1);
    ASSERT_EQ(display_music_pause_hook, pause_music);
    feed_for(100);
    display_music_pause_hook();
    EXPECT_EQ(music_started, 1);
    long paused_at = duh_sigrenderer_get_position(music_player->renderer);
    EXPECT_GT(paused_at, 0);
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);
    EXPECT_EQ(duh_sigrenderer_get_position(music_player->renderer), paused_at) << "nothing rendered";
    display_music_resume_hook();
    settle_then_listen();
    feed_for(300);
    EXPECT_GT(capture.peak(), 500);
    // Where it stopped, not from the beginning: the module renders on from the paused position.
    EXPECT_GT(duh_sigrenderer_get_position(music_player->renderer), paused_at);

    set_option_value(OPT_MUSIC_VOLUME, VOLUME_OFF);
    apply_music_volume();
    pause_music();
    resume_music();
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);
}

// A stopwatch that moves 2.5 logic ticks at every reading, so the fade runs without waiting.
int64_t fake_now = 0;
int64_t fake_clock() {
    fake_now += timer_freq * 5 / (2 * LOGIC_RATE);
    return fake_now;
}
std::vector<int> traced;
void trace_level(int level) {
    traced.push_back(level);
}

TEST_F(MusicTest, FadeOutStepsDownToSilenceAndPauses) {
    test_write_file("music/1.xm", fixtures::xm());
    struct Case {
        int option, start, steps;
    };
    const Case cases[] = {{2, 169, 338}, {0, 255, 510}, {4, 83, 166}};
    for (const Case &c : cases) {
        set_option_value(OPT_MUSIC_VOLUME, c.option);
        ASSERT_EQ(start_music("1"), 1);
        traced.clear();
        music_volume_trace = trace_level;
        timer_set_clock(fake_clock);
        fade_out_music();
        timer_set_clock(nullptr);
        music_volume_trace = nullptr;
        ASSERT_EQ(int(traced.size()), c.steps) << c.option;
        for (int s = 1; s <= c.steps; s++) {
            ASSERT_EQ(traced[size_t(s - 1)], c.start - s / 2) << "step " << s;
        }
        EXPECT_EQ(traced.back(), 0);
        EXPECT_EQ(music_started, 0);
        EXPECT_EQ(music_player->paused, 1);
        EXPECT_NEAR(music_player->volume, 1.0f / 255, 1e-6); // 0 is held at the lowest volume
    }
    // Without a player the fade only takes its time.
    EXPECT_EQ(start_music("-1"), 0);
    traced.clear();
    music_volume_trace = trace_level;
    timer_set_clock(fake_clock);
    fade_out_music();
    timer_set_clock(nullptr);
    music_volume_trace = nullptr;
    EXPECT_TRUE(traced.empty());
}

} // namespace
