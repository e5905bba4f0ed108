// Module music: one module at a time, fed by polling from the game's loops.
#pragma once

#include <cstdint>

struct DUH;
struct ModuleStream;

extern DUH *music_module;
extern ModuleStream *music_player;
// 1 while the player is meant to run (started and not paused by the volume option or a fade).
extern int32_t music_started;

constexpr int MUSIC_CHANNELS = 2;
constexpr int MUSIC_BUFFER_SAMPLES = 4096;
constexpr int MUSIC_FREQUENCY = 48000;

// Prepares the module files' access and hooks the player into the display-switch callbacks and
// the waiting loops below this folder. Called by sound_init.
void music_init();

// Stops every sound effect and the old module, then plays "music/<name>" as .xm, .it, .s3m or
// .mod, the first that loads. Returns 1 when a module plays, 0 when none loaded.
int start_music(const char *name);
// Applies the MUSIC VOLUME option: its level, or paused at the lowest volume when OFF.
void apply_music_volume();
// Player volume level / 255, with level clamped to 1..255; nothing without a player.
void set_music_volume(int level);
// Renders the next part of the stream when a buffer is free; nothing without a player.
void feed_music();
// Fades the music out on the stopwatch (game over, leaving the title) and pauses it.
void fade_out_music();
// The display-switch callbacks' pause and resume; music_started is kept.
void pause_music();
void resume_music();

// The file the playing module was loaded from, "" when none (tests, log).
const char *music_file();
// Sees every level asked of set_music_volume before clamping; none in the game (tests only).
extern void (*music_volume_trace)(int level);
