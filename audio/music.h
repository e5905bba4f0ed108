// Module music: one module at a time, fed by polling from the game's loops.
#pragma once

#include <cstdint>

struct openmpt_module;
struct ModuleStream;

extern openmpt_module *music_module;
extern ModuleStream *music_player;
// 1 while the player is meant to run (started and not paused by the volume option or a fade).
extern int32_t music_started;

constexpr int MUSIC_CHANNELS = 2;
constexpr int MUSIC_BUFFER_SAMPLES = 4096;
// The stream's rate, which the sound output is opened at; should a driver give another rate,
// the music is rendered at that one instead, so that it never plays off pitch.
constexpr int MUSIC_FREQUENCY = 48000;

// A module whose first block takes more processor time than this could not keep up with its own
// playing beside the game, and is refused: half the time that block plays for.
constexpr int64_t MUSIC_RENDER_CAP_NS = int64_t(MUSIC_BUFFER_SAMPLES) * 1000000000 / MUSIC_FREQUENCY / 2;

// Has the module library set itself up and hooks the player into the display-switch callbacks
// and the waiting loops below this folder. Called by sound_init.
void music_init();

// Stops every sound effect and the old module, then plays "music/<name>" as .xm, .it, .s3m or
// .mod, the first that loads (each file read by its content, whatever its name says; a damaged,
// too large or too heavy one is logged and passed over). Returns 1 when a module plays, 0 when
// none loaded.
int start_music(const char *name);
// Applies the MUSIC VOLUME option: its level, or paused at the lowest volume when OFF.
void apply_music_volume();
// Player volume level / 255, with level clamped to 1..255; nothing without a player.
void set_music_volume(int level);
// Renders the next part of the stream when a buffer is free; nothing without a player.
void feed_music();
// Mixes the music's next block ahead of its time (rendering a block takes about a millisecond),
// so that the next feed only hands it over: loops that keep time call it after their tick and
// before they sleep, where the time it takes does not delay a tick. Nothing without a player.
void music_mix_ahead();
// Fades the music out on the stopwatch (game over, leaving the title) and pauses it.
void fade_out_music();
// The display-switch callbacks' pause and resume; music_started is kept.
void pause_music();
void resume_music();

// The file the playing module was loaded from, "" when none (tests, log).
const char *music_file();
// Sees every level asked of set_music_volume before clamping; none in the game (tests only).
extern void (*music_volume_trace)(int level);
// The processor-time limit on a module's first block, MUSIC_RENDER_CAP_NS in the game (tests
// set it lower to show the guard).
extern int64_t music_render_cap_ns;
// Frames of the player's stream buffers, and so of the first block start_music mixes:
// MUSIC_BUFFER_SAMPLES in the game, at most that (the fuzz target mixes a shorter first block).
extern int32_t music_buffer_samples;
