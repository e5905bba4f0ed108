// Fuzz target: a scrambled settings file of any bytes, read by load_esf and then asked for the
// pack keys the game reads from it.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "frame/scrambler.h"
#include "frame/shutdown.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    fuzz_enter_temp_dir("esf");
    release_build = 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fopen("input.esf", "wb");
    if (!f) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);
    if (load_esf("input")) {
        get_config_int("PACK", "NUM_BOARDS", 0);
        get_config_int("PACK", "ID", 0);
        get_config_hex("PACK", "COL", 0);
        get_config_string("PACK", "NAME", "");
        get_config_string("BOARD_01", "BACKGROUND", "");
    }
    bool ok;
    esf_decode(data, size, &ok);
    return 0;
}
