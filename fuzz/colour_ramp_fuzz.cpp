// Fuzz target: a colour ramp file of any bytes, read through the ramp loader from a file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "play/play.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_enter_temp_dir("ramp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fopen("ramp.pal", "wb");
    if (!f) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);
    int32_t ramp[RAMP_SIZE];
    const int ok = load_colour_ramp("ramp.pal", ramp);
    // A ramp that loaded holds only 24-bit colours; one that did not is plain white.
    for (int i = 0; i < RAMP_SIZE; i++) {
        if ((ramp[i] & ~0xFFFFFF) != 0 || (!ok && ramp[i] != 0xFFFFFF)) {
            abort();
        }
    }
    return 0;
}
