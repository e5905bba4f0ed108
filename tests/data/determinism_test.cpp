// Two runs of the data generator give the same files, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Keys are paths relative to root, so trees in different folders can be compared. Directories get
// no entry, so an empty one goes unnoticed.
std::map<std::string, std::string> read_tree(const std::string &root) {
    std::map<std::string, std::string> files;
    for (auto &entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), root).string()] = test_read_file(entry.path().string());
        }
    }
    return files;
}

int run_mkdata(const std::string &out) {
    std::string cmd = std::string("'") + PELLAVINE_BUILD_DIR + "/mkdata' '" + out + "' >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

TEST(Determinism, TwoRunsWriteIdenticalTrees) {
    std::string a = test_make_temp_dir("mkdata_a");
    std::string b = test_make_temp_dir("mkdata_b");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    // The two runs go side by side, to keep the test short.
    int rc_a = -1;
    std::thread first([&] { rc_a = run_mkdata(a); });
    int rc_b = run_mkdata(b);
    // rc_a may be read only after the join. An ASSERT returning before it would destroy a running
    // thread and end the program.
    first.join();
    ASSERT_EQ(rc_a, 0);
    ASSERT_EQ(rc_b, 0);
    auto ta = read_tree(a);
    auto tb = read_tree(b);
    // Two empty trees would compare equal, hence the minimum.
    EXPECT_GT(ta.size(), 100u);
    // With equal counts, finding each name of ta in tb proves the name sets equal, so one
    // direction is enough.
    ASSERT_EQ(ta.size(), tb.size());
    for (auto &[name, bytes] : ta) {
        auto it = tb.find(name);
        ASSERT_NE(it, tb.end()) << name << " is missing from the second run";
        // Comparing inside EXPECT_TRUE keeps whole file contents out of the failure message.
        EXPECT_TRUE(bytes == it->second) << name << " differs between runs";
    }
    fs::remove_all(a);
    fs::remove_all(b);
}

} // namespace
