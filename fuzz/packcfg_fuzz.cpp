// Fuzz target: a board pack's settings of any bytes, read as the pack table, the pack start and
// the board loader read them, with every background name turned into the path that would be opened.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "boards/board.h"
#include "boards/packs.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    set_config_data(reinterpret_cast<const char *>(data), int(size));
    size_t total = 0;
    const PackHead scanned = read_pack_head(-1);
    const PackHead started = read_pack_head(0);
    total += strlen(scanned.name) + strlen(started.name);
    if (strlen(scanned.name) >= PACK_NAME_SIZE) {
        abort();
    }
    // Boards 1 to NUM_BOARDS as the game would step through them, within reason.
    int boards = started.num_boards < 0 ? 0 : (started.num_boards > 120 ? 120 : started.num_boards);
    for (int b = 0; b <= boards; b++) {
        const BoardEntry entry = read_board_entry(b);
        for (int plain = 0; plain < 2; plain++) {
            char path[BOARD_NAME_SIZE + 32];
            const int ok = board_background_path(entry, plain, path, sizeof(path));
            // A name that was let through names a file inside background/ and nowhere else.
            std::string name(path + strlen("background/"));
            if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".safi") == 0) {
                name.resize(name.size() - 5);
            }
            if (ok && (name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
                       name.find("..") != std::string::npos)) {
                abort();
            }
            total += strlen(path);
        }
    }
    set_config_data("", 0);
    return int(total & 0);
}
