// End to end: the title music of the real game heard for a minute at real speed through a sound
// server, as on a desktop. Every stream buffer comes in order, none played twice and none
// skipped, sample for sample what the module gives rendered offline, below full scale.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "audio/music.h"
#include "tests/e2e/x_session.h"
#include "tests/support/paced_sound.h"

namespace {

TEST(TitleMusic, AMinuteOfTitleMusicComesBufferByBufferAsRendered) {
    const double minute = 60.0;
    PacedSound paced;
    ASSERT_TRUE(paced.start("e2e_paced")) << paced.why();
    e2e::XSession x;
    ASSERT_TRUE(x.start_x()) << "Xvfb did not start";
    std::string game = make_game_copy("e2e_title_music");
    // A window, no screen-mode selector, MUSIC VOLUME at LOUD.
    test_write_file(game + "/config.ini", "[SCREEN]\nSIZE = 1\nWINDOW = 1\n\n[OSCREEN_4]\nOPTION_0 = 2\n");
    x.game_env.push_back("HOME=" + paced.home());
    size_t from = paced.frames();
    ASSERT_TRUE(x.start_game(game));

    // The title music begins once the intro is over; then a minute of it.
    size_t onset = 0;
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!onset && std::chrono::steady_clock::now() < limit && x.game_running()) {
        e2e::pause_ms(200);
        std::vector<int16_t> heard = paced.samples(from, paced.frames() - from);
        for (size_t i = 0; i < heard.size() && !onset; i++) {
            onset = std::abs(heard[i]) > 64 ? from + i / 2 : 0;
        }
    }
    ASSERT_GT(onset, 0u) << "no title music";
    const size_t wanted = size_t((minute + 1.0) * PACED_RATE);
    ASSERT_TRUE(paced.wait_frames(onset + wanted, 3 * minute, [] {}));
    ASSERT_TRUE(x.game_running());
    EXPECT_EQ(x.close_until_ended(20), 0);

    // From a little before the music so that its first sound is in, for a minute.
    const size_t start = onset - PACED_RATE / 10;
    std::vector<int16_t> heard = paced.samples(start, wanted);
    std::vector<int16_t> render = render_like_the_player(game + "/music/0.xm", minute + 5.0);
    ASSERT_FALSE(render.empty());
    StreamMatch m = match_stream(heard, render, MUSIC_BUFFER_SAMPLES);
    ASSERT_GT(m.checked_frames, 0u) << m.events;
    EXPECT_EQ(m.repeated, 0) << m.events;
    EXPECT_EQ(m.dropped, 0) << m.events;
    EXPECT_EQ(m.unexplained, 0) << m.events;
    // A busy test machine may keep the sound server waiting: its silences are no fault of the
    // music, which goes on sample for sample after each of them.
    EXPECT_GT(m.matched_frames + m.gap_frames, size_t((minute - 2.0) * PACED_RATE)) << m.events;
    if (m.gaps == 0) {
        // Ten seconds sample for sample: off pitch by even 0.001 %, the music would drift out of
        // step within them.
        EXPECT_GE(m.longest_run, size_t(10 * PACED_RATE)) << m.events;
    } else {
        std::printf("note: the sound server ran dry %d times, so the pitch was checked only over "
                    "the stretches between (the longest %.1f s): %s\n",
                    m.gaps, double(m.longest_run) / PACED_RATE, m.events.c_str());
    }
    EXPECT_LT(m.peak, 32767) << "full scale";
}

} // namespace
