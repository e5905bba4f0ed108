// Fuzz target: any bytes as a music module under any of the four names, loaded by start_music
// and then rendered for a moment as the player would.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/module_stream.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    fuzz_enter_temp_dir("music");
    if (mkdir("music", 0755) != 0) {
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
    // The first byte picks the name, so that every name gets its share.
    const char *path = names[data[0] & 3];
    FILE *f = fopen(path, "wb");
    if (!f) {
        return 0;
    }
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    if (start_music("f") && music_player) {
        // Without a sound driver there is no stream: the block start_music mixed
        // and a short one after it go out as the stream would take them.
        static uint16_t buffer[MUSIC_BUFFER_SAMPLES * MUSIC_CHANNELS];
        module_render_output(&music_player->render, buffer);
        module_render(&music_player->render, buffer, MUSIC_BUFFER_SAMPLES / 4);
    }
    remove(path);
    return 0;
}
