// log.txt: the banner, rewriting, running without a log, and the fatal exit.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/log.h"
#include "frame/shutdown.h"
#include "tests/support/test_support.h"

namespace {

TEST(Log, BannerAndLines) {
    std::string path = test_make_temp_dir("log") + "/log.txt";
    ASSERT_EQ(log_open(path.c_str()), 0);
    log_banner();
    EXPECT_EQ(log_line("Screen opened: %d x %d", 640, 480), 24);
    log_text("no break ");
    log_text("here\n");
    verbose_log = 0;
    log_verbose("Starting main loop");
    verbose_log = 1;
    log_verbose("Doing intro logo..");
    verbose_log = 0;
    log_close();
    EXPECT_EQ(test_read_file(path), "Pellavine\n"
                                    "----------------------------\n"
                                    "Version : VERSION 1.1, Started : 08.09.04\n"
                                    "Author : The Pellavine Team\n"
                                    "----------------------------\n"
                                    "\n"
                                    "Screen opened: 640 x 480\n"
                                    "no break here\n"
                                    "Doing intro logo..\n");
}

TEST(Log, SecondRunReplacesTheFirst) {
    std::string path = test_make_temp_dir("log") + "/log.txt";
    ASSERT_EQ(log_open(path.c_str()), 0);
    log_line("first run");
    log_close();
    ASSERT_EQ(log_open(path.c_str()), 0);
    log_line("second run");
    log_close();
    EXPECT_EQ(test_read_file(path), "second run\n");
}

TEST(Log, WithoutALogFileTheLinesGoToStandardError) {
    // A folder where the file should be: the open fails, for root as well, as in a read-only
    // folder for a player.
    std::string dir = test_make_temp_dir("log");
    std::string path = dir + "/log.txt";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(log_open(path.c_str()), -1);
    EXPECT_EQ(log_line("shown %d", 1), 7);
    log_text("and this\n");
    log_close();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "shown 1\nand this\n");
    // After the close nothing is written anywhere.
    EXPECT_EQ(log_line("lost"), -1);
}

TEST(Log, ErrorLineIsFollowedByTheControlledExitLine) {
    std::string path = test_make_temp_dir("log") + "/log.txt";
    ASSERT_EQ(log_open(path.c_str()), 0);
    log_error("Illegal volume: %d", 300);
    log_line("carried on");
    log_close();
    EXPECT_EQ(test_read_file(path), "Illegal volume: 300\n--controlled exit due to error--\ncarried on\n");
}

TEST(LogDeathTest, FatalErrorEndsWithGoodbye) {
    std::string dir = test_make_temp_dir("fatal");
    auto run = [&] {
        if (chdir(dir.c_str()) != 0) {
            _exit(9);
        }
        test_init_allegro_memory();
        log_open("log.txt");
        log_line("loading");
        log_fatal("Can't load ball gfx!");
    };
    // The fatal line goes to standard error too, for a player who started the game from a terminal.
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(TEST_FATAL_EXIT), "^Can't load ball gfx!\n$");
    EXPECT_EQ(test_read_file(dir + "/log.txt"), "loading\nCan't load ball gfx!\nGoodbye. :)\n");
    // Shutdown wrote the configuration as well.
    EXPECT_TRUE(test_file_exists(dir + "/config.ini"));
}

} // namespace
