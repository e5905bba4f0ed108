// Our own bridge from DUMB's module renderer to an Allegro audio stream, fed by polling.
#pragma once

#include <cstdint>

struct DUH;
struct DUH_SIGRENDERER;
struct AUDIOSTREAM;

struct ModuleStream {
    DUH_SIGRENDERER *renderer;
    AUDIOSTREAM *stream; // none when the sound library has no voice for it (no driver)
    float volume;        // 0.0 to 1.0, applied as the module is rendered
    int32_t channels;
    int32_t buffer_samples;
    int32_t frequency;
    int32_t paused;
};

// Starts rendering `duh` from `position` into a new audio stream of `buffer_samples` samples per
// buffer at `frequency` Hz, 16-bit, with `channels` (1 or 2). Returns the player, or none when
// the module cannot be rendered. The player is one static record: one module plays at a time.
ModuleStream *module_stream_start(DUH *duh, int channels, long position, float volume, int buffer_samples,
                                  int frequency);
// Stops the stream and the renderer; the module itself stays loaded.
void module_stream_stop(ModuleStream *player);
// Renders the next buffer when the stream has one free. Returns 1 once the module has ended.
int module_stream_poll(ModuleStream *player);
void module_stream_pause(ModuleStream *player);
void module_stream_resume(ModuleStream *player);
void module_stream_set_volume(ModuleStream *player, float volume);
