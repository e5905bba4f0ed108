// Whole-or-nothing writes: a failure at any step keeps the old file byte for byte.
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "frame/log.h"
#include "frame/safe_file.h"
#include "tests/support/test_support.h"

namespace {

const std::string OLD_CONTENT = "the table that was there\n";

TEST(SafeFile, WritesTheWholeFileAndLeavesNoTemporary) {
    std::string dir = test_make_temp_dir("safe_file");
    std::string path = dir + "/scores0.lst";
    test_write_file(path, OLD_CONTENT);
    std::string data(70000, 'x'); // larger than one stdio buffer
    data[0] = 0;
    ASSERT_EQ(write_file_whole(path.c_str(), data.data(), data.size()), 1);
    EXPECT_EQ(test_read_file(path), data);
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    // A new file and an empty one are written too.
    ASSERT_EQ(write_file_whole((dir + "/new.lst").c_str(), "", 0), 1);
    EXPECT_TRUE(test_file_exists(dir + "/new.lst"));
    EXPECT_EQ(test_read_file(dir + "/new.lst"), "");
}

TEST(SafeFile, AFailureAtAnyStepKeepsTheOldFileAndSaysWhich) {
    const char *step_words[SAFE_FILE_STEPS] = {"open", "write", "flush", "sync", "close", "rename"};
    for (int step = 0; step < SAFE_FILE_STEPS; step++) {
        SCOPED_TRACE(step_words[step]);
        std::string dir = test_make_temp_dir("safe_file");
        std::string path = dir + "/config.ini";
        test_write_file(path, OLD_CONTENT);
        ASSERT_EQ(log_open((dir + "/log.txt").c_str()), 0);
        safe_file_fail_at(step);
        EXPECT_EQ(write_file_whole(path.c_str(), "new", 3), 0);
        log_close();
        EXPECT_EQ(test_read_file(path), OLD_CONTENT);
        EXPECT_FALSE(test_file_exists(path + ".tmp"));
        EXPECT_EQ(test_read_file(dir + "/log.txt"),
                  "Can't write " + path + " (" + step_words[step] +
                      " failed: No space left on device); the old file is kept.\n");
        // The injection is used up: the next write goes through.
        EXPECT_EQ(write_file_whole(path.c_str(), "new", 3), 1);
        EXPECT_EQ(test_read_file(path), "new");
    }
}

TEST(SafeFile, AFolderThatCannotBeWrittenFailsCleanly) {
    // A folder in the file's place: the rename fails for root as well.
    std::string dir = test_make_temp_dir("safe_file");
    std::string path = dir + "/save0.lst";
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    EXPECT_EQ(write_file_whole(path.c_str(), "new", 3), 0);
    EXPECT_FALSE(test_file_exists(path + ".tmp"));
    // And a folder that does not exist.
    EXPECT_EQ(write_file_whole((dir + "/missing/save0.lst").c_str(), "new", 3), 0);
}

} // namespace
