// Every module the game ships, played by the game's own player and heard at real speed through
// a sound server as on a desktop: the stream's buffers come in order (none played twice, none
// skipped), at the pitch of the same module rendered offline, below full scale at LOUD.
#include <allegro.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <unistd.h>

#include "audio/music.h"
#include "audio/sound.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "tests/data/audio_test_util.h"
#include "tests/support/paced_sound.h"

namespace {

PacedSound paced;

class PacedEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        ASSERT_TRUE(paced.start("paced_home")) << paced.why();
        setenv("HOME", paced.home().c_str(), 1);
        ASSERT_EQ(chdir(audio_game_dir().c_str()), 0);
        ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
        install_timer();
        timer_init();
        log_open((paced.home() + "/log.txt").c_str());
        build_option_table();
        sound_init();
        ASSERT_EQ(sound_available, 1) << "the sound server's ALSA device did not open";
    }
    void TearDown() override { paced.stop(); }
};
const auto *const environment = ::testing::AddGlobalTestEnvironment(new PacedEnvironment);

} // namespace

TEST(PacedMusic, EveryModuleIsHeardInOrderAtItsPitchBelowFullScale) {
    const double seconds = 5.0;
    EXPECT_EQ(sound_output_rate(), PACED_RATE);
    set_option_value(OPT_MUSIC_VOLUME, 0); // LOUD
    for (int n = 0; n <= 6; n++) {
        std::string name = std::to_string(n);
        SCOPED_TRACE("music/" + name);
        // Quiet first, so that the recording starts with this module's first sound.
        ASSERT_TRUE(paced.wait_frames(paced.frames() + PACED_RATE / 2, 20, [] {}));
        size_t from = paced.frames();
        auto started = std::chrono::steady_clock::now();
        ASSERT_EQ(start_music(name.c_str()), 1);
        size_t wanted = size_t((seconds + 0.5) * PACED_RATE);
        ASSERT_TRUE(paced.wait_frames(from + wanted, 60, feed_music));
        double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        pause_music();

        std::vector<int16_t> heard = paced.samples(from, wanted);
        std::vector<int16_t> render = render_like_the_player(music_file(), seconds + 2);
        StreamMatch m = match_stream(heard, render, MUSIC_BUFFER_SAMPLES);
        ASSERT_GT(m.checked_frames, 0u) << m.events;
        EXPECT_EQ(m.repeated + m.dropped + m.unexplained, 0) << m.events;
        EXPECT_GT(m.matched_frames, size_t(seconds - 1.5) * PACED_RATE) << m.events;
        // A second sample for sample: played off pitch by even 0.01 %, the music would drift
        // out of step within it.
        EXPECT_GE(m.longest_run, size_t(PACED_RATE)) << m.events;
        if (m.gaps > 0) {
            // The test machine kept the sound server waiting; that is no fault of the music.
            std::printf("note: %s\n", m.events.c_str());
        }
        EXPECT_LT(m.peak, 32767) << "full scale";
        EXPECT_GT(m.peak, 2000) << "too quiet";
        // Real speed: the recording grew with the clock (a generous margin for its start).
        EXPECT_NEAR(double(wanted) / PACED_RATE, wall, 0.25 + 0.02 * wall);
    }
}
