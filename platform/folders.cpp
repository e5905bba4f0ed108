// Where the game's files live: the data folder, the player's folders, and the one resolver every
// relative path the game reads or writes goes through.
#include "platform/platform.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#ifndef PELLAVINE_DATA_FROM_BINDIR
#define PELLAVINE_DATA_FROM_BINDIR "../share/games/pellavine"
#endif

namespace {

struct Folders {
    bool set = false;                   // false: every path is used as given (tools, tests)
    bool player_is_data = true;         // the player's files are kept beside the data
    std::string data;                   // absolute
    std::string player[PLAYER_FOLDERS]; // absolute; empty while player_is_data
};

Folders folders;

// The player's files by name: the settings and the log have folders of their own, everything
// else (scores, saves, added board packs, snapshots, replays) goes to the player's data folder.
struct PlayerFile {
    const char *name;
    int folder;
};
const PlayerFile PLAYER_FILES[] = {{"config.ini", PLAYER_CONFIG}, {"log.txt", PLAYER_STATE}};

// The XDG variable and the fallback below HOME of each player's folder.
struct XdgFolder {
    const char *variable;
    const char *below_home;
};
const XdgFolder XDG_FOLDERS[PLAYER_FOLDERS] = {
    {"XDG_CONFIG_HOME", ".config"}, {"XDG_DATA_HOME", ".local/share"}, {"XDG_STATE_HOME", ".local/state"}};

bool is_dir(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int folder_of(const char *path) {
    for (const PlayerFile &f : PLAYER_FILES) {
        if (!strcmp(path, f.name)) {
            return f.folder;
        }
    }
    return PLAYER_DATA;
}

int give(const std::string &p, int result, char *out, size_t size) {
    if (p.size() + 1 > size) {
        if (size) {
            out[0] = 0;
        }
        return 0;
    }
    memcpy(out, p.c_str(), p.size() + 1);
    return result;
}

// The home folder: HOME, else the password database's entry.
std::string home_folder() {
    const char *home = getenv("HOME");
    if (home && home[0] == '/') {
        return home;
    }
    struct passwd pw, *found = nullptr;
    char buf[4096];
    if (getpwuid_r(getuid(), &pw, buf, sizeof(buf), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    return "";
}

// "/a/./b//c/" as "/a/b/c": the folders' names are joined to the game's relative paths.
std::string tidy(const std::string &p) {
    std::string out;
    size_t at = 0;
    while (at <= p.size()) {
        size_t end = p.find('/', at);
        if (end == std::string::npos) {
            end = p.size();
        }
        std::string part = p.substr(at, end - at);
        if (!part.empty() && part != ".") {
            out += "/" + part;
        }
        at = end + 1;
    }
    return out.empty() ? "/" : out;
}

} // namespace

int platform_folder_is_writable(const char *dir) {
    struct stat st;
    if (stat(dir, &st) != 0 || !S_ISDIR(st.st_mode)) {
        return 0;
    }
    // Root may write anywhere; a folder without a single write permission is meant to be kept
    // as it is all the same.
    return access(dir, W_OK) == 0 && (st.st_mode & 0222) != 0;
}

int platform_xdg_folder(int which, char *out, size_t size) {
    if (which < 0 || which >= PLAYER_FOLDERS) {
        return give("", 0, out, size);
    }
    // An XDG variable that is empty or not an absolute path is ignored, as if unset.
    const char *value = getenv(XDG_FOLDERS[which].variable);
    std::string base;
    if (value && value[0] == '/') {
        base = value;
    } else {
        std::string home = home_folder();
        if (home.empty()) {
            return give("", 0, out, size);
        }
        base = home + "/" + XDG_FOLDERS[which].below_home;
    }
    return give(tidy(base + "/pellavine"), 1, out, size);
}

int platform_setup_folders(const char *data_dir) {
    folders = Folders();
    std::string data;
    bool installed = false;
    if (data_dir) {
        data = data_dir;
    } else {
        char exe[4096];
        if (!platform_executable_dir(exe, sizeof(exe))) {
            return 0;
        }
        // A build folder or a portable copy holds its data beside the executable; an installed
        // game finds it in the data folder of its installation.
        std::string beside = exe;
        std::string installed_data = beside + "/" + PELLAVINE_DATA_FROM_BINDIR;
        char found[4096];
        if (!platform_case_path((beside + "/gfx").c_str(), found, sizeof(found)) &&
            platform_case_path((installed_data + "/gfx").c_str(), found, sizeof(found))) {
            data = installed_data;
            installed = true;
        } else {
            data = beside;
        }
    }
    char real[PATH_MAX];
    if (data.empty() || !realpath(data.c_str(), real) || !is_dir(real) || chdir(real) != 0) {
        return 0;
    }
    data = real;
    folders.set = true;
    folders.data = data;
    // The installed data belongs to the system, even to a player who may write there.
    folders.player_is_data = !installed && platform_folder_is_writable(data.c_str());
    if (!folders.player_is_data) {
        for (int i = 0; i < PLAYER_FOLDERS; i++) {
            char dir[4096];
            if (!platform_xdg_folder(i, dir, sizeof(dir))) {
                // No home to keep anything in: the files stay beside the data, as far as they can.
                folders.player_is_data = true;
                break;
            }
            folders.player[i] = dir;
        }
    }
    if (folders.player_is_data) {
        for (std::string &p : folders.player) {
            p.clear();
        }
    }
    return 1;
}

void platform_clear_folders() {
    folders = Folders();
}

const char *platform_data_folder() {
    return folders.data.c_str();
}

const char *platform_player_folder(int which) {
    if (which < 0 || which >= PLAYER_FOLDERS) {
        return "";
    }
    return folders.player_is_data ? folders.data.c_str() : folders.player[which].c_str();
}

int platform_player_is_data() {
    return folders.player_is_data ? 1 : 0;
}

int platform_resolve_path(const char *path, char *out, size_t size) {
    if (path[0] != '/' && folders.set && !folders.player_is_data) {
        std::string mine = folders.player[folder_of(path)] + "/" + path;
        char found[4096];
        if (platform_case_path(mine.c_str(), found, sizeof(found))) {
            return give(found, 1, out, size);
        }
    }
    // The data folder is the working folder.
    return platform_case_path(path, out, size);
}

// Every missing folder of dir, made for the player alone.
static bool make_folders(const std::string &dir) {
    for (size_t at = 1; at <= dir.size(); at++) {
        if (at == dir.size() || dir[at] == '/') {
            std::string part = dir.substr(0, at);
            if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    return is_dir(dir);
}

int platform_write_path(const char *path, char *out, size_t size) {
    if (path[0] == '/' || !folders.set) {
        return give(path, 1, out, size);
    }
    // Relative to the working folder while the player's files are kept beside the data.
    const std::string base = folders.player_is_data ? "" : folders.player[folder_of(path)] + "/";
    std::string file = path;
    size_t slash = file.rfind('/');
    if (slash == std::string::npos && base.empty()) {
        return give(path, 1, out, size);
    }
    std::string dir = base.substr(0, base.size() - 1);
    if (slash != std::string::npos) {
        // A folder the player made with other letter cases (Boardpacks/Pack5) is the one meant.
        std::string wanted = base + file.substr(0, slash);
        char found[4096];
        dir = platform_case_path(wanted.c_str(), found, sizeof(found)) ? std::string(found) : wanted;
        file = file.substr(slash + 1);
    }
    int made = make_folders(dir) ? 1 : 0;
    return give(dir + "/" + file, made, out, size);
}
