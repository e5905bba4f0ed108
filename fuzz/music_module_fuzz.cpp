// Fuzz target: any bytes as a music module under any of the four names, loaded by start_music
// and its first block put out as the player would.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <libopenmpt/libopenmpt.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/module_stream.h"
#include "audio/music.h"
#include "audio/sound.h"
#include "fuzz/fuzz_support.h"

namespace {
// The first block is mixed shorter than the game's, with the same limit on processor time per
// frame: loading and the first mix are what an input can change.
constexpr int FIRST_BLOCK_FRAMES = MUSIC_BUFFER_SAMPLES / 8;

const char *const names[4] = {"music/f.xm", "music/f.it", "music/f.s3m", "music/f.mod"};

// The loader turns a file away on the library's header probe alone; one input in 32, picked by
// a hash of its bytes, checks that the library itself cannot open what the probe refuses.
__attribute__((no_sanitize("coverage"))) bool picked_for_probe_check(const uint8_t *data, size_t size) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; i++) {
        hash = (hash ^ data[i]) * 16777619u;
    }
    return (hash >> 27) == 0;
}

void check_probe(const uint8_t *data, size_t size) {
    if (size == 0 || openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data, size, size,
                                               openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
                                               nullptr) != OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE) {
        return;
    }
    openmpt_module *module = openmpt_module_create_from_memory2(data, size, openmpt_log_func_silent, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr, nullptr);
    if (module) {
        abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    fuzz_enter_temp_dir("music");
    if (mkdir("music", 0755) != 0) {
        abort();
    }
    music_init();
    music_buffer_samples = FIRST_BLOCK_FRAMES;
    music_render_cap_ns = MUSIC_RENDER_CAP_NS * FIRST_BLOCK_FRAMES / MUSIC_BUFFER_SAMPLES;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte picks the name, so that every name gets its share.
    const char *path = names[data[0] & 3];
    if (picked_for_probe_check(data, size)) {
        check_probe(data + 1, size - 1);
    }
    FILE *f = fopen(path, "wb");
    if (!f) {
        return 0;
    }
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);
    if (start_music("f") && music_player) {
        // Without a sound driver there is no stream: the block start_music mixed goes out as
        // the stream would take it.
        static uint16_t buffer[MUSIC_BUFFER_SAMPLES * MUSIC_CHANNELS];
        module_render_output(&music_player->render, buffer);
    }
    // The module is closed as the next start_music would close it, so that nothing of one
    // input stays behind for the next.
    if (music_module) {
        module_stream_stop(music_player);
        module_close(music_module);
        music_player = nullptr;
        music_module = nullptr;
    }
    remove(path);
    return 0;
}
