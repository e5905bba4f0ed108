// Hearing the game at real speed: the test's own PulseAudio server, its null sink's monitor
// recorded by parec, and the comparison of a recording with an offline render.
#include "tests/support/paced_sound.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "audio/module_render.h"
#include "tests/support/test_support.h"

namespace {

// Starts `argv` with a clean environment of its own (no display, no session bus: the server must
// neither reach nor start anything of the desktop's) and its output in `out`. The child ends
// with the test process, however that ends.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, const std::string &out) {
    pid_t pid = fork();
    if (pid != 0) {
        return pid;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_RDONLY);
    if (fd < 0 || null < 0) {
        _exit(126);
    }
    dup2(null, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    std::vector<char *> args, envp;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    for (const std::string &e : env) {
        envp.push_back(const_cast<char *>(e.c_str()));
    }
    envp.push_back(nullptr);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
}

// Ends a child: asked first, then told.
void end(pid_t &pid) {
    if (pid <= 0) {
        return;
    }
    kill(pid, SIGTERM);
    for (int i = 0; i < 300; i++) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = 0;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = 0;
}

bool running(pid_t pid) {
    return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0;
}

} // namespace

bool PacedSound::start(const char *tag) {
    home_ = test_make_temp_dir(tag);
    if (home_.empty()) {
        why_ = "no temporary folder";
        return false;
    }
    const std::string run = home_ + "/run", config = home_ + "/.config";
    mkdir(run.c_str(), 0700);
    mkdir(config.c_str(), 0700);
    mkdir((config + "/pulse").c_str(), 0700);
    socket_ = run + "/native";
    capture_ = home_ + "/capture.raw";
    // Clients never start a server of their own; the server plays at the stream's rate and
    // leaves every stream at its own volume, so that what arrives is what was played.
    test_write_file(config + "/pulse/client.conf", "autospawn = no\n");
    test_write_file(config + "/pulse/daemon.conf", "default-sample-rate = 48000\navoid-resampling = yes\n"
                                                    "flat-volumes = no\nexit-idle-time = -1\n");
    test_write_file(home_ + "/.asoundrc", "pcm.!default { type pulse server \"unix:" + socket_ + "\" }\n"
                                          "ctl.!default { type pulse server \"unix:" + socket_ + "\" }\n");
    const std::string path = std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin");
    const std::vector<std::string> env = {path, "HOME=" + home_, "XDG_RUNTIME_DIR=" + run,
                                          "XDG_CONFIG_HOME=" + config, "PULSE_RUNTIME_PATH=" + run};
    const std::string rate = std::to_string(PACED_RATE);
    server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--use-pid-file=no", "--exit-idle-time=-1",
                     "--realtime=no", "--high-priority=no", "--disallow-exit", "--log-target=stderr",
                     "-L", "module-null-sink sink_name=capture rate=" + rate + " channels=2 format=s16le",
                     "-L", "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"},
                    env, home_ + "/server.log");
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (access(socket_.c_str(), F_OK) != 0) {
        if (!running(server_) || std::chrono::steady_clock::now() > limit) {
            why_ = "the sound server did not start: " + test_read_file(home_ + "/server.log");
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The null sink runs all the time, so its monitor gives silence until something plays.
    recorder_ = spawn({"parec", "--server=unix:" + socket_, "--device=capture.monitor", "--raw",
                       "--format=s16le", "--rate=" + rate, "--channels=2", "--latency-msec=20"},
                      env, capture_);
    while (frames() < size_t(PACED_RATE) / 10) {
        if (!running(recorder_) || std::chrono::steady_clock::now() > limit) {
            why_ = "the recording did not start: " + test_read_file(capture_);
            stop();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void PacedSound::stop() {
    end(recorder_);
    end(server_);
}

size_t PacedSound::frames() const {
    struct stat st;
    return stat(capture_.c_str(), &st) == 0 ? size_t(st.st_size) / 4 : 0;
}

std::vector<int16_t> PacedSound::samples(size_t from, size_t count) const {
    std::vector<int16_t> out;
    FILE *f = fopen(capture_.c_str(), "rb");
    if (!f) {
        return out;
    }
    if (fseek(f, long(from * 4), SEEK_SET) == 0) {
        out.resize(count * 2);
        out.resize(fread(out.data(), 4, count, f) * 2);
    }
    fclose(f);
    return out;
}

std::vector<int16_t> render_like_the_player(const std::string &path, double seconds) {
    std::vector<int16_t> out;
    ModuleLoad why;
    openmpt_module *module = module_load(path.c_str(), &why);
    if (!module) {
        return out;
    }
    static ModuleRender r;
    static uint16_t block[MODULE_BLOCK_FRAMES * 2];
    module_render_start(&r, module, PACED_RATE, 1.0f);
    while (r.frames < int64_t(seconds * PACED_RATE)) {
        module_render(&r, block, MUSIC_BUFFER_SAMPLES);
        for (uint16_t u : block) {
            out.push_back(int16_t(u ^ 0x8000));
        }
    }
    module_close(module);
    return out;
}

namespace {

// At full volume and the centre pan of 128 the mixer plays a voice at 255/512 of its level on the
// left and 257/512 on the right, and its rounding stays within this of that.
constexpr double CENTRED[2] = {255.0 / 512.0, 257.0 / 512.0};
constexpr double TOLERANCE = 2.0;

// Whether capture frames [c, c + n) are render frames [r, r + n) at half level.
bool follows(const std::vector<int16_t> &capture, const std::vector<int16_t> &render, long c, long r, long n) {
    if (c < 0 || r < 0 || size_t(2 * (c + n)) > capture.size() || size_t(2 * (r + n)) > render.size()) {
        return false;
    }
    for (long i = 0; i < 2 * n; i++) {
        if (std::fabs(capture[size_t(2 * c + i)] - render[size_t(2 * r + i)] * CENTRED[i & 1]) > TOLERANCE) {
            return false;
        }
    }
    return true;
}

long first_sound(const std::vector<int16_t> &v, int level) {
    for (size_t i = 0; i < v.size(); i++) {
        if (std::abs(v[i]) > level) {
            return long(i / 2);
        }
    }
    return -1;
}

} // namespace

StreamMatch match_stream(const std::vector<int16_t> &capture, const std::vector<int16_t> &render,
                         int buffer_frames) {
    StreamMatch m;
    for (int16_t v : capture) {
        m.peak = std::max(m.peak, std::abs(int(v)));
    }
    const long heard = first_sound(capture, 64), played = first_sound(render, 128);
    if (heard < 0 || played < 0) {
        m.events = "no music in the recording or the render";
        return m;
    }
    // The first buffer may have started playing before it was written: place the render by a
    // chunk a little later, looked for near where the onsets say.
    const long chunk = buffer_frames / 4, reach = 3L * buffer_frames;
    const long probe = heard + buffer_frames;
    long offset = heard - played, found = -1;
    for (long d = -reach; d <= reach && found < 0; d++) {
        if (follows(capture, render, probe, probe - (offset + d), chunk)) {
            found = offset + d;
        }
    }
    if (found < 0) {
        m.events = "the recording does not hold the render's music";
        return m;
    }
    m.offset = offset = found;
    auto note = [&](const char *what, long at, long by) {
        if (m.events.size() < 400) {
            char text[120];
            snprintf(text, sizeof(text), "%s at %.3f s (render moved %+ld frames); ", what, double(at) / PACED_RATE,
                     by);
            m.events += text;
        }
    };
    long run_start = probe, best_run = 0, good_end = probe; // good_end: after the last chunk that followed
    const long end = long(capture.size() / 2);
    for (long c = probe; c + chunk <= end; c += chunk) {
        m.checked_frames += size_t(chunk);
        if (follows(capture, render, c, c - offset, chunk)) {
            m.matched_frames += size_t(chunk);
            good_end = c + chunk;
            best_run = std::max(best_run, good_end - run_start);
            continue;
        }
        // Where does the recording pick the music up again?
        long moved = 0;
        for (long d = 1; d <= reach && !moved; d++) {
            moved = follows(capture, render, c, c - (offset + d), chunk)   ? d
                    : follows(capture, render, c, c - (offset - d), chunk) ? -d
                                                                            : 0;
        }
        if (!moved) {
            continue; // a chunk across the break, or a silence: decided where the music is found
        }
        // Digital silence where the music should have gone on: the sound server ran dry.
        long silent = 0;
        for (long f = good_end; f < c; f++) {
            bool quiet = capture[size_t(2 * f)] == 0 && capture[size_t(2 * f + 1)] == 0;
            silent += quiet && std::abs(render[size_t(2 * (f - offset))]) > 8;
        }
        long render_moved = -moved;
        long buffers = (std::labs(render_moved) + buffer_frames / 2) / buffer_frames;
        bool whole = buffers > 0 && std::labs(std::labs(render_moved) - buffers * buffer_frames) <= 8;
        if (silent >= 32) {
            m.gaps++;
            m.gap_frames += size_t(c - good_end);
            note("the output ran dry", good_end, render_moved);
        } else if (whole && render_moved < 0) {
            m.repeated++;
            note("a stream buffer played again", good_end, render_moved);
        } else if (whole) {
            m.dropped++;
            note("a stream buffer skipped", good_end, render_moved);
        } else {
            m.unexplained++;
            note("the music moved", good_end, render_moved);
        }
        offset += moved;
        c -= chunk; // look at this chunk again at the new place
        m.checked_frames -= size_t(chunk);
        run_start = c + chunk;
        good_end = run_start;
    }
    if (m.checked_frames > m.matched_frames + 4 * size_t(chunk) && m.gaps + m.repeated + m.dropped == 0) {
        m.unexplained++;
        note("the music was lost", good_end, 0);
    }
    m.longest_run = size_t(best_run);
    return m;
}
