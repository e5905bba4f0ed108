// The command line: each option, a bad or missing value, an unknown option, and what is printed.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "game/command_line.h"
#include "tests/support/test_support.h"

namespace {

// What one call of parse gives back. The tests compare data rather than follow cl.data, because
// the argument strings that parse builds are gone once it returns.
struct Parsed {
    int status;
    CommandLine cl;
    std::string data; // what cl.data named, "(none)" when it was not given
    std::string out, err;
};

// Runs the parser as main would, with a program name in front of args, and collects what it
// printed from two temporary files.
Parsed parse(const std::vector<std::string> &args) {
    Parsed p;
    std::vector<std::string> all = args;
    all.insert(all.begin(), "pellavine");
    // These pointers lead into the strings of all, so all must not grow or change from here until
    // the parser's result has been read.
    std::vector<char *> argv;
    for (std::string &a : all) {
        argv.push_back(&a[0]);
    }
    // Closes the array as main's argv is closed; the null is not counted in the argc passed below.
    argv.push_back(nullptr);
    FILE *out = tmpfile();
    FILE *err = tmpfile();
    p.status = parse_command_line(int(all.size()), argv.data(), &p.cl, out, err);
    // A std::string must not be built from a null pointer, so an absent folder gets a marker text
    // instead.
    p.data = p.cl.data ? p.cl.data : "(none)";
    for (auto [f, text] : {std::pair<FILE *, std::string *>{out, &p.out}, {err, &p.err}}) {
        // The parser left each file at its end; without going back to the start, the read would
        // find nothing.
        rewind(f);
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
            // buf has no terminating zero, so the count from fread sets the length.
            text->append(buf, n);
        }
        fclose(f);
    }
    return p;
}

TEST(CommandLine, OptionsForOneRun) {
    std::string dir = test_make_temp_dir("cmdline");
    // In the expected values, size 0 and window -1 mean the option was not given; sizes count from
    // 1 for 640x480 to 5 for 1280x1024.
    struct Case {
        std::vector<std::string> args;
        int size, window;
        const char *data;
    };
    const Case cases[] = {
        {{}, 0, -1, nullptr},
        {{"--window"}, 0, 1, nullptr},
        {{"--fullscreen"}, 0, 0, nullptr},
        {{"--window", "--fullscreen"}, 0, 0, nullptr}, // the last one given counts
        {{"--size", "640x480"}, 1, -1, nullptr},
        {{"--size", "800x600"}, 2, -1, nullptr},
        {{"--size=1024x768"}, 3, -1, nullptr},
        {{"--size", "1280x960", "--window"}, 4, 1, nullptr},
        {{"--fullscreen", "--size", "1280x1024"}, 5, 0, nullptr},
        {{"--data", dir}, 0, -1, "data"},
        {{"--data=" + dir, "--window"}, 0, 1, "data"},
    };
    for (const Case &c : cases) {
        std::string shown;
        for (const std::string &a : c.args) {
            shown += a + " ";
        }
        SCOPED_TRACE(shown);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, COMMAND_LINE_PLAY);
        EXPECT_EQ(p.cl.size, c.size);
        EXPECT_EQ(p.cl.window, c.window);
        // The data text in a row only says that a folder is expected; the path compared is dir,
        // known only at run time.
        EXPECT_EQ(p.data, c.data ? dir : "(none)");
        EXPECT_EQ(p.out, "");
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLine, HelpAndVersionPrintAndEnd) {
    Parsed help = parse({"--window", "--help"});
    EXPECT_EQ(help.status, 0);
    for (const char *option : {"--window", "--fullscreen", "--size WxH", "--data DIR", "--help", "--version",
                               "640x480", "800x600", "1024x768", "1280x960", "1280x1024"}) {
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    }
    EXPECT_EQ(help.err, "");
    Parsed version = parse({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Pellavine 1.1\n");
}

TEST(CommandLine, BadOptionsEndWithStatus2AndTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char *says;
    };
    // The last row shows that an unknown option wins over a later --help: status 2, and nothing on
    // the normal output.
    const Case cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"-w"}, "unknown option: -w"},
        {{"board5"}, "unknown option: board5"},
        {{"--windowed"}, "unknown option: --windowed"},
        {{"--size"}, "--size needs a size"},
        {{"--size", "1024x769"}, "not a display size of the game: 1024x769"},
        {{"--size", "1024X768"}, "not a display size of the game: 1024X768"},
        {{"--size="}, "not a display size of the game: "},
        {{"--sizes=640x480"}, "unknown option: --sizes=640x480"},
        {{"--data"}, "--data needs a folder"},
        {{"--data="}, "--data needs a folder"},
        {{"--data", "/no/such/folder"}, "no such folder: /no/such/folder"},
        {{"--data", "/etc/hostname"}, "no such folder: /etc/hostname"},
        {{"--window", "--bogus", "--help"}, "unknown option: --bogus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        Parsed p = parse(c.args);
        EXPECT_EQ(p.status, 2);
        // Searching backwards from position 0 matches only at the very start. The newline pins the
        // end of the message too, so --size= must report an empty size.
        EXPECT_EQ(p.err.rfind(std::string("pellavine: ") + c.says + "\n", 0), 0u) << p.err;
        EXPECT_NE(p.err.find("Usage: pellavine"), std::string::npos);
        EXPECT_EQ(p.out, "");
    }
}

} // namespace
