// The real game on a private X server: starting Xvfb and the game, driving the pointer and the
// keyboard with xdotool, screenshots with xwd, and the window manager's close request.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "tests/support/game_run.h"
#include "tests/support/test_support.h"

extern char **environ;

namespace e2e {

inline void pause_ms(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A screenshot: 24-bit pixels, row by row.
struct Shot {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> rgb;
    int pixel(int x, int y) const {
        size_t i = (size_t(y) * w + x) * 3;
        return (rgb[i] << 16) | (rgb[i + 1] << 8) | rgb[i + 2];
    }
    // Pixels in (x, y, w, h) for which test(colour) holds.
    template <class F> int count(int x0, int y0, int cw, int ch, F test) const {
        int n = 0;
        for (int y = y0; y < y0 + ch && y < h; y++) {
            for (int x = x0; x < x0 + cw && x < w; x++) {
                n += test(pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }
};

// The next number of a PPM header, skipping white space and # comments.
inline bool ppm_number(FILE *f, int *value) {
    int c = fgetc(f);
    for (;;) {
        if (c == '#') {
            while (c != '\n' && c != EOF) {
                c = fgetc(f);
            }
        } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            c = fgetc(f);
        } else {
            break;
        }
    }
    if (c < '0' || c > '9') {
        return false;
    }
    *value = 0;
    while (c >= '0' && c <= '9') {
        *value = *value * 10 + (c - '0');
        c = fgetc(f);
    }
    return true; // the one white-space byte after the number is consumed
}

inline bool read_ppm(const std::string &path, Shot *shot) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        return false;
    }
    int maxval = 0;
    bool ok = fgetc(f) == 'P' && fgetc(f) == '6' && ppm_number(f, &shot->w) && ppm_number(f, &shot->h) &&
              ppm_number(f, &maxval) && maxval == 255 && shot->w > 0 && shot->h > 0 && shot->w <= 8192 &&
              shot->h <= 8192;
    if (ok) {
        shot->rgb.resize(size_t(shot->w) * shot->h * 3);
        ok = fread(shot->rgb.data(), 1, shot->rgb.size(), f) == shot->rgb.size();
    }
    fclose(f);
    return ok;
}

// The folder where the screenshots are kept for people to look at.
inline std::string shot_dir() {
    std::string dir = std::string(PELLAVINE_BUILD_DIR) + "/e2e-shots";
    mkdir(dir.c_str(), 0755);
    return dir;
}

class XSession {
  public:
    ~XSession() { stop(); }

    // Xvfb on a free display number, 1280 x 1024 x 24 like the test machine's screen.
    bool start_x() {
        int fds[2];
        if (pipe(fds) != 0) {
            return false;
        }
        x_pid_ = fork();
        if (x_pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            // -noreset: the server would start over whenever its last client left, refusing the
            // connections that arrive meanwhile: a screenshot taken before the game had
            // connected could make the game's own connection fail.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-br",
                   "-nolisten", "tcp", "-noreset", (char *)nullptr);
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            return false;
        }
        display_ = ":" + number;
        return true;
    }

    const std::string &display() const { return display_; }

    // Extra environment entries ("NAME=value") and command-line arguments for the games
    // started from now on.
    std::vector<std::string> game_env;
    std::vector<std::string> game_args;

    // Starts the game copy's pellavine in its own folder on this display, with a private home
    // whose ALSA default device writes to a file, so that nothing plays on a real card and the
    // test can hear what the game played.
    bool start_game(const std::string &game_dir) { return start_game_in(game_dir, game_dir); }
    // The same with another working folder: the game must still find everything beside itself.
    bool start_game_in(const std::string &game_dir, const std::string &cwd) {
        home_ = test_make_sound_home("e2e_home", &capture_);
        last_status_ = -1;
        game_pid_ = fork();
        if (game_pid_ == 0) {
            if (chdir(cwd.c_str()) != 0) {
                _exit(126);
            }
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("HOME", home_.c_str(), 1);
            // The title's demo stays off unless a test asks for it (game_env): a test that waits
            // on the title must find the title.
            setenv("PELLAVINE_TEST_DEMO_SECONDS", "0", 1);
            for (const std::string &entry : game_env) {
                size_t eq = entry.find('=');
                if (eq != std::string::npos) {
                    setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
                }
            }
            std::string exe = game_dir + "/pellavine";
            std::vector<char *> argv{&exe[0]};
            for (std::string &arg : game_args) {
                argv.push_back(&arg[0]);
            }
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        start_ = std::chrono::steady_clock::now();
        return game_pid_ > 0;
    }

    // Waits for the game to end; its exit status, or -1 when it did not end in time (then it is
    // killed).
    int wait_game(double timeout_s) {
        if (game_pid_ <= 0) {
            return last_status_;
        }
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
        int status = 0;
        for (;;) {
            if (game_pid_ == 0) {
                return last_status_;
            }
            pid_t r = waitpid(game_pid_, &status, WNOHANG);
            if (r == game_pid_) {
                game_pid_ = 0;
                last_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return last_status_;
            }
            if (std::chrono::steady_clock::now() > limit) {
                kill(game_pid_, SIGKILL);
                waitpid(game_pid_, &status, 0);
                game_pid_ = 0;
                return -1;
            }
            pause_ms(20);
        }
    }

    bool game_running() {
        if (game_pid_ <= 0) {
            return false;
        }
        int status;
        if (waitpid(game_pid_, &status, WNOHANG) == game_pid_) {
            game_pid_ = 0;
            last_status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return false;
        }
        return true;
    }

    // What the game has played so far: unsigned 16-bit stereo samples.
    std::string captured() const { return test_read_file(capture_); }
    // The loudest sample's distance from silence in captured()[from...].
    static int peak(const std::string &raw, size_t from) {
        int best = 0;
        for (size_t i = from & ~size_t(1); i + 1 < raw.size(); i += 2) {
            int v = (unsigned char)raw[i] | ((unsigned char)raw[i + 1] << 8);
            int d = v > 32768 ? v - 32768 : 32768 - v;
            best = d > best ? d : best;
        }
        return best;
    }

    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

    // xdotool with fixed arguments of the test's own making.
    int xdotool(const std::string &args) {
        std::string cmd = "DISPLAY=" + display_ + " xdotool " + args + " >/dev/null 2>&1";
        return std::system(cmd.c_str());
    }
    void click_at(int x, int y) {
        xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y));
        pause_ms(150);
        xdotool("mousedown 1");
        pause_ms(120);
        xdotool("mouseup 1");
    }
    // Keys and buttons are held for a moment, as a player's are: the game samples their state
    // once a frame, and a press and release sent together would fall between two samples.
    void key(const std::string &name) {
        xdotool("keydown " + name);
        pause_ms(150);
        xdotool("keyup " + name);
    }

    // Screenshot of the whole X screen, kept as <name>.png; false when it could not be taken.
    bool screenshot(const std::string &name, Shot *shot) {
        std::string base = shot_dir() + "/" + name;
        std::string cmd = "xwd -root -silent -display " + display_ +
                          " | /usr/bin/convert xwd:- -write png:" + base + ".png ppm:" + base + ".ppm";
        if (std::system(cmd.c_str()) != 0) {
            return false;
        }
        bool ok = read_ppm(base + ".ppm", shot);
        unlink((base + ".ppm").c_str());
        return ok;
    }

    // Screenshots until `ready` holds for one, for at most timeout_s (the last one is kept);
    // false when it never did or the game ended.
    template <class F> bool wait_for(const std::string &name, Shot *shot, F ready, double timeout_s = 20) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
        while (std::chrono::steady_clock::now() < limit && game_running()) {
            if (screenshot(name, shot) && ready(*shot)) {
                return true;
            }
            pause_ms(200);
        }
        return false;
    }

    // What a window manager sends when the player closes the window: WM_DELETE_WINDOW to every
    // top-level window that asks for it. libX11 is opened at run time, so the tests need no
    // extra link step. Returns the number of windows asked.
    int send_close_request() {
        void *x11 = dlopen("libX11.so.6", RTLD_NOW);
        if (!x11) {
            return 0;
        }
        auto open_display = (Display * (*)(const char *)) dlsym(x11, "XOpenDisplay");
        auto intern = (Atom(*)(Display *, const char *, Bool))dlsym(x11, "XInternAtom");
        auto query_tree =
            (Status(*)(Display *, Window, Window *, Window *, Window **, unsigned *))dlsym(x11, "XQueryTree");
        auto get_protocols = (Status(*)(Display *, Window, Atom **, int *))dlsym(x11, "XGetWMProtocols");
        auto send_event = (Status(*)(Display *, Window, Bool, long, XEvent *))dlsym(x11, "XSendEvent");
        auto x_free = (int (*)(void *))dlsym(x11, "XFree");
        auto x_flush = (int (*)(Display *))dlsym(x11, "XFlush");
        auto close_display = (int (*)(Display *))dlsym(x11, "XCloseDisplay");
        int asked = 0;
        if (Display *d = open_display ? open_display(display_.c_str()) : nullptr) {
            Atom protocols = intern(d, "WM_PROTOCOLS", False);
            Atom delete_window = intern(d, "WM_DELETE_WINDOW", False);
            Window root = DefaultRootWindow(d), parent, *children = nullptr;
            unsigned count = 0;
            if (query_tree(d, root, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count; i++) {
                    Atom *list = nullptr;
                    int n = 0;
                    bool wants = false;
                    if (get_protocols(d, children[i], &list, &n)) {
                        for (int k = 0; k < n; k++) {
                            wants = wants || list[k] == delete_window;
                        }
                        x_free(list);
                    }
                    if (!wants) {
                        continue;
                    }
                    XEvent ev{};
                    ev.xclient.type = ClientMessage;
                    ev.xclient.window = children[i];
                    ev.xclient.message_type = protocols;
                    ev.xclient.format = 32;
                    ev.xclient.data.l[0] = long(delete_window);
                    ev.xclient.data.l[1] = CurrentTime;
                    send_event(d, children[i], False, NoEventMask, &ev);
                    asked++;
                }
                if (children) {
                    x_free(children);
                }
            }
            x_flush(d);
            close_display(d);
        }
        dlclose(x11);
        return asked;
    }

    // Closes the window as a player would, asking again every half second in case the game
    // had no window yet, until the game ends; its exit status, or -1 after timeout_s.
    int close_until_ended(double timeout_s) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(timeout_s * 1000));
        while (game_running()) {
            if (std::chrono::steady_clock::now() > limit) {
                return wait_game(0);
            }
            send_close_request();
            for (int i = 0; i < 25 && game_running(); i++) {
                pause_ms(20);
            }
        }
        return last_status_;
    }

    // A signal to the running game, as a desktop, kill or a terminal sends it.
    bool signal_game(int sig) { return game_pid_ > 0 && kill(game_pid_, sig) == 0; }

    // The X server goes away under the game: ended by `sig` and waited for.
    void stop_x(int sig) {
        if (x_pid_ > 0) {
            kill(x_pid_, sig);
            waitpid(x_pid_, nullptr, 0);
            x_pid_ = 0;
        }
    }

    void stop() {
        if (game_pid_ > 0) {
            kill(game_pid_, SIGKILL);
            waitpid(game_pid_, nullptr, 0);
            game_pid_ = 0;
        }
        stop_x(SIGTERM);
    }

  private:
    pid_t x_pid_ = 0;
    pid_t game_pid_ = 0;
    int last_status_ = -1;
    std::string display_;
    std::string home_;
    std::string capture_;
    std::chrono::steady_clock::time_point start_;
};

} // namespace e2e
