// The Debian package made from this build: what it installs where, its dependencies, and the
// checks a distribution runs on it (lintian, desktop-file-validate, appstreamcli, man and groff).
#include <cstdio>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "tests/support/test_support.h"

namespace {

// The package install.MakePackage made (cpack --config build/CPackConfig.cmake -B build/package),
// unpacked once for every test of this program.
class Package : public ::testing::Test {
  protected:
    // Runs once before the first test. It checks nothing itself: without a package deb_ stays
    // empty, and SetUp then fails each test with a message.
    static void SetUpTestSuite() {
        if (DIR *d = opendir(PELLAVINE_PACKAGE_DIR)) {
            while (dirent *e = readdir(d)) {
                std::string name = e->d_name;
                // The size test comes first, because size() - 4 would wrap around for a shorter
                // name.
                if (name.size() > 4 && name.compare(name.size() - 4, 4, ".deb") == 0) {
                    deb_ = std::string(PELLAVINE_PACKAGE_DIR) + "/" + name;
                }
            }
            closedir(d);
        }
        dir_ = test_make_temp_dir("package");
        root_ = dir_ + "/root";
        if (!deb_.empty()) {
            test_run_command("dpkg-deb -x '" + deb_ + "' '" + root_ + "'");
        }
    }
    // A fatal failure here keeps the test body from running, so the tests can rely on deb_ being
    // set.
    void SetUp() override { ASSERT_FALSE(deb_.empty()) << "no package in " PELLAVINE_PACKAGE_DIR; }

    // Static because gtest makes a new fixture object for each test, while the unpacked package is
    // shared by them all.
    static std::string dir_, deb_, root_;
};
std::string Package::dir_, Package::deb_, Package::root_;

TEST_F(Package, InstallsItsFilesWhereTheyBelong) {
    TestCommand listed = test_run_command("dpkg-deb -c '" + deb_ + "'");
    ASSERT_EQ(listed.status, 0) << listed.output;
    // "mode owner path" of every entry.
    std::vector<std::string> entries;
    size_t at = 0;
    while (at < listed.output.size()) {
        size_t end = listed.output.find('\n', at);
        std::string line = listed.output.substr(at, end - at);
        // A last line without a newline gives npos; at then moves to the end of the output, which
        // ends the loop.
        at = end == std::string::npos ? listed.output.size() : end + 1;
        char mode[16], owner[64], path[1024];
        // The starred fields skip size, date and time, and the widths leave room for the closing
        // zero in each buffer. A line with fewer than three stored fields is passed over.
        if (sscanf(line.c_str(), "%15s %63s %*s %*s %*s %1023s", mode, owner, path) == 3) {
            entries.push_back(std::string(mode) + " " + owner + " " + path);
        }
    }
    // Compares the end of an entry with the wanted text. The texts below begin with the mode, so
    // in effect mode, owner and path must all match.
    auto has = [&](const std::string &wanted) {
        for (const std::string &e : entries) {
            if (e.size() >= wanted.size() &&
                e.compare(e.size() - wanted.size(), wanted.size(), wanted) == 0) {
                return true;
            }
        }
        return false;
    };
    // Folders are listed with a closing slash. For sounds and music just the folder is required,
    // so they may be empty.
    const char *const files[] = {
        "-rwxr-xr-x root/root ./usr/games/pellavine",
        "-rwxr-xr-x root/root ./usr/games/pellavine-tool",
        "-rw-r--r-- root/root ./usr/share/games/pellavine/boardpacks/pack0/config.esf",
        "-rw-r--r-- root/root ./usr/share/games/pellavine/boardpacks/pack1/board_icon.bmp",
        "-rw-r--r-- root/root ./usr/share/games/pellavine/gfx/status.safi",
        "-rw-r--r-- root/root ./usr/share/games/pellavine/background/title.safi",
        "-rw-r--r-- root/root ./usr/share/applications/pellavine.desktop",
        "-rw-r--r-- root/root ./usr/share/icons/hicolor/48x48/apps/pellavine.png",
        "-rw-r--r-- root/root ./usr/share/icons/hicolor/64x64/apps/pellavine.png",
        "-rw-r--r-- root/root ./usr/share/icons/hicolor/128x128/apps/pellavine.png",
        "-rw-r--r-- root/root ./usr/share/icons/hicolor/256x256/apps/pellavine.png",
        "-rw-r--r-- root/root ./usr/share/metainfo/" PELLAVINE_APP_ID ".metainfo.xml",
        "-rw-r--r-- root/root ./usr/share/man/man6/pellavine.6.gz",
        "-rw-r--r-- root/root ./usr/share/man/man6/pellavine-tool.6.gz",
        "-rw-r--r-- root/root ./usr/share/doc/pellavine/copyright",
        "-rw-r--r-- root/root ./usr/share/doc/pellavine/changelog.gz",
        "drwxr-xr-x root/root ./usr/share/games/pellavine/sounds/",
        "drwxr-xr-x root/root ./usr/share/games/pellavine/music/",
    };
    for (const char *f : files) {
        EXPECT_TRUE(has(f)) << f << "\n" << listed.output.substr(0, 4000);
    }
    // Nothing outside /usr; among the data no executable, no icons and nothing of a player's.
    const std::string data = "./usr/share/games/pellavine/";
    for (const std::string &e : entries) {
        // The path was read with %s and holds no blank, so the last space of an entry stands right
        // before it.
        std::string path = e.substr(e.rfind(' ') + 1);
        // rfind with position 0 looks at the start only, so this means "begins with". The entry
        // "./" is the root of the package itself.
        EXPECT_TRUE(path == "./" || path.rfind("./usr/", 0) == 0) << path;
        if (path.rfind(data, 0) != 0) {
            continue;
        }
        // The path below the data folder: ./usr/share/games/pellavine/gfx/status.safi gives
        // gfx/status.safi.
        std::string inside = path.substr(data.size());
        EXPECT_NE(inside.rfind("pellavine", 0), 0u) << path;
        EXPECT_NE(inside.rfind("icons/", 0), 0u) << path;
        // These are searched for anywhere in the path, so .lst and .tmp stand for every file with
        // such an ending.
        for (const char *kept : {"config.ini", "log.txt", ".lst", ".tmp", "temp.bmp"}) {
            EXPECT_EQ(inside.find(kept), std::string::npos) << path;
        }
    }
    // The dependencies are those of the binaries.
    TestCommand depends = test_run_command("dpkg-deb -f '" + deb_ + "' Depends");
    EXPECT_NE(depends.output.find("liballegro4.4"), std::string::npos) << depends.output;
    EXPECT_NE(depends.output.find("libc6"), std::string::npos) << depends.output;
    TestCommand section = test_run_command("dpkg-deb -f '" + deb_ + "' Section");
    EXPECT_EQ(section.output, "games\n");
}

TEST_F(Package, PassesLintian) {
    // A limit of 0 shows every tag; otherwise lintian cuts long lists short and an error could be
    // missing from the output.
    TestCommand lint = test_run_command("lintian --tag-display-limit 0 '" + deb_ + "'");
    EXPECT_EQ(lint.status, 0) << lint.output;
    EXPECT_EQ(lint.output.find("\nE: "), std::string::npos) << lint.output;
    // The search above needs a newline before the tag, so an error on the very first line is
    // looked for separately.
    EXPECT_NE(lint.output.rfind("E: ", 0), 0u) << lint.output;
}

TEST_F(Package, DesktopEntryMetainfoAndManualPagesAreValid) {
    std::string desktop = root_ + "/usr/share/applications/pellavine.desktop";
    TestCommand valid = test_run_command("desktop-file-validate '" + desktop + "'");
    EXPECT_EQ(valid.status, 0) << valid.output;
    // The output must be empty as well, so a warning that leaves the status at 0 still fails the
    // test.
    EXPECT_EQ(valid.output, "");
    // Started by its full path, so that the menu finds it whatever the PATH.
    EXPECT_NE(test_read_file(desktop).find("\nExec=/usr/games/pellavine\n"), std::string::npos);
    EXPECT_NE(test_read_file(desktop).find("\nIcon=pellavine\n"), std::string::npos);

    std::string metainfo = root_ + "/usr/share/metainfo/" PELLAVINE_APP_ID ".metainfo.xml";
    // With --no-net the addresses in the file are not fetched, so the result does not depend on a
    // network.
    TestCommand appstream = test_run_command("appstreamcli validate --no-net '" + metainfo + "'");
    EXPECT_EQ(appstream.status, 0) << appstream.output;
    std::string xml = test_read_file(metainfo);
    // Names the desktop file checked above; if that file is renamed, this entry has to follow.
    EXPECT_NE(xml.find("<launchable type=\"desktop-id\">pellavine.desktop</launchable>"), std::string::npos);
    EXPECT_NE(xml.find("<caption>"), std::string::npos);

    for (const char *page : {"pellavine.6.gz", "pellavine-tool.6.gz"}) {
        SCOPED_TRACE(page);
        std::string path = root_ + "/usr/share/man/man6/" + page;
        // groff's warnings on, as man passes them; any warning is a fault of the page.
        TestCommand shown =
            test_run_command("MANROFFOPT=-ww MANWIDTH=80 man -l '" + path + "' > '" + dir_ + "/page.txt'");
        EXPECT_EQ(shown.status, 0) << shown.output;
        EXPECT_EQ(shown.output, "");
        // With -z groff formats the page but prints none of it. The status is groff's, as the last
        // command of the pipe.
        TestCommand strict = test_run_command("zcat '" + path + "' | groff -ww -man -Tutf8 -z");
        EXPECT_EQ(strict.status, 0) << strict.output;
        EXPECT_EQ(strict.output, "");
        std::string text = test_read_file(dir_ + "/page.txt");
        EXPECT_NE(text.find("SYNOPSIS"), std::string::npos) << text;
        EXPECT_NE(text.find("SEE ALSO"), std::string::npos) << text;
    }
    std::string game_page =
        test_run_command("MANWIDTH=200 man -l '" + root_ + "/usr/share/man/man6/pellavine.6.gz'").output;
    for (const char *topic :
         {"--fullscreen", "--size", "--data", "config.ini", "log.txt", "XDG_DATA_HOME", "board_icon.bmp"}) {
        EXPECT_NE(game_page.find(topic), std::string::npos) << topic;
    }
}

TEST_F(Package, IconsAreTheSizesTheirFoldersSay) {
    for (int size : {48, 64, 128, 256}) {
        std::string dim = std::to_string(size) + "x" + std::to_string(size);
        std::string png = test_read_file(root_ + "/usr/share/icons/hicolor/" + dim + "/apps/pellavine.png");
        // 33 bytes are the 8 of the PNG signature and the 25 of the IHDR chunk. Fatal, because the
        // reads below index into them unchecked.
        ASSERT_GT(png.size(), 33u) << dim;
        // Starts at 1 because the first byte of the signature is not a letter.
        EXPECT_EQ(png.substr(1, 3), "PNG");
        // PNG stores numbers with the high byte first: 00 00 01 00 gives 256. The uint8_t casts
        // keep a byte above 127 from turning negative where char is signed.
        auto be32 = [&](size_t at) {
            return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
                   (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
        };
        EXPECT_EQ(png.substr(12, 4), "IHDR");
        // The IHDR data begins at byte 16 with the width, and the height follows at 20.
        EXPECT_EQ(be32(16), uint32_t(size)) << dim;
        EXPECT_EQ(be32(20), uint32_t(size)) << dim;
        // Byte 25 is the colour type, right after the bit depth; 6 means true colour with an alpha
        // channel.
        EXPECT_EQ(png[25], 6) << dim << ": RGBA, so the corners are see-through";
    }
}

} // namespace
