// The audio generator is deterministic: two runs write identical files, the same as the build's.
#include <dirent.h>
#include <gtest/gtest.h>

#include "tests/data/audio_test_util.h"

namespace {

// Names starting with a dot, including the directory's own entries, are left out. readdir gives no
// fixed order, so the list is sorted to make two directories comparable. A directory that cannot
// be opened gives an empty list.
std::vector<std::string> list_files(const std::string &dir) {
    std::vector<std::string> out;
    DIR *d = opendir(dir.c_str());
    if (!d) {
        return out;
    }
    while (dirent *e = readdir(d)) {
        if (e->d_name[0] != '.') {
            out.push_back(e->d_name);
        }
    }
    closedir(d);
    std::sort(out.begin(), out.end());
    return out;
}

// A failed run is recorded as a test failure, but the directory is still returned and the test
// goes on.
std::string run_generator(const char *tag) {
    std::string dir = test_make_temp_dir(tag);
    std::string cmd = std::string(PELLAVINE_BUILD_DIR) + "/mkaudio " + dir;
    EXPECT_EQ(system(cmd.c_str()), 0) << cmd;
    return dir;
}

} // namespace

TEST(AudioDeterminism, TwoRunsGiveIdenticalBytes) {
    std::string a = run_generator("mkaudio_a");
    std::string b = run_generator("mkaudio_b");
    for (const char *sub : {"sounds", "music"}) {
        std::vector<std::string> fa = list_files(a + "/" + sub), fb = list_files(b + "/" + sub);
        // The names must match before contents are compared, since the loop takes its file names
        // from the first run alone. The check for an empty list keeps two missing directories from
        // passing as equal.
        ASSERT_EQ(fa, fb);
        ASSERT_FALSE(fa.empty());
        for (const std::string &f : fa) {
            std::string da = test_read_file(a + "/" + sub + "/" + f);
            EXPECT_EQ(da, test_read_file(b + "/" + sub + "/" + f)) << sub << "/" << f;
            // The build's game folder holds the same files.
            EXPECT_EQ(da, test_read_file(audio_game_dir() + "/" + sub + "/" + f)) << sub << "/" << f;
        }
    }
    system(("rm -rf " + a + " " + b).c_str());
}
