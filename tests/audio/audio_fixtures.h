// Small sound and music files written by the audio tests themselves, and the ALSA capture reader.
#pragma once

#include <allegro.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sndfile.h>
#include <string>
#include <thread>
#include <vector>
#include <vorbis/vorbisenc.h>

#include "audio/music.h"
#include "tests/support/test_support.h"

namespace fixtures {

inline void put16(std::string &s, unsigned v) {
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}
inline void put32(std::string &s, uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}
inline void put16be(std::string &s, unsigned v) {
    s += char((v >> 8) & 0xFF);
    s += char(v & 0xFF);
}
inline void pad(std::string &s, size_t n, char c = 0) {
    s.append(n, c);
}
inline void text(std::string &s, const char *t, size_t n) {
    size_t len = strlen(t);
    s.append(t, len < n ? len : n);
    pad(s, n > len ? n - len : 0);
}
inline void put16_at(std::string &s, size_t at, unsigned v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
inline void put32_at(std::string &s, size_t at, uint32_t v) {
    put16_at(s, at, v & 0xFFFF);
    put16_at(s, at + 2, v >> 16);
}

// A 16-bit PCM .wav of a square wave: `frames` frames at `rate`, half period `half` frames.
inline std::string wav(int rate, int channels, int frames, int amplitude, int half = 25) {
    std::string data;
    for (int i = 0; i < frames; i++) {
        int v = (i / half) % 2 ? amplitude : -amplitude;
        for (int c = 0; c < channels; c++) {
            put16(data, unsigned(int16_t(v)) & 0xFFFF);
        }
    }
    std::string s = "RIFF";
    put32(s, uint32_t(36 + data.size()));
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, 1);
    put16(s, unsigned(channels));
    put32(s, uint32_t(rate));
    put32(s, uint32_t(rate * channels * 2));
    put16(s, unsigned(channels * 2));
    put16(s, 16);
    s += "data";
    put32(s, uint32_t(data.size()));
    return s + data;
}

// A sound file in any of libsndfile's formats (for example SF_FORMAT_WAV | SF_FORMAT_MS_ADPCM):
// `frames` frames of a square wave of `amplitude` (0 to 1) with half period `half` frames, at
// `rate`. Returns false when libsndfile cannot write that format.
inline bool sound_file(const std::string &path, int format, int rate, int channels, int frames, double amplitude,
                       int half = 25) {
    SF_INFO info;
    memset(&info, 0, sizeof(info));
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE *sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!sf) {
        return false;
    }
    std::vector<double> data(size_t(frames) * size_t(channels));
    for (int i = 0; i < frames; i++) {
        for (int c = 0; c < channels; c++) {
            data[size_t(i) * channels + c] = (i / half) % 2 ? amplitude : -amplitude;
        }
    }
    bool ok = sf_writef_double(sf, data.data(), frames) == frames;
    return sf_close(sf) == 0 && ok;
}

// An Ogg Vorbis file of a sine tone, encoded with vorbisenc.
inline std::string ogg(int rate, int channels, int frames, float amplitude, float hz = 440.0f) {
    std::string out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto write_page = [&]() {
        out.append(reinterpret_cast<char *>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<char *>(page.body), size_t(page.body_len));
    };
    while (ogg_stream_flush(&os, &page) != 0) {
        write_page();
    }
    const int chunk = 1024;
    int done = 0;
    bool eos = false;
    while (!eos) {
        int n = frames - done < chunk ? frames - done : chunk;
        if (n > 0) {
            float **buffer = vorbis_analysis_buffer(&vd, n);
            for (int i = 0; i < n; i++) {
                float v = amplitude * sinf(2.0f * 3.14159265f * hz * float(done + i) / float(rate));
                for (int c = 0; c < channels; c++) {
                    buffer[c][i] = v;
                }
            }
            vorbis_analysis_wrote(&vd, n);
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page) != 0) {
                    write_page();
                    eos = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// The one instrument of every module below: a looping 8-bit square wave, 32 bytes per period,
// so that one note sounds for as long as the pattern lasts.
constexpr int WAVE_LEN = 32;
inline int8_t wave(int i) {
    return i < WAVE_LEN / 2 ? 100 : -100;
}

// A four-channel ProTracker module: one pattern, C-2 on channel 0 at row 0.
inline std::string mod() {
    std::string s;
    text(s, "pv test", 20);
    for (int i = 0; i < 31; i++) {
        text(s, i == 0 ? "square" : "", 22);
        put16be(s, i == 0 ? WAVE_LEN / 2 : 0); // length in words
        s += char(0);                          // finetune
        s += char(i == 0 ? 64 : 0);            // volume
        put16be(s, 0);                         // loop start
        put16be(s, i == 0 ? WAVE_LEN / 2 : 1); // loop length
    }
    s += char(1);   // song length
    s += char(127); // restart
    pad(s, 128);    // order 0 is pattern 0
    s += "M.K.";
    for (int row = 0; row < 64; row++) {
        for (int ch = 0; ch < 4; ch++) {
            if (row == 0 && ch == 0) {
                unsigned period = 428; // C-2
                s += char(((period >> 8) & 0x0F) | (1 & 0xF0));
                s += char(period & 0xFF);
                s += char((1 & 0x0F) << 4);
                s += char(0);
            } else {
                pad(s, 4);
            }
        }
    }
    for (int i = 0; i < WAVE_LEN; i++) {
        s += char(wave(i));
    }
    return s;
}

// A two-channel FastTracker 2 module: one pattern, C-4 on channel 0 at row 0.
inline std::string xm() {
    std::string s = "Extended Module: ";
    text(s, "pv test", 20);
    s += char(0x1A);
    text(s, "pv fixtures", 20);
    put16(s, 0x0104);
    put32(s, 276); // header size, counted from this field
    put16(s, 1);   // song length
    put16(s, 0);   // restart
    put16(s, 2);   // channels
    put16(s, 1);   // patterns
    put16(s, 1);   // instruments
    put16(s, 1);   // linear frequency table
    put16(s, 6);   // speed
    put16(s, 125); // BPM
    pad(s, 256);   // order 0 is pattern 0
    std::string cells;
    for (int row = 0; row < 64; row++) {
        if (row == 0) {
            cells += char(0x83); // note and instrument follow
            cells += char(49);   // C-4
            cells += char(1);
        } else {
            cells += char(0x80);
        }
        cells += char(0x80);
    }
    put32(s, 9);
    s += char(0);
    put16(s, 64);
    put16(s, unsigned(cells.size()));
    s += cells;
    size_t inst = s.size();
    put32(s, 263);
    text(s, "square", 22);
    s += char(0);
    put16(s, 1);  // samples
    put32(s, 40); // sample header size
    pad(s, 263 - (s.size() - inst));
    put32(s, WAVE_LEN); // length in bytes
    put32(s, 0);        // loop start
    put32(s, WAVE_LEN); // loop length
    s += char(64);      // volume
    s += char(0);       // finetune
    s += char(1);       // forward loop, 8-bit
    s += char(128);     // panning
    s += char(0);       // relative note
    s += char(0);
    text(s, "square", 22);
    int8_t previous = 0;
    for (int i = 0; i < WAVE_LEN; i++) {
        s += char(int8_t(wave(i) - previous)); // delta coded
        previous = wave(i);
    }
    return s;
}

// A Scream Tracker 3 module: one pattern, C-4 on channel 0 at row 0. With sixteen_bit, its sample
// is 16-bit, as later trackers save them.
inline std::string s3m(bool sixteen_bit = false) {
    std::string s;
    text(s, "pv test", 28);
    s += char(0x1A);
    s += char(16);
    pad(s, 2);
    put16(s, 2);      // orders
    put16(s, 1);      // instruments
    put16(s, 1);      // patterns
    put16(s, 0);      // flags
    put16(s, 0x1320); // made with
    put16(s, 2);      // unsigned samples
    s += "SCRM";
    s += char(64);   // global volume
    s += char(6);    // speed
    s += char(125);  // tempo
    s += char(0xB0); // stereo, master volume 48
    s += char(0);
    s += char(0); // no panning table
    pad(s, 8);
    put16(s, 0);
    for (int ch = 0; ch < 32; ch++) {
        s += char(ch == 0 ? 0 : (ch == 1 ? 8 : 255));
    }
    s += char(0);
    s += char(char(255));
    size_t pointers = s.size();
    put16(s, 0); // instrument parapointer
    put16(s, 0); // pattern parapointer
    auto align = [&]() { pad(s, (16 - s.size() % 16) % 16); };
    align();
    size_t inst = s.size();
    put16_at(s, pointers, unsigned(inst / 16));
    s += char(1);
    text(s, "square.raw", 12);
    pad(s, 3); // sample data parapointer, filled in below
    put32(s, WAVE_LEN);
    put32(s, 0);
    put32(s, WAVE_LEN);
    s += char(64);
    s += char(0);
    s += char(0);
    s += char(sixteen_bit ? 1 | 4 : 1); // loop, 16-bit
    put32(s, 8363);
    pad(s, 12);
    text(s, "square", 28);
    s += "SCRS";
    align();
    size_t pattern = s.size();
    put16_at(s, pointers + 2, unsigned(pattern / 16));
    std::string rows;
    for (int row = 0; row < 64; row++) {
        if (row == 0) {
            rows += char(0x20 | 0); // note and instrument on channel 0
            rows += char(0x40);     // C-4
            rows += char(1);
        }
        rows += char(0);
    }
    put16(s, unsigned(rows.size() + 2));
    s += rows;
    align();
    size_t data = s.size();
    s[inst + 13] = char((data / 16) >> 16);
    put16_at(s, inst + 14, unsigned((data / 16) & 0xFFFF));
    for (int i = 0; i < WAVE_LEN; i++) {
        if (sixteen_bit) {
            put16(s, unsigned(wave(i) * 256 + 32768)); // unsigned, as the header says
        } else {
            s += char(uint8_t(wave(i) + 128));
        }
    }
    return s;
}

// An Impulse Tracker module in sample mode: one pattern, C-5 on channel 0 at row 0.
inline std::string it() {
    std::string s = "IMPM";
    text(s, "pv test", 26);
    put16(s, 0x1004); // pattern highlight
    put16(s, 2);      // orders
    put16(s, 0);      // instruments
    put16(s, 1);      // samples
    put16(s, 1);      // patterns
    put16(s, 0x0214); // made with
    put16(s, 0x0200); // compatible with
    put16(s, 1 | 8);  // stereo, linear slides
    put16(s, 0);
    s += char(128); // global volume
    s += char(48);  // mixing volume
    s += char(6);   // speed
    s += char(125); // tempo
    s += char(128); // separation
    s += char(0);
    put16(s, 0);
    put32(s, 0);
    put32(s, 0);
    for (int ch = 0; ch < 64; ch++) {
        s += char(ch < 2 ? 32 : 32 | 128); // centre; channels past 1 off
    }
    pad(s, 64, char(64));
    s += char(0);
    s += char(char(255));
    size_t pointers = s.size();
    put32(s, 0); // sample header
    put32(s, 0); // pattern
    size_t sample = s.size();
    put32_at(s, pointers, uint32_t(sample));
    s += "IMPS";
    text(s, "square.raw", 12);
    s += char(0);
    s += char(64);     // global volume
    s += char(1 | 16); // sample present, looped
    s += char(64);     // volume
    text(s, "square", 26);
    s += char(1); // signed samples
    s += char(32);
    put32(s, WAVE_LEN);
    put32(s, 0);
    put32(s, WAVE_LEN);
    put32(s, 8363);
    put32(s, 0);
    put32(s, 0);
    size_t data_pointer = s.size();
    put32(s, 0);
    pad(s, 4);
    size_t pattern = s.size();
    put32_at(s, pointers + 4, uint32_t(pattern));
    std::string rows;
    for (int row = 0; row < 64; row++) {
        if (row == 0) {
            rows += char(1 | 0x80); // channel 0, mask follows
            rows += char(1 | 2);    // note and instrument
            rows += char(60);       // C-5
            rows += char(1);
        }
        rows += char(0);
    }
    put16(s, unsigned(rows.size()));
    put16(s, 64);
    pad(s, 4);
    s += rows;
    put32_at(s, data_pointer, uint32_t(s.size()));
    for (int i = 0; i < WAVE_LEN; i++) {
        s += char(wave(i));
    }
    return s;
}

// An Impulse Tracker module built to be heavy: 64 channels in instrument mode whose notes go on
// sounding (new-note action "continue") under resonant filters, one new note per channel on
// every tick, so that the player soon mixes the most voices it can.
inline std::string heavy_it() {
    const int channels = 64, rows = 200, length = 20000;
    std::string s = "IMPM";
    text(s, "heavy", 26);
    put16(s, 0x1004);
    put16(s, 2); // orders
    put16(s, 1); // instruments
    put16(s, 1); // samples
    put16(s, 1); // patterns
    put16(s, 0x0214);
    put16(s, 0x0214);
    put16(s, 1 | 4 | 8); // stereo, instruments, linear slides
    put16(s, 0);
    s += char(128);
    s += char(128);
    s += char(1);         // speed: a row every tick
    s += char(char(255)); // tempo
    s += char(128);
    s += char(0);
    put16(s, 0);
    put32(s, 0);
    put32(s, 0);
    pad(s, 64, char(32));
    pad(s, 64, char(64));
    s += char(0);
    s += char(char(255));
    size_t pointers = s.size();
    pad(s, 12);
    put32_at(s, pointers, uint32_t(s.size()));
    size_t inst = s.size();
    s += "IMPI";
    pad(s, 12);
    s += char(0);
    s += char(1); // new-note action: continue
    pad(s, 2);
    put16(s, 0);
    s += char(0);
    s += char(60);
    s += char(char(128));
    s += char(32);
    pad(s, 2);
    put16(s, 0x0214);
    s += char(1);
    s += char(0);
    text(s, "heavy", 26);
    s += char(char(100 | 128)); // filter cutoff
    s += char(char(120 | 128)); // resonance
    pad(s, 4);
    for (int n = 0; n < 120; n++) {
        s += char(n);
        s += char(1);
    }
    pad(s, 554 - (s.size() - inst));
    put32_at(s, pointers + 4, uint32_t(s.size()));
    s += "IMPS";
    pad(s, 12);
    s += char(0);
    s += char(64);
    s += char(1 | 2 | 16); // present, 16-bit, looped
    s += char(64);
    text(s, "saw", 26);
    s += char(1);
    s += char(32);
    put32(s, length);
    put32(s, 0);
    put32(s, length);
    put32(s, 44100);
    put32(s, 0);
    put32(s, 0);
    size_t data_pointer = s.size();
    put32(s, 0);
    pad(s, 4);
    put32_at(s, pointers + 8, uint32_t(s.size()));
    std::string cells;
    for (int row = 0; row < rows; row++) {
        for (int ch = 0; ch < channels; ch++) {
            cells += char((ch + 1) | 0x80);
            cells += char(1 | 2);
            cells += char((row * 7 + ch * 5) % 96 + 12);
            cells += char(1);
        }
        cells += char(0);
    }
    put16(s, unsigned(cells.size()));
    put16(s, rows);
    pad(s, 4);
    s += cells;
    put32_at(s, data_pointer, uint32_t(s.size()));
    for (int i = 0; i < length; i++) {
        put16(s, unsigned(int16_t(((i * 37) % 2000 - 1000) * 20)) & 0xFFFF);
    }
    return s;
}

} // namespace fixtures

// Reads what the ALSA file device has written: unsigned 16-bit stereo, as signed values. The
// device is not paced: it takes sound as fast as the mixer makes it, so a test waits for an
// amount of captured sound rather than for a time.
struct Capture {
    std::string path;
    size_t mark = 0;
    int rate = MUSIC_FREQUENCY; // the sound output's rate

    size_t size() const {
        FILE *f = fopen(path.c_str(), "rb");
        if (!f) {
            return 0;
        }
        fseek(f, 0, SEEK_END);
        long n = ftell(f);
        fclose(f);
        return n > 0 ? size_t(n) : 0;
    }
    // Starts a new stretch of listening.
    void start() { mark = size() & ~size_t(3); }
    std::vector<int> since_mark() const {
        std::string all = test_read_file(path);
        std::vector<int> v;
        for (size_t i = mark; i + 1 < all.size(); i += 2) {
            unsigned u = uint8_t(all[i]) | unsigned(uint8_t(all[i + 1])) << 8;
            v.push_back(int(u) - 32768);
        }
        return v;
    }
    // Frequency of the tone on the left channel, from its sign changes.
    double tone_hz() const {
        std::vector<int> v = since_mark();
        int changes = 0;
        size_t frames = v.size() / 2;
        for (size_t i = 1; i < frames; i++) {
            changes += (v[2 * i] > 0) != (v[2 * i - 2] > 0);
        }
        return frames ? changes / 2.0 / (double(frames) / rate) : 0.0;
    }
    int peak() const {
        int p = 0;
        for (int x : since_mark()) {
            p = abs(x) > p ? abs(x) : p;
        }
        return p;
    }

    // Waits until the capture holds `ms` milliseconds of sound past the mark, calling `each`
    // (feeding the music) every millisecond meanwhile; false after a generous deadline.
    template <typename F> bool listen(int ms, F each) const {
        const size_t wanted = mark + size_t(ms) * size_t(rate) / 1000 * 4;
        auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20 + ms / 100);
        while (size() < wanted) {
            if (std::chrono::steady_clock::now() > give_up) {
                return false;
            }
            each();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool listen(int ms) const {
        return listen(ms, [] {});
    }
    // Lets `ms` milliseconds of sound play out, then starts a new stretch of listening there.
    template <typename F> bool skip(int ms, F each) {
        start();
        bool ok = listen(ms, each);
        start();
        return ok;
    }
    bool skip(int ms) {
        return skip(ms, [] {});
    }
};
