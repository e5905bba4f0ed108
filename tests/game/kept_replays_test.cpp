// The recordings a player keeps: each game ends as the next replays/NNNN.pvr after the newest one,
// only the ten newest stay, 9999 is followed by 0001, and a game that beats its pack's top score is
// also kept as replays/best-PACK-DIFFICULTY.pvr; a playback or the demo keeps nothing.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include "play/progress.h"
#include "frame/options.h"
#include "game/replay.h"
#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace {

class KeptReplays : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        build_option_table();
        set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
        platform_clear_folders();
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
        home = cwd;
        dir = test_make_temp_dir("kept_replays");
        ASSERT_EQ(chdir(dir.c_str()), 0);
        mkdir("replays", 0755);
        progress.pack_number = 0;
        progress.board_number = 1;
    }
    void TearDown() override {
        replay_mode = REPLAY_MODE_OFF;
        ASSERT_EQ(chdir(home.c_str()), 0);
    }

    // A numbered file made `age` seconds ago.
    void old_file(int number, int age) {
        char name[32];
        snprintf(name, sizeof(name), "replays/%04d.pvr", number);
        test_write_file(name, "old");
        struct utimbuf t;
        t.actime = t.modtime = time(nullptr) - age;
        utime(name, &t);
    }

    // A game of one board and no ticks, ended with `final_score`.
    void play_and_end(int32_t final_score) {
        replay_mode = REPLAY_MODE_RECORD;
        progress.score = 0;
        replay_game_begins();
        replay_board_begins();
        progress.score = final_score;
        replay_game_ends(REPLAY_END_GAME_OVER);
    }

    static bool there(int number) {
        char name[32];
        snprintf(name, sizeof(name), "replays/%04d.pvr", number);
        return test_file_exists(name);
    }

    std::string home, dir;
};

TEST_F(KeptReplays, TheNextNumberFollowsTheNewestAndOnlyTenStay) {
    for (int n = 1; n <= 10; n++) {
        old_file(n, 100 - n);
    }
    play_and_end(10);
    EXPECT_TRUE(there(11));
    EXPECT_FALSE(there(1)) << "the oldest stays";
    for (int n = 2; n <= 10; n++) {
        EXPECT_TRUE(there(n)) << n;
    }
    Replay r;
    ASSERT_EQ(replay_load("replays/0011.pvr", &r), REPLAY_OK);
    EXPECT_EQ(r.end.score, 10);
    // A score below the pack's top (1000 in a table of defaults) is no best game.
    EXPECT_FALSE(test_file_exists("replays/best-0-1.pvr"));
}

TEST_F(KeptReplays, AfterNineThousandNineHundredAndNinetyNineComesOne) {
    old_file(9998, 50);
    old_file(9999, 40);
    play_and_end(10);
    EXPECT_TRUE(there(1));
    play_and_end(10);
    EXPECT_TRUE(there(2)) << "the newest is the one written last, not the highest number";
    EXPECT_TRUE(there(9998));
}

TEST_F(KeptReplays, ATopScoreIsAlsoThePacksBestGameAndAPlaybackKeepsNothing) {
    play_and_end(5000);
    EXPECT_TRUE(there(1));
    ASSERT_TRUE(test_file_exists("replays/best-0-1.pvr"));
    EXPECT_EQ(test_read_file("replays/best-0-1.pvr"), test_read_file("replays/0001.pvr"));

    for (int mode : {int(REPLAY_MODE_WATCH), int(REPLAY_MODE_DEMO), int(REPLAY_MODE_VERIFY)}) {
        replay_mode = mode;
        replay_game_begins();
        replay_game_ends(REPLAY_END_GAME_OVER);
        EXPECT_FALSE(there(2)) << "mode " << mode;
        EXPECT_EQ(replay_keeps_files(), 0) << "mode " << mode;
    }
}

} // namespace
