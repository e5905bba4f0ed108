// The module player: a module rendered into an Allegro audio stream, fed by polling.
#pragma once

#include <cstdint>

#include "audio/module_render.h"

struct AUDIOSTREAM;

struct ModuleStream {
    ModuleRender render;
    AUDIOSTREAM *stream;     // none when the sound library has no voice for it (no driver)
    int32_t buffer_samples;  // frames per stream buffer
    int32_t paused;
    int32_t pending;         // 1 while a mixed block (the first, or one mixed ahead) waits for the stream
    int64_t first_mix_ns;    // processor time the first block took
};

// Starts playing `module` (which stays the caller's) from its beginning into a new stereo
// 16-bit audio stream of `buffer_samples` frames per buffer at `frequency` Hz, at `volume`.
// The first block is mixed at once, so that first_mix_ns tells how heavy the module is. The
// player is one static record: one module plays at a time. Returns none for bad arguments.
ModuleStream *module_stream_start(openmpt_module *module, float volume, int buffer_samples, int frequency);
// Stops the stream; the module itself stays loaded.
void module_stream_stop(ModuleStream *player);
// Hands the next buffer to the stream when it has one free, rendering it first unless it was
// mixed ahead. Returns 1 without a module.
int module_stream_poll(ModuleStream *player);
// Mixes the next block now, unless one is mixed already or the player is paused, so that the poll
// that hands it over only applies the volume. Returns 1 when it mixed.
int module_stream_mix_ahead(ModuleStream *player);
void module_stream_pause(ModuleStream *player);
void module_stream_resume(ModuleStream *player);
void module_stream_set_volume(ModuleStream *player, float volume);
