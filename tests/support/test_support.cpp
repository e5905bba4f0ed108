// Helpers shared by the test programs.
#include "tests/support/test_support.h"

#include <X11/Xlib.h>
#include <allegro.h>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frame/shutdown.h"

namespace {
// The suite's X server starts over whenever its last client leaves, and a connection that
// arrives meanwhile is refused. With test programs coming and going, a program's first
// connection may meet such a reset; so every program connects here first, trying again until
// the server takes it, and keeps that connection, so that the server cannot reset under the
// program's own connections.
struct HoldDisplay {
    HoldDisplay() {
        if (!getenv("DISPLAY")) {
            return;
        }
        for (int tries = 0; tries < 200 && !display; tries++) {
            display = XOpenDisplay(nullptr);
            if (!display) {
                usleep(50000);
            }
        }
    }
    Display *display = nullptr;
} hold_display;

void test_fatal_exit(int) {
    fflush(nullptr);
    _exit(TEST_FATAL_EXIT);
}
// Installed before any test runs (the support objects are linked into every test program).
struct InstallFatalExit {
    InstallFatalExit() { set_shutdown_exit(test_fatal_exit); }
} install_fatal_exit;
} // namespace

void test_init_allegro_memory() {
    static bool done = false;
    if (done) {
        return;
    }
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    done = true;
}

std::string test_make_temp_dir(const char *tag) {
    std::string tmpl = std::string(getenv("TMPDIR") ? getenv("TMPDIR") : "/tmp") + "/pv_" + tag + "_XXXXXX";
    char *dir = mkdtemp(&tmpl[0]);
    return dir ? std::string(dir) : std::string();
}

std::string test_read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void test_write_file(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

void test_write_file_in(const std::string &root, const std::string &relative, const std::string &content) {
    std::string path = root + "/" + relative;
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; at++) {
        mkdir(path.substr(0, at).c_str(), 0755);
    }
    test_write_file(path, content);
}

TestCommand test_run_command(const std::string &cmd) {
    TestCommand r;
    if (FILE *p = popen((cmd + " 2>&1").c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), p)) > 0) {
            r.output.append(buf, n);
        }
        int status = pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

bool test_file_exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

std::string test_make_sound_home(const char *tag, std::string *capture) {
    std::string home = test_make_temp_dir(tag);
    std::string out = home + "/capture.raw";
    test_write_file(home + "/.asoundrc",
                    "pcm.!default { type file slave.pcm \"null\" file \"" + out + "\" format \"raw\" }\n");
    if (capture) {
        *capture = out;
    }
    return home;
}
