// Fuzz target: any bytes as a music module of any of the four formats, loaded by start_music
// (which tries every file in a child process first) and then rendered for a while.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include <dumb.h>

#include "audio/module_stream.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    char dir[] = "/tmp/pv_music_fuzz_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0 || mkdir("music", 0755) != 0) {
        abort();
    }
    music_init();
    return 0;
}

static const char *const names[4] = {"music/f.xm", "music/f.it", "music/f.s3m", "music/f.mod"};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the format, so every reader gets its share.
    const char *path = names[data[0] & 3];
    FILE *f = fopen(path, "wb");
    if (!f) {
        return 0;
    }
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    if (start_music("f") && music_player) {
        static unsigned short buffer[MUSIC_BUFFER_SAMPLES * MUSIC_CHANNELS];
        for (int i = 0; i < 8; i++) {
            duh_render(music_player->renderer, 16, 1, 1.0f, 65536.0f / MUSIC_FREQUENCY, MUSIC_BUFFER_SAMPLES,
                       buffer);
        }
    }
    remove(path);
    return 0;
}
