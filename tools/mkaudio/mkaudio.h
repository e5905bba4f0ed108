// The audio generator's shared declarations: sound files, tracker modules and the composer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mkaudio/synth.h"

// ---- sound_files.cpp: writing sound effects ----

// Writes a mono 16-bit PCM RIFF WAVE file; returns 1 on success.
int write_wav(const std::string &path, const synth::Signal &sig);
// Encodes a mono signal as Ogg Vorbis with a fixed stream serial number, so that the bytes are
// the same on every run; returns 1 on success.
int write_ogg(const std::string &path, const synth::Signal &sig);

// ---- sounds.cpp: the twenty sound effects ----

struct SoundEffect {
    const char *stem; // file name below sounds/, without extension
    bool ogg;         // written as .ogg instead of .wav
    bool loop;        // played looping by the game: its end joins its start
    synth::Signal (*make)();
};
const std::vector<SoundEffect> &sound_effects();

// ---- tracker modules in memory (module.cpp), written by xm_write, mod_write and s3m_write ----

// One pattern cell. note: 0 none, 1..96 a note (1 = C-0), NOTE_OFF a key-off.
struct Cell {
    uint8_t note = 0;
    uint8_t instrument = 0; // 0 none, else 1-based
    uint8_t volume = 0;     // 0 none, else 1 + volume 0..64
    uint8_t effect = 0;     // effect letter as number (0x0B jump, 0x0F speed, ...)
    uint8_t param = 0;
};
// A key-off. XM releases the note through its envelope; MOD and S3M, which have no envelopes,
// get a quick volume slide to silence instead.
constexpr uint8_t NOTE_OFF = 97;

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells; // row-major: cells[row * channels + channel]
    Cell &at(int row, int channel) { return cells[row * channels + channel]; }
    const Cell &at(int row, int channel) const { return cells[row * channels + channel]; }
};

struct EnvelopePoint {
    int tick;
    int value; // 0..64
};

struct Instrument {
    std::string name;
    std::vector<double> data;            // samples -1..1
    int loop_start = 0;                  // in samples
    int loop_length = 0;                 // 0: no loop
    int volume = 64;                     // default volume 0..64
    int panning = 128;                   // 0 left .. 255 right
    int relative_note = 0;               // XM: semitones from C-4 at 8363 Hz
    int finetune = 0;                    // XM: 1/128 semitones
    int rate = 8363;                     // S3M: samples per second at C-4
    std::vector<EnvelopePoint> envelope; // XM volume envelope, empty for none
    int sustain_point = -1;
    int fadeout = 0;
    int vibrato_depth = 0, vibrato_rate = 0, vibrato_sweep = 0;
};

struct Module {
    std::string title;
    int channels = 4;
    int speed = 6; // ticks per row
    int bpm = 125;
    int restart = 0; // order the song returns to after its last
    std::vector<Instrument> instruments;
    std::vector<Pattern> patterns;
    std::vector<int> orders;
};

// Seconds the module plays from order from_order to its end (its last order or a position jump),
// following the speed and tempo changes made since its start.
double module_seconds(const Module &m, int from_order);

int write_xm(const std::string &path, const Module &m);
int write_s3m(const std::string &path, const Module &m);
int write_mod(const std::string &path, const Module &m);

// The little-endian byte buffer the .xm and .s3m writers build their files in.
struct LeBytes {
    std::vector<uint8_t> b;
    void u8(unsigned v) { b.push_back(v & 0xFF); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // A fixed-size text field, padded with zeros.
    void text(const std::string &s, size_t size) {
        for (size_t i = 0; i < size; i++) {
            u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
        }
    }
    void zeros(size_t n) { b.insert(b.end(), n, 0); }
    // Pads to the next 16-byte paragraph (the .s3m file's unit for its pointers).
    void align() {
        while (b.size() % 16) {
            u8(0);
        }
    }
    void set_u16(size_t at, unsigned v) {
        b[at] = v & 0xFF;
        b[at + 1] = (v >> 8) & 0xFF;
    }
};

// ---- compose.cpp and songs.cpp: the game's music ----

enum class ModuleFormat { XM, MOD, S3M };

struct SongFile {
    std::string name; // "0".."6"
    ModuleFormat format;
    Module module;
    int loop_order; // first order of the repeating part
};

// Composes every module of the game.
std::vector<SongFile> compose_all_songs();

// ---- render.cpp: listening copies ----

// Renders every sound and module of a game folder to .wav files in out_dir and prints a table
// of length, peak and RMS level; returns 1 on success.
int render_audio(const std::string &game_dir, const std::string &out_dir);
