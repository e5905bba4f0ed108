// Shared only inside audio/: sample conversion and the sound file decoders.
#pragma once

#include <cstdint>

struct SAMPLE;

// A sample value of -1.0 to 1.0 as the game library's unsigned 16-bit sample (clamped). The scale
// is the decoders' own, so that 16-bit data read as floating point comes back bit for bit.
// Written so that the compiler turns a loop of it into vector instructions: rounding as adding
// a half to a value made positive, then cutting off. A damaged file's NaN becomes silence.
inline uint16_t sample_u16(float v) {
    float u = v * 32768.0f + 32768.5f;
    u = u < 0.0f ? 0.0f : u;
    u = u > 65535.0f ? 65535.0f : u;
    u = u == u ? u : 32768.0f;
    return uint16_t(int(u));
}

// sound_decode.cpp
// Each reads a whole sound file into a 16-bit sample at `rate` frames per second (resampled
// once, here, when the file has another rate), or returns none: silently when there is no such
// file, after logging why when there is.
SAMPLE *decode_wav_file(const char *path, int rate);
SAMPLE *decode_ogg_file(const char *path, int rate);
