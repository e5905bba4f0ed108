// The module player: the module's render written into an Allegro audio stream's buffers.
#include "audio/module_stream.h"

#include <allegro.h>

#include "platform/platform.h"

static ModuleStream the_player;
static int player_in_use = 0;

ModuleStream *module_stream_start(openmpt_module *module, float volume, int buffer_samples, int frequency) {
    if (!module || player_in_use || buffer_samples < 1 || buffer_samples > MODULE_BLOCK_FRAMES ||
        frequency < 1) {
        return nullptr;
    }
    ModuleStream &p = the_player;
    module_render_start(&p.render, module, frequency, volume);
    p.buffer_samples = buffer_samples;
    p.paused = 0;
    // The first block is mixed now; its volume is applied when it goes into the stream, after
    // the music volume has been set.
    int64_t before = platform_thread_cpu_ns();
    module_render_mix(&p.render, buffer_samples);
    p.first_mix_ns = platform_thread_cpu_ns() - before;
    p.pending = 1;
    // Full voice volume, centred: the music's own volume is applied while rendering.
    p.stream = play_audio_stream(buffer_samples, 16, 1, frequency, 255, 128);
    player_in_use = 1;
    return &p;
}

void module_stream_stop(ModuleStream *player) {
    if (!player) {
        return;
    }
    if (player->stream) {
        stop_audio_stream(player->stream);
        player->stream = nullptr;
    }
    player->render.module = nullptr;
    player_in_use = 0;
}

int module_stream_poll(ModuleStream *player) {
    if (!player || !player->render.module) {
        return 1;
    }
    // Asking a stopped stream for a buffer sets its voice going again: a paused player waits.
    if (!player->stream || player->paused) {
        return 0;
    }
    uint16_t *buffer = static_cast<uint16_t *>(get_audio_stream_buffer(player->stream));
    if (!buffer) {
        return 0; // both buffers are still queued
    }
    if (!player->pending) {
        module_render_mix(&player->render, player->buffer_samples);
    }
    module_render_output(&player->render, buffer);
    player->pending = 0;
    free_audio_stream_buffer(player->stream);
    return 0;
}

int module_stream_mix_ahead(ModuleStream *player) {
    if (!player || !player->render.module || !player->stream || player->paused || player->pending) {
        return 0;
    }
    module_render_mix(&player->render, player->buffer_samples);
    player->pending = 1;
    return 1;
}

void module_stream_pause(ModuleStream *player) {
    if (player && player->stream && !player->paused) {
        voice_stop(player->stream->voice);
    }
    if (player) {
        player->paused = 1;
    }
}

void module_stream_resume(ModuleStream *player) {
    if (player && player->stream && player->paused) {
        voice_start(player->stream->voice);
    }
    if (player) {
        player->paused = 0;
    }
}

void module_stream_set_volume(ModuleStream *player, float volume) {
    if (player) {
        player->render.volume = volume;
    }
}
