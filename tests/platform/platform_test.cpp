// Linux forms of the system services: locale to keyboard layout, paths, browser, folder, and the
// display connection's failures.
#include <gtest/gtest.h>
// After the test library, whose names the X headers' macros would otherwise replace.
#include <X11/Xlib.h>
#include <csignal>
#include <fcntl.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game/startup.h"
#include "platform/platform.h"
#include "tests/support/test_support.h"

namespace {

TEST(Platform, LocaleToKeyboardLayout) {
    struct Case {
        const char *locale;
        uint16_t id;
        const char *code;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", 0x0407, "DE"},
        {"pt_BR", 0x0416, "BR"},
        {"pt_PT.UTF-8", 0x0816, "PT"},
        {"de_CH.UTF-8", 0x0807, "CH"},
        {"nl_BE", 0x0813, "BE"},
        {"fr_CA.UTF-8", 0x1009, "CF"},
        {"en_GB.UTF-8", 0x0809, "UK"},
        {"en_US.UTF-8", 0x0409, "US"},
        {"sl_SI", 0x0424, "SK"},
        {"sv_SE.ISO-8859-1@euro", 0x041D, "SE"},
        // Locales whose players type on another country's layout.
        {"de_AT.UTF-8", 0x0407, "DE"},
        {"nn_NO.UTF-8", 0x0414, "NO"},
        {"sv_FI.UTF-8", 0x041D, "SE"},
        {"en_AU.UTF-8", 0x0409, "US"},
        {"de", 0x0407, "DE"},
        {"ja_JP.UTF-8", 0x0411, nullptr},
        {"xx_YY", 0, nullptr},
        {"C", 0, nullptr},
        {"", 0, nullptr},
    };
    for (const Case &c : cases) {
        uint16_t id = platform_language_id_of(c.locale);
        EXPECT_EQ(id, c.id) << c.locale;
        const char *code = keyboard_layout_code(id);
        if (c.code) {
            EXPECT_STREQ(code, c.code) << c.locale;
        } else {
            EXPECT_EQ(code, nullptr) << c.locale;
        }
    }
}

TEST(Platform, LocaleVariablesInOrder) {
    setenv("LC_ALL", "", 1);
    setenv("LC_MESSAGES", "pt_BR.UTF-8", 1);
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(platform_language_id(), 0x0416);
    setenv("LC_ALL", "fi_FI", 1);
    EXPECT_EQ(platform_language_id(), 0x040B);
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    EXPECT_EQ(platform_language_id(), 0x0407);
}

TEST(Platform, CaseInsensitivePathFallback) {
    std::string dir = test_make_temp_dir("paths");
    ASSERT_EQ(mkdir((dir + "/Gfx").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/Gfx/Fonts").c_str(), 0755), 0);
    test_write_file(dir + "/Gfx/Fonts/font_0.bmp", "x");
    char out[4096];
    EXPECT_EQ(platform_resolve_path((dir + "/gfx/fonts/FONT_0.bmp").c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(std::string(out), dir + "/Gfx/Fonts/font_0.bmp");
    EXPECT_EQ(platform_resolve_path((dir + "/Gfx/Fonts/font_0.bmp").c_str(), out, sizeof(out)), 1);
    EXPECT_EQ(platform_resolve_path((dir + "/gfx/nothing.bmp").c_str(), out, sizeof(out)), 0);
    EXPECT_EQ(std::string(out), dir + "/gfx/nothing.bmp");

    // Relative paths resolve against the working folder.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof(cwd)));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(platform_resolve_path("GFX//fonts/Font_0.BMP", out, sizeof(out)), 1);
    EXPECT_STREQ(out, "Gfx/Fonts/font_0.bmp");
    FILE *f = platform_fopen("gfx/fonts/font_0.bmp", "rb");
    EXPECT_NE(f, nullptr);
    if (f) {
        fclose(f);
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(Platform, ExecutableDir) {
    char dir[4096];
    ASSERT_EQ(platform_executable_dir(dir, sizeof(dir)), 1);
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    ASSERT_GT(n, 0);
    exe[n] = 0;
    EXPECT_EQ(std::string(exe), std::string(dir) + "/" + std::string(strrchr(exe, '/') + 1));
    char tiny[4];
    EXPECT_EQ(platform_executable_dir(tiny, sizeof(tiny)), 0);
}

TEST(Platform, OpenUrlPassesTheAddressAsOneArgumentWithoutAShell) {
    std::string dir = test_make_temp_dir("url");
    std::string record = dir + "/args";
    // A stand-in opener that records its arguments, one per line.
    test_write_file(dir + "/xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " +
                                           record + ".part\nmv " + record + ".part " + record + "\n");
    chmod((dir + "/xdg-open").c_str(), 0755);
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    const char *url = "http://example.invalid/a b;touch $(echo pwned)&x=`id`";
    EXPECT_EQ(platform_open_url(url), 1);
    setenv("PATH", old_path.c_str(), 1);
    for (int i = 0; i < 500 && !test_file_exists(record); i++) {
        usleep(10000);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    EXPECT_EQ(test_read_file(record), std::string(url) + "\n");
    EXPECT_FALSE(test_file_exists("pwned"));
    EXPECT_EQ(platform_open_url(""), 0);
}

// A stand-in opener in a folder put first on PATH, running `script`; returns the folder.
std::string fake_opener(const std::string &script) {
    std::string dir = test_make_temp_dir("opener");
    test_write_file(dir + "/xdg-open", "#!/bin/sh\n" + script);
    chmod((dir + "/xdg-open").c_str(), 0755);
    return dir;
}

int open_url_with_opener_in(const std::string &dir, const char *url) {
    std::string old_path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (dir + ":" + old_path).c_str(), 1);
    int started = platform_open_url(url);
    setenv("PATH", old_path.c_str(), 1);
    return started;
}

std::string wait_for_file(const std::string &path) {
    for (int i = 0; i < 1000 && !test_file_exists(path); i++) {
        usleep(10000);
    }
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    return test_read_file(path);
}

// The value of a "Name:\tvalue" line of /proc/PID/status.
std::string status_field(const std::string &status, const std::string &name) {
    std::istringstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(name + ":", 0) == 0) {
            return line.substr(line.find_first_not_of(" \t", name.size() + 1));
        }
    }
    return "?";
}

TEST(Platform, TheBrowserGetsNothingOfTheGamesSignalsFilesOrSession) {
    // The game blocks and ignores signals and holds files open (the display connection, the
    // log, the sound device); the opener it starts must see none of it.
    std::string out = test_make_temp_dir("opener_out");
    // The masks are read by a command the opener runs (the shell blocks signals while it starts
    // one), its files and session from the opener itself.
    std::string dir =
        fake_opener("cat /proc/self/status > " + out + "/status.part\n" + "ls /proc/$$/fd > " + out +
                    "/fds.part\n" + "cat /proc/$$/stat > " + out + "/stat.part\n" + "cd " + out +
                    " && mv fds.part fds && mv stat.part stat && mv status.part status\n");
    int held = open((out + "/held").c_str(), O_CREAT | O_WRONLY, 0644); // no close-on-exec
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    sigset_t usr1, before;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &usr1, &before);
    auto old_hup = signal(SIGHUP, SIG_IGN);

    EXPECT_EQ(open_url_with_opener_in(dir, "http://example.invalid/"), 1);

    signal(SIGHUP, old_hup);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    std::string status = wait_for_file(out + "/status");
    // Signals 1 to 31; the C library keeps two of its own above them.
    auto standard = [&](const char *field) {
        return std::stoull(status_field(status, field), nullptr, 16) & 0x7FFFFFFF;
    };
    EXPECT_EQ(standard("SigBlk"), 0u) << status;
    EXPECT_EQ(standard("SigIgn"), 0u) << status;
    // Only standard input, output and error of the game's files: the shell's own copy of its
    // script sits at 10 or above.
    std::istringstream fds(test_read_file(out + "/fds"));
    for (int fd; fds >> fd;) {
        EXPECT_TRUE(fd <= 2 || fd >= 10) << "the opener holds the game's file " << fd;
    }
    EXPECT_LT(held, 10);
    // Its own session: the fields after the name are state, parent, group and session.
    std::string stat = test_read_file(out + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string state;
    long parent = 0, group = 0, session = 0;
    fields >> state >> parent >> group >> session;
    EXPECT_EQ(session, atol(stat.c_str())) << stat;
    EXPECT_NE(session, long(getsid(0)));
    close(held);
    close(pipe_fds[0]);
    close(pipe_fds[1]);
}

int refused_requests = 0;
std::string refused_text;

void note_refused(const char *text) {
    refused_requests++;
    refused_text = text;
}

void lost_and_ended() {
    _exit(42);
}

void lost_and_returned() {}

TEST(PlatformDisplayDeathTest, ARefusedRequestIsReportedAndALostConnectionEndsTheProcess) {
    if (!getenv("DISPLAY")) {
        GTEST_SKIP() << "needs an X display";
    }
    // A request for a window that does not exist: reported, and the program goes on.
    Display *d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    platform_watch_display(lost_and_ended, note_refused);
    XMapWindow(d, Window(0x7FFFFFFF));
    XSync(d, False);
    EXPECT_EQ(refused_requests, 1);
    EXPECT_NE(refused_text.find("BadWindow"), std::string::npos) << refused_text;
    XCloseDisplay(d);

    // The connection broken under the library: the lost handler runs, on the thread that met
    // it; when it does not end the process, the process still ends, with status 1.
    struct Case {
        void (*lost)();
        int status;
    };
    for (Case c : {Case{lost_and_ended, 42}, Case{lost_and_returned, 1}}) {
        auto run = [c] {
            Display *cut = XOpenDisplay(nullptr);
            platform_watch_display(c.lost, note_refused);
            shutdown(ConnectionNumber(cut), SHUT_RDWR);
            XSync(cut, False);
            _exit(3);
        };
        EXPECT_EXIT(run(), ::testing::ExitedWithCode(c.status), "");
    }
}

TEST(Platform, SleepAndTime) {
    int64_t before = platform_counter_now();
    platform_sleep_ms(2);
    EXPECT_GE(platform_counter_now() - before, 2000000);
    before = platform_counter_now();
    EXPECT_EQ(platform_sleep_until(before + 2000000), 1);
    EXPECT_GE(platform_counter_now() - before, 2000000);
    EXPECT_EQ(platform_sleep_until(before), 1); // already past
    EXPECT_GT(platform_time_seconds(), 1700000000);
}

} // namespace
