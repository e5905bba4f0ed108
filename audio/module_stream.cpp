// The module player: a DUMB signal renderer writing into an Allegro audio stream's buffers.
#include "audio/module_stream.h"

#include <allegro.h>
#include <dumb.h>

static ModuleStream the_player;
static int player_in_use = 0;

ModuleStream *module_stream_start(DUH *duh, int channels, long position, float volume, int buffer_samples,
                                  int frequency) {
    if (!duh || player_in_use || channels < 1 || channels > 2 || buffer_samples < 1 || frequency < 1) {
        return nullptr;
    }
    DUH_SIGRENDERER *renderer = duh_start_sigrenderer(duh, 0, channels, position);
    if (!renderer) {
        return nullptr;
    }
    ModuleStream &p = the_player;
    p.renderer = renderer;
    p.volume = volume;
    p.channels = channels;
    p.buffer_samples = buffer_samples;
    p.frequency = frequency;
    p.paused = 0;
    // Full voice volume, centred: the music's own volume is applied while rendering.
    p.stream = play_audio_stream(buffer_samples, 16, channels == 2, frequency, 255, 128);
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
    if (player->renderer) {
        duh_end_sigrenderer(player->renderer);
        player->renderer = nullptr;
    }
    player_in_use = 0;
}

int module_stream_poll(ModuleStream *player) {
    if (!player || !player->renderer) {
        return 1;
    }
    // Asking a stopped stream for a buffer sets its voice going again: a paused player waits.
    if (!player->stream || player->paused) {
        return 0;
    }
    unsigned short *buffer = static_cast<unsigned short *>(get_audio_stream_buffer(player->stream));
    if (!buffer) {
        return 0; // both buffers are still queued
    }
    long wanted = player->buffer_samples;
    // Allegro streams take unsigned 16-bit samples, interleaved for stereo.
    long got =
        duh_render(player->renderer, 16, 1, player->volume, 65536.0f / player->frequency, wanted, buffer);
    if (got < 0) {
        got = 0;
    }
    int ended = got < wanted;
    for (long i = got * player->channels; i < wanted * player->channels; i++) {
        buffer[i] = 0x8000; // silence after the end of the module
    }
    free_audio_stream_buffer(player->stream);
    return ended;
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
        player->volume = volume;
    }
}
