// Fuzz target: a save file of any bytes, read for each difficulty; a count read from a sound
// file written back reads the same.
#include <cstdint>
#include <cstdlib>

#include "frontend/save_points.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const int pack = size > 2 ? data[2] % 11 : 0;
    for (int difficulty = 0; difficulty < 3; difficulty++) {
        int count = -1;
        save_points_decode(data, size, pack, difficulty, &count);
        if (count < 0 || count > 255) {
            abort();
        }
        std::vector<uint8_t> file;
        save_points_encode(pack, difficulty, count, &file);
        int again = -1;
        if (file.size() < 406 || file.size() > 804 ||
            save_points_decode(file.data(), file.size(), pack, difficulty, &again) != 1 || again != count) {
            abort();
        }
    }
    return 0;
}
