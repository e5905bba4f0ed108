// Module music as the game plays it: a module file opened by its content with libopenmpt, looped
// for ever and rendered at the output rate with the player's volume and a limiter, into the
// game library's unsigned 16-bit stereo. Needs no sound driver, so tools and tests hear exactly
// what the game plays.
#pragma once

#include <cstdint>

#include "audio/music.h"

struct openmpt_module;

// A larger file is not music the game will read into memory.
constexpr long MODULE_MAX_FILE_BYTES = 64L * 1024 * 1024;
// The most frames one call of module_render takes.
constexpr int MODULE_BLOCK_FRAMES = MUSIC_BUFFER_SAMPLES;
// The limiter keeps the mix this far below full scale.
constexpr float MODULE_CEILING = 0.97f;

enum ModuleLoad { MODULE_LOADED, MODULE_NOT_FOUND, MODULE_TOO_LARGE, MODULE_DAMAGED };

// Has the module library do its one-time set-up now, at start-up, rather than in the first
// start of music.
void module_library_start();

// Reads `path` whole and opens it as a module of whatever format its content is, whatever its
// name says, set to play for ever as the song loops (a song that ends starts again). Returns
// the module, which the caller ends with module_close, or none with the reason in *why.
openmpt_module *module_load(const char *path, ModuleLoad *why);
// The same from bytes in memory, which the caller keeps.
openmpt_module *module_load_memory(const void *data, long size, ModuleLoad *why);
void module_close(openmpt_module *module);

struct ModuleRender {
    openmpt_module *module;
    int32_t frequency;  // frames per second, the sound output's rate
    float volume;       // the player's volume, 0.0 to 1.0
    float last_volume;  // where the previous block ended, so that a change glides; -1 at the start
    float gain;         // the limiter's gain: 1.0 while the mix stays below the ceiling
    int32_t mixed;      // frames in `mix` that wait for module_render_output
    int64_t frames;     // frames rendered since the start
    float mix[MODULE_BLOCK_FRAMES * 2];
};

// Starts rendering `module` from its beginning; the module stays the caller's.
void module_render_start(ModuleRender *r, openmpt_module *module, int frequency, float volume);
// The two halves of module_render: the module's own mix of the next `frames` (at most
// MODULE_BLOCK_FRAMES) into r->mix, then that mix through the volume and the limiter into `out`
// (interleaved stereo, unsigned 16-bit, silence where the module gave nothing).
void module_render_mix(ModuleRender *r, int frames);
void module_render_output(ModuleRender *r, uint16_t *out);
// Both at once. Returns the frames the module gave.
int module_render(ModuleRender *r, uint16_t *out, int frames);
