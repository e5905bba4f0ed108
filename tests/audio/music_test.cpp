// Module music played through the real ALSA driver into a captured file.
#include <allegro.h>
#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/module_render.h"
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

// Feeds the music until `ms` milliseconds of sound have been captured past the mark.
void feed_for(int ms) {
    ASSERT_TRUE(capture.listen(ms, feed_music)) << "no " << ms << " ms of sound captured";
}

// Lets what is already queued play out, then starts a fresh stretch of capture.
void settle_then_listen() {
    ASSERT_TRUE(capture.skip(250, feed_music)) << "the mixer stopped";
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

// Modules the game's earlier player could not read: an XM saved under a .mod name, and an S3M
// with a 16-bit sample, as later trackers save them. Each plays its note.
TEST_F(MusicTest, ModulesReadByTheirContentPlay) {
    struct Case {
        const char *file;
        std::string content;
    };
    const Case cases[] = {{"music/30.mod", fixtures::xm()}, {"music/31.s3m", fixtures::s3m(true)}};
    for (const Case &c : cases) {
        test_write_file(c.file, c.content);
        std::string name = std::string(c.file).substr(6, 2);
        ASSERT_EQ(start_music(name.c_str()), 1) << c.file;
        EXPECT_EQ(std::string(music_file()), c.file);
        settle_then_listen();
        feed_for(300);
        EXPECT_GT(capture.peak(), 500) << c.file;
        EXPECT_NEAR(capture.tone_hz(), 260.0, 12.0) << c.file;
    }
}

// A module file the player cannot take is passed over with a log line and the next format
// plays: a damaged file of each format, one too large to read, and one too heavy to render in
// time (the processor-time limit set below what that module's first block costs).
TEST_F(MusicTest, UnplayableModulesArePassedOverWithALogLine) {
    const std::string heavy = fixtures::heavy_it();
    struct Case {
        const char *name, *extension;
        std::string content;
        const char *line;
    };
    const Case cases[] = {
        {"40", "xm", fixtures::xm().substr(0, 60), "Damaged music file: music/40.xm\n"},
        {"41", "it", fixtures::it().substr(0, 200), "Damaged music file: music/41.it\n"},
        {"42", "s3m", fixtures::s3m().substr(0, 40), "Damaged music file: music/42.s3m\n"},
        {"43", "xm", "not a module at all", "Damaged music file: music/43.xm\n"},
        {"44", "it", "", "Music file too large: music/44.it\n"},
        {"45", "it", heavy, "Music file too heavy to play: music/45.it\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string file = std::string("music/") + c.name + "." + c.extension;
        if (c.content.empty()) {
            // Far past the size limit, without writing it: the file holds no blocks.
            FILE *f = fopen(file.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(ftruncate(fileno(f), MODULE_MAX_FILE_BYTES + 1), 0);
            fclose(f);
        } else {
            test_write_file(file, c.content);
        }
        test_write_file(std::string("music/") + c.name + ".mod", fixtures::mod());
        music_render_cap_ns = std::string(c.name) == "45" ? 1000000 : MUSIC_RENDER_CAP_NS;
        ASSERT_EQ(start_music(c.name), 1);
        music_render_cap_ns = MUSIC_RENDER_CAP_NS;
        EXPECT_TRUE(ends_with(music_file(), ".mod")) << music_file();
        fflush(log_file);
        EXPECT_NE(test_read_file("log.txt").find(c.line), std::string::npos);
        settle_then_listen();
        feed_for(200);
        EXPECT_GT(capture.peak(), 500);
    }
    // The heavy module plays within the game's own limit: the heaviest a module can be leaves
    // the limit room.
    ASSERT_EQ(start_music("45"), 1);
    EXPECT_TRUE(ends_with(music_file(), ".it")) << music_file();
    EXPECT_LT(music_player->first_mix_ns, MUSIC_RENDER_CAP_NS / 2);
}

// Songs loop for ever as they mean to: a module that ends starts again.
TEST_F(MusicTest, AModuleThatEndsStartsAgain) {
    // One pattern of 64 rows at speed 6 and 125 BPM: 7.68 s.
    std::string it = fixtures::it();
    ModuleLoad why;
    openmpt_module *module = module_load_memory(it.data(), long(it.size()), &why);
    ASSERT_NE(module, nullptr);
    static ModuleRender r;
    module_render_start(&r, module, 48000, 1.0f);
    static uint16_t block[MODULE_BLOCK_FRAMES * 2];
    int loud_blocks_after_end = 0;
    while (r.frames < 48000 * 20) {
        ASSERT_EQ(module_render(&r, block, MODULE_BLOCK_FRAMES), MODULE_BLOCK_FRAMES);
        int peak = 0;
        for (uint16_t u : block) {
            peak = std::max(peak, abs(int(u) - 32768));
        }
        loud_blocks_after_end += r.frames > 48000 * 8 && peak > 1000;
    }
    module_close(module);
    EXPECT_GT(loud_blocks_after_end, 100);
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
    EXPECT_NEAR(music_player->render.volume, 1.0f / 255, 1e-6);
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);

    set_option_value(OPT_MUSIC_VOLUME, 0);
    apply_music_volume();
    EXPECT_EQ(music_started, 1);
    EXPECT_FLOAT_EQ(music_player->render.volume, 1.0f);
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
        EXPECT_NEAR(music_player->render.volume, (255 - 51 * v) / 255.0f, 1e-6);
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
        EXPECT_FLOAT_EQ(music_player->render.volume, c.expected / 255.0f) << c.level;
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
    long paused_at = music_player->render.frames;
    EXPECT_GT(paused_at, 0);
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);
    EXPECT_EQ(music_player->render.frames, paused_at) << "nothing rendered";
    display_music_resume_hook();
    settle_then_listen();
    feed_for(300);
    EXPECT_GT(capture.peak(), 500);
    // Where it stopped, not from the beginning: the module renders on from the paused position.
    EXPECT_GT(music_player->render.frames, paused_at);

    set_option_value(OPT_MUSIC_VOLUME, VOLUME_OFF);
    apply_music_volume();
    pause_music();
    resume_music();
    settle_then_listen();
    feed_for(300);
    EXPECT_EQ(capture.peak(), 0);
}

TEST_F(MusicTest, ABlockMixedAheadWaitsAloneForTheStreamAndIsHeard) {
    test_write_file("music/1.xm", fixtures::xm());
    ASSERT_EQ(start_music("1"), 1);
    const int64_t block = music_player->buffer_samples;
    // The first block, mixed at the start, is still waiting: nothing more is mixed.
    const int64_t first = music_player->render.frames;
    music_mix_ahead();
    EXPECT_EQ(music_player->render.frames, first);
    // Once the stream has taken it, the next block is mixed ahead, and only that one.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (music_player->pending && std::chrono::steady_clock::now() < deadline) {
        feed_music();
    }
    ASSERT_EQ(music_player->pending, 0) << "the stream never took the first block";
    music_mix_ahead();
    EXPECT_EQ(music_player->render.frames, first + block);
    music_mix_ahead();
    EXPECT_EQ(music_player->render.frames, first + block);
    // Fed as the board loop feeds it, with a block mixed ahead after every feed, it plays on.
    settle_then_listen();
    const int64_t before = music_player->render.frames;
    auto feed_and_mix_ahead = [] {
        feed_music();
        music_mix_ahead();
    };
    ASSERT_TRUE(capture.listen(300, feed_and_mix_ahead));
    EXPECT_GT(music_player->render.frames, before);
    EXPECT_GT(capture.peak(), 500);
    // Paused, nothing is mixed: the music goes on where it stopped.
    while (music_player->pending && std::chrono::steady_clock::now() < deadline) {
        feed_music();
    }
    pause_music();
    const int64_t paused_at = music_player->render.frames;
    music_mix_ahead();
    EXPECT_EQ(music_player->render.frames, paused_at);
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
        EXPECT_NEAR(music_player->render.volume, 1.0f / 255, 1e-6); // 0 is held at the lowest volume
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
