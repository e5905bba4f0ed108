// Fuzz target: a score file of any bytes, read into the table for each difficulty, then the
// table written back and read again, which must give the same table.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frame/log.h"
#include "frontend/highscores.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const int pack = size > 0 ? data[0] % 11 : 0;
    for (int difficulty = 0; difficulty < 3; difficulty++) {
        highscore_defaults();
        highscores_decode(data, size, pack, difficulty);
        for (const HighscoreEntry &e : highscores) {
            if (strnlen(e.name, HIGHSCORE_NAME_SIZE) > HIGHSCORE_NAME_MAX) {
                abort();
            }
        }
        HighscoreEntry read[NUM_HIGHSCORES];
        memcpy(read, highscores, sizeof(read));
        std::vector<uint8_t> file;
        highscores_encode(pack, difficulty, &file);
        if (file.size() != HIGHSCORE_FILE_BYTES) {
            abort();
        }
        highscore_defaults();
        highscores_decode(file.data(), file.size(), pack, difficulty);
        for (int i = 0; i < NUM_HIGHSCORES; i++) {
            // Names stop at the fill byte and the zero, so those two are the only ones that
            // cannot come back.
            if (read[i].score != highscores[i].score || strcmp(read[i].name, highscores[i].name) != 0) {
                abort();
            }
        }
    }
    return 0;
}
