// Fuzz target: any bytes as a sound's .wav file, read through load_sound (libsndfile, then the
// resampler).
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "audio/sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    fuzz_enter_temp_dir("sound_wav");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FILE *f = fopen("input.wav", "wb");
    if (!f) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);
    int n = load_sound("input", 0);
    if (n >= 0) {
        // A loaded sample must be one the library can play, its data all there.
        SAMPLE *s = sound_table[n].sample;
        if (!s || s->bits != 16 || s->len == 0 || s->freq != sound_output_rate()) {
            abort();
        }
        volatile unsigned sum = 0;
        const uint8_t *p = static_cast<const uint8_t *>(s->data);
        for (unsigned long i = 0; i < s->len * (s->stereo ? 2 : 1) * (s->bits / 8); i++) {
            sum += p[i];
        }
    }
    sound_unload_all();
    return 0;
}
