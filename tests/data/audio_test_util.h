// Helpers of the generated-audio tests: the list of sound stems, WAVE and Ogg readers.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

#include "tests/support/test_support.h"

// The game's twenty sound stems, in its loading order.
inline const std::vector<std::string> &audio_sound_stems() {
    static const std::vector<std::string> stems = {"invisible_hit", "indestructable_hit",
                                                   "bat_hit",       "rain",
                                                   "brick_hit",     "bar_hit",
                                                   "bat_fall",      "fire",
                                                   "explode",       "bat_sticky",
                                                   "collect",       "powerup_appear",
                                                   "laser",         "tophit",
                                                   "click",         "unlock",
                                                   "star",          "points",
                                                   "ice",           "applause"};
    return stems;
}

// An empty error means the read succeeded. The readers set it instead of throwing, and fields
// filled before a failure keep their values, so check error first. The size of s counts samples
// over all channels, not frames.
struct AudioPcm {
    int rate = 0;
    int channels = 0;
    int bits = 0;
    int format = 0;     // 1 for PCM
    std::vector<int> s; // interleaved samples
    std::string error;
};

// Reads a RIFF WAVE file's format and 16-bit samples.
inline AudioPcm audio_read_wav(const std::string &path) {
    AudioPcm out;
    std::string b = test_read_file(path);
    // The bytes go through uint8_t because a signed char would extend its sign into the high bits.
    // Nothing here checks bounds, so the size checks below must come before each use.
    auto u16 = [&](size_t o) { return unsigned(uint8_t(b[o]) | (uint8_t(b[o + 1]) << 8)); };
    auto u32 = [&](size_t o) { return uint32_t(u16(o) | (u16(o + 2) << 16)); };
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        out.error = "not a RIFF WAVE file";
        return out;
    }
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        uint32_t size = u32(pos + 4);
        size_t body = pos + 8;
        if (body + size > b.size()) {
            out.error = "chunk runs past the end";
            return out;
        }
        // The bit depth sits at offset 14, so the chunk needs 16 bytes; a shorter one is skipped
        // like an unknown chunk.
        if (b.compare(pos, 4, "fmt ") == 0 && size >= 16) {
            out.format = u16(body);
            out.channels = u16(body + 2);
            out.rate = u32(body + 4);
            out.bits = u16(body + 14);
        } else if (b.compare(pos, 4, "data") == 0) {
            // This also refuses data that comes before any usable format chunk, since bits is
            // still 0 then.
            if (out.bits != 16) {
                out.error = "not 16-bit";
                return out;
            }
            for (size_t i = 0; i + 1 < size; i += 2) {
                out.s.push_back(int16_t(u16(body + i)));
            }
            return out;
        }
        // Chunks are padded to an even length: with body at 20 and size 5, the next header is at
        // 26.
        pos = body + size + (size & 1);
    }
    out.error = "no data chunk";
    return out;
}

// Decodes a whole Ogg Vorbis file to 16-bit samples.
inline AudioPcm audio_read_ogg(const std::string &path) {
    AudioPcm out;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) {
        out.error = "not an Ogg Vorbis file";
        return out;
    }
    vorbis_info *vi = ov_info(&vf, -1);
    out.rate = vi->rate;
    out.channels = vi->channels;
    // Depth and format describe the output requested from ov_read below, not something stored in
    // the file.
    out.bits = 16;
    out.format = 1;
    char buf[4096];
    int section = 0;
    long got;
    // The arguments ask for little-endian, 2-byte, signed samples. One call may fill only part of
    // buf; 0 marks the end and a negative value an error.
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
        for (long i = 0; i + 1 < got; i += 2) {
            out.s.push_back(int16_t(uint8_t(buf[i]) | (uint8_t(buf[i + 1]) << 8)));
        }
    }
    if (got < 0) {
        out.error = "decoding failed";
    }
    // This also closes the file that ov_fopen opened.
    ov_clear(&vf);
    return out;
}

inline std::string audio_game_dir() {
    return PELLAVINE_GAME_DIR;
}
