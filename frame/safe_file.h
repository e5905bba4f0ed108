// Files the game keeps (settings, scores, save points, pictures) are written whole or not at all.
#pragma once

#include <cstddef>

// Writes `size` bytes to `path` (a relative path lands in the player's folder, see
// platform_write_path) through a temporary file beside it ("PATH.tmp"): every write,
// the flush, the fsync and the close are checked, and only then is the temporary file renamed
// over `path` (and the folder synced, so the rename itself survives a crash). On any failure the
// temporary file is removed, the old file stays as it was, one line names the file and the step
// in the log, and 0 is returned; 1 on success.
int write_file_whole(const char *path, const void *data, size_t size);

// The steps of a whole-file write, in the order they happen.
enum SafeFileStep {
    SAFE_FILE_OPEN,
    SAFE_FILE_WRITE,
    SAFE_FILE_FLUSH,
    SAFE_FILE_SYNC,
    SAFE_FILE_CLOSE,
    SAFE_FILE_RENAME,
    SAFE_FILE_STEPS
};

// For tests: the next write_file_whole fails at `step` as a full disk or a pulled plug would
// (-1 turns the injection off). The injection is used up by that one write.
void safe_file_fail_at(int step);
