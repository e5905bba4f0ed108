// Module music as the game plays it: loading by content, endless looping, volume and limiter.
#include "audio/module_render.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libopenmpt/libopenmpt.h>

#include "audio/audio_local.h"
#include "platform/platform.h"

namespace {
// libopenmpt's windowed-sinc interpolation: notes far from their recorded pitch stay clean.
constexpr int32_t INTERPOLATION_TAPS = 8;
// The limiter takes its gain down within about a millisecond and gives it back by a decibel
// per block (about 12 dB a second at 48000 Hz), so that a loud moment is not pumped.
constexpr int LIMITER_ATTACK_FRAMES = 64;
const float LIMITER_RELEASE = 1.1220185f; // +1 dB
} // namespace

void module_library_start() {
    // The library builds its tables (some 15 ms of work) the first time it is asked for a
    // module, whatever it is asked: a byte is enough.
    const char byte = 0;
    module_close(openmpt_module_create_from_memory2(&byte, 1, openmpt_log_func_silent, nullptr, nullptr, nullptr,
                                                    nullptr, nullptr, nullptr));
}

openmpt_module *module_load_memory(const void *data, long size, ModuleLoad *why) {
    if (size > MODULE_MAX_FILE_BYTES) {
        *why = MODULE_TOO_LARGE;
        return nullptr;
    }
    // The library's look at the headers tells a file that no format of it can read for a
    // fraction of what opening it costs (opening sets up a whole player first).
    if (size <= 0 ||
        openmpt_probe_file_header(OPENMPT_PROBE_FILE_HEADER_FLAGS_DEFAULT, data, size_t(size), uint64_t(size),
                                  openmpt_log_func_silent, nullptr, nullptr, nullptr, nullptr,
                                  nullptr) == OPENMPT_PROBE_FILE_HEADER_RESULT_FAILURE) {
        *why = MODULE_DAMAGED;
        return nullptr;
    }
    int error = OPENMPT_ERROR_OK;
    openmpt_module *module = openmpt_module_create_from_memory2(
        data, size_t(size), openmpt_log_func_silent, nullptr, nullptr, nullptr, &error, nullptr, nullptr);
    if (!module) {
        *why = error == OPENMPT_ERROR_OUT_OF_MEMORY ? MODULE_TOO_LARGE : MODULE_DAMAGED;
        return nullptr;
    }
    openmpt_module_set_repeat_count(module, -1);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, INTERPOLATION_TAPS);
    *why = MODULE_LOADED;
    return module;
}

openmpt_module *module_load(const char *path, ModuleLoad *why) {
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        *why = MODULE_NOT_FOUND;
        return nullptr;
    }
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    openmpt_module *module = nullptr;
    *why = MODULE_DAMAGED;
    if (size > MODULE_MAX_FILE_BYTES) {
        *why = MODULE_TOO_LARGE;
    } else if (size > 0 && fseek(f, 0, SEEK_SET) == 0) {
        void *data = malloc(size_t(size));
        if (!data) {
            *why = MODULE_TOO_LARGE;
        } else if (fread(data, 1, size_t(size), f) == size_t(size)) {
            module = module_load_memory(data, size, why);
        }
        free(data);
    }
    fclose(f);
    return module;
}

void module_close(openmpt_module *module) {
    if (module) {
        openmpt_module_destroy(module);
    }
}

void module_render_start(ModuleRender *r, openmpt_module *module, int frequency, float volume) {
    r->module = module;
    r->frequency = frequency;
    r->volume = volume;
    r->last_volume = -1.0f;
    r->gain = 1.0f;
    r->mixed = 0;
    r->frames = 0;
}

void module_render_mix(ModuleRender *r, int frames) {
    if (frames > MODULE_BLOCK_FRAMES) {
        frames = MODULE_BLOCK_FRAMES;
    }
    int got = 0;
    // Looping for ever, the module only stops giving frames when it has none to give at all.
    while (r->module && got < frames) {
        size_t n = openmpt_module_read_interleaved_float_stereo(r->module, r->frequency, size_t(frames - got),
                                                                 r->mix + 2 * got);
        if (n == 0) {
            break;
        }
        got += int(n);
    }
    memset(r->mix + 2 * got, 0, sizeof(float) * 2 * size_t(frames - got));
    r->mixed = frames;
    r->frames += got;
}

namespace {
// Writes `count` frames all scaled alike. Returns the mix's own peak, found on the way.
float write_frames_steady(const float *mix, uint16_t *out, int count, float scale) {
    float peak = 0.0f;
    for (int i = 0; i < 2 * count; i++) {
        out[i] = sample_u16(mix[i] * scale);
        peak = fmaxf(peak, fabsf(mix[i]));
    }
    return peak;
}

// Writes `count` frames scaled by the volume, gliding from v by dv a frame, and by the limiter's
// gain, gliding from g by dg a frame. Returns the mix's own peak, found on the way.
float write_frames(const float *mix, uint16_t *out, int count, float v, float dv, float g, float dg) {
    // Most blocks: the volume stays and the limiter has nothing to give back. The same samples
    // come out of a loop of less than half the work.
    if (dv == 0.0f && dg == 0.0f) {
        return write_frames_steady(mix, out, count, v * g);
    }
    float peak = 0.0f;
    for (int i = 0; i < count; i++) {
        float scale = (v + dv * float(i + 1)) * (g + dg * float(i + 1));
        float left = mix[2 * i], right = mix[2 * i + 1];
        out[2 * i] = sample_u16(left * scale);
        out[2 * i + 1] = sample_u16(right * scale);
        peak = fmaxf(peak, fmaxf(fabsf(left), fabsf(right)));
    }
    return peak;
}

// The block with the gain gliding from g0 to g1 over its first `ramp` frames, then held.
float write_block(const float *mix, uint16_t *out, int frames, float v0, float dv, float g0, float g1, int ramp) {
    float head = write_frames(mix, out, ramp, v0, dv, g0, (g1 - g0) / float(ramp));
    float tail = write_frames(mix + 2 * ramp, out + 2 * ramp, frames - ramp, v0 + dv * float(ramp), dv, g1, 0.0f);
    return fmaxf(head, tail);
}
} // namespace

void module_render_output(ModuleRender *r, uint16_t *out) {
    const int frames = r->mixed;
    if (frames <= 0) {
        return;
    }
    // A volume change glides across the block instead of stepping at its start.
    const float v0 = r->last_volume < 0.0f ? r->volume : r->last_volume;
    const float v1 = r->volume;
    const float dv = (v1 - v0) / float(frames);
    // Written at once on the guess that the limiter need not take its gain down (it gives back
    // what it took, a step a block); written again in the rare block where that is wrong.
    const float g0 = r->gain;
    float g1 = fminf(1.0f, g0 * LIMITER_RELEASE);
    float peak = write_block(r->mix, out, frames, v0, dv, g0, g1, frames);
    float loudest = peak * fmaxf(v0, v1);
    if (loudest * g1 > MODULE_CEILING) {
        float target = MODULE_CEILING / loudest;
        if (target < g0) {
            g1 = target;
            int ramp = frames < LIMITER_ATTACK_FRAMES ? frames : LIMITER_ATTACK_FRAMES;
            write_block(r->mix, out, frames, v0, dv, g0, g1, ramp);
        } else {
            g1 = target;
            write_block(r->mix, out, frames, v0, dv, g0, g1, frames);
        }
    }
    r->gain = g1;
    r->last_volume = v1;
    r->mixed = 0;
}

int module_render(ModuleRender *r, uint16_t *out, int frames) {
    int64_t before = r->frames;
    module_render_mix(r, frames);
    module_render_output(r, out);
    return int(r->frames - before);
}
