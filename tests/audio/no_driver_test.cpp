// A machine without a usable sound driver: the game logs it once and runs silently.
#include <allegro.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/module_stream.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "frame/log.h"
#include "frame/options.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

TEST(NoDriver, LogsOnceLoadsNoSoundsAndStillLoadsTheMusic) {
    // ALSA's default device points at a card that is not there; nothing else can play either.
    std::string home = test_make_temp_dir("nodriver_home");
    test_write_file(home + "/.asoundrc",
                    "pcm.!default { type hw card 9 }\nctl.!default { type hw card 9 }\n");
    setenv("HOME", home.c_str(), 1);
    std::string dir = test_make_temp_dir("nodriver_data");
    ASSERT_EQ(chdir(dir.c_str()), 0);
    mkdir("sounds", 0755);
    mkdir("music", 0755);
    test_write_file("sounds/brick_hit.wav", fixtures::wav(22050, 1, 2205, 8000));
    test_write_file("music/1.xm", fixtures::xm());
    ASSERT_EQ(allegro_init(), 0) << "needs an X display (run under xvfb-run)";
    install_timer();
    log_open("log.txt");
    build_option_table();

    sound_init();
    EXPECT_EQ(sound_available, 0);
    load_sounds();
    EXPECT_EQ(sample_count, 0);
    EXPECT_EQ(sound_brick_hit, -1);
    EXPECT_EQ(play_sound(sound_brick_hit, 255, 127, 1000, 0), -1);
    EXPECT_EQ(play_sound(0, 255, 127, 1000, 0), -1);
    EXPECT_EQ(stop_sound(0), -1);

    // The module loads and the player runs; it just has nowhere to play.
    EXPECT_EQ(start_music("1"), 1);
    EXPECT_NE(music_module, nullptr);
    ASSERT_NE(music_player, nullptr);
    EXPECT_EQ(music_started, 1);
    for (int i = 0; i < 10; i++) {
        feed_music();
    }
    pause_music();
    resume_music();
    fflush(log_file);
    std::string log = test_read_file("log.txt");
    EXPECT_EQ(log, "No Sound Driver found.\n");
}

} // namespace
