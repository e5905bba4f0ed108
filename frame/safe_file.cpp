// Whole-or-nothing file writes: temporary file, every step checked, fsync, rename.
#include "frame/safe_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "frame/log.h"
#include "platform/platform.h"

// Replaces a file by filling a temporary one and renaming it over the target once the earlier
// steps have succeeded. write_file_whole keeps the first failed step with its errno, and give_up
// turns the pair into the log line. The static fail_step is armed by safe_file_fail_at and
// disarmed by injected when its step comes up.
static int fail_step = -1;

void safe_file_fail_at(int step) {
    fail_step = step;
}

static const char *const STEP_NAMES[SAFE_FILE_STEPS] = {"open", "write", "flush", "sync", "close",
                                                         "rename"};

// True when the injected failure is due at this step; it then sets errno as the disk would.
static bool injected(int step) {
    if (fail_step != step) {
        return false;
    }
    fail_step = -1;
    errno = ENOSPC;
    return true;
}

// The error arrives as an argument because remove can change errno before the message is made.
static int give_up(const char *path, const std::string &temp, int step, int err) {
    remove(temp.c_str());
    log_line("Can't write %s (%s failed: %s); the old file is kept.", path, STEP_NAMES[step],
             strerror(err));
    return 0;
}

// Makes the rename itself durable: the folder's entry is what a crash could otherwise lose.
static void sync_folder(const char *path) {
    std::string folder(path);
    size_t slash = folder.rfind('/');
    // "saves/a.dat" gives "saves", "/a.dat" gives "/" and a bare "a.dat" gives ".".
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

int write_file_whole(const char *game_path, const void *data, size_t size) {
    char target[4096];
    platform_write_path(game_path, target, sizeof(target));
    const char *path = target[0] ? target : game_path;
    // Beside the target, hence normally on the same filesystem, which rename needs.
    std::string temp = std::string(path) + ".tmp";
    FILE *f = injected(SAFE_FILE_OPEN) ? nullptr : fopen(temp.c_str(), "wb");
    if (!f) {
        return give_up(path, temp, SAFE_FILE_OPEN, errno);
    }
    int step = -1;
    // The order matters: fsync covers only what has left the stream's buffer, so the flush
    // precedes it.
    if (injected(SAFE_FILE_WRITE) || fwrite(data, 1, size, f) != size) {
        step = SAFE_FILE_WRITE;
    } else if (injected(SAFE_FILE_FLUSH) || fflush(f) != 0) {
        step = SAFE_FILE_FLUSH;
    } else if (injected(SAFE_FILE_SYNC) || fsync(fileno(f)) != 0) {
        step = SAFE_FILE_SYNC;
    }
    // Saved now, as fclose can overwrite errno. The close happens even after a failed step, so the
    // stream is not leaked.
    int err = errno;
    bool close_failed = fclose(f) != 0;
    if (step < 0 && (injected(SAFE_FILE_CLOSE) || close_failed)) {
        step = SAFE_FILE_CLOSE;
        err = errno;
    }
    if (step < 0 && (injected(SAFE_FILE_RENAME) || rename(temp.c_str(), path) != 0)) {
        step = SAFE_FILE_RENAME;
        err = errno;
    }
    if (step >= 0) {
        return give_up(path, temp, step, err);
    }
    sync_folder(path);
    return 1;
}
