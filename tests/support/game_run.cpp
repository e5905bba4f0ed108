// Running the real game binary from a private copy of the game folder.
#include "tests/support/game_run.h"
#include "tests/support/test_support.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/test_support.h"

extern char **environ;

// Links every entry of pack folder `src` into the new folder `dst`, except the score and save
// files a player of build/game/ may have left there: a copy starts without them.
static void link_entries(const std::string &src, const std::string &dst) {
    mkdir(dst.c_str(), 0755);
    if (DIR *d = opendir(src.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            bool kept = name.size() > 4 && name.compare(name.size() - 4, 4, ".lst") == 0;
            if (name == "." || name == ".." || name.find(".tmp") != std::string::npos || kept) {
                continue;
            }
            if (symlink((src + "/" + name).c_str(), (dst + "/" + name).c_str()) != 0) {
                // A missing link only matters to tests that need that data.
            }
        }
        closedir(d);
    }
}

std::string make_game_copy(const char *tag, const char *from) {
    std::string dir = test_make_temp_dir(tag);
    std::string src = from;
    // The binary is copied: the game finds its folder through its own path.
    {
        std::ifstream in(src + "/pellavine", std::ios::binary);
        std::ofstream out(dir + "/pellavine", std::ios::binary);
        out << in.rdbuf();
    }
    chmod((dir + "/pellavine").c_str(), 0755);
    if (DIR *d = opendir(src.c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name == "." || name == ".." || name == "pellavine" || name == "config.ini" ||
                name == "log.txt" || name.find(".tmp") != std::string::npos) {
                continue;
            }
            // The packs' folders are the copy's own, so that the score and save files the game
            // writes there stay in the copy; their data files are links.
            if (name == "boardpacks") {
                mkdir((dir + "/" + name).c_str(), 0755);
                if (DIR *packs = opendir((src + "/" + name).c_str())) {
                    while (dirent *p = readdir(packs)) {
                        std::string pack = p->d_name;
                        if (pack != "." && pack != "..") {
                            link_entries(src + "/" + name + "/" + pack, dir + "/" + name + "/" + pack);
                        }
                    }
                    closedir(packs);
                }
                continue;
            }
            if (symlink((src + "/" + name).c_str(), (dir + "/" + name).c_str()) != 0) {
                // A missing link only matters to tests that need that data.
            }
        }
        closedir(d);
    }
    return dir;
}

GameRun run_game_binary(const std::string &game_dir, const std::string &cwd, double timeout_s,
                        const std::vector<std::string> &env) {
    GameRun run;
    std::vector<std::string> env_strings;
    for (char **e = environ; *e; e++) {
        env_strings.push_back(*e);
    }
    // The game installs its sound driver: unless a test gives its own HOME, the game gets one
    // whose ALSA device is a file, so that no test ever plays to a real sound card.
    bool has_home = false;
    for (const std::string &extra : env) {
        has_home = has_home || extra.rfind("HOME=", 0) == 0;
    }
    std::vector<std::string> all_env = env;
    if (!has_home) {
        all_env.push_back("HOME=" + test_make_sound_home("game_home", nullptr));
    }
    for (const std::string &extra : all_env) {
        std::string name = extra.substr(0, extra.find('=') + 1);
        for (auto it = env_strings.begin(); it != env_strings.end();) {
            it = it->compare(0, name.size(), name) == 0 ? env_strings.erase(it) : it + 1;
        }
        env_strings.push_back(extra);
    }
    std::vector<char *> envp;
    for (std::string &s : env_strings) {
        envp.push_back(&s[0]);
    }
    envp.push_back(nullptr);
    std::string exe = game_dir + "/pellavine";
    char *argv[] = {&exe[0], nullptr};

    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        execve(exe.c_str(), argv, envp.data());
        _exit(127);
    }
    int status = 0;
    for (;;) {
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            break;
        }
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > timeout_s) {
            run.timed_out = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> read_lines(const std::string &path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}
