// Sound effects: the sound table, the twenty named sounds and playing them by number.
#pragma once

#include <cstdint>

struct SAMPLE;

constexpr int MAX_SOUNDS = 256;
constexpr int SOUND_NAME_MAX = 79;

struct SoundEntry {
    SAMPLE *sample;   // tracked by the RM list; none when the entry has no sample
    int32_t restart;  // 0 until first played, then 10: a new play stops the running instance
    int32_t priority; // 0 to 255, also written into the sample
    char name[SOUND_NAME_MAX + 1];
};

extern SoundEntry sound_table[MAX_SOUNDS];
extern int32_t sample_count;
extern int32_t sound_available; // 1 when a real sound driver is installed
extern int32_t master_volume;   // [SOUND] MASTER_VOLUME: 3 turns adjust_sound off, 5 stop_sound
extern int32_t sound_priority;  // [SOUND] PRIORITY, for sounds loaded with the priority flag

// The named sounds, each number -1 until it is loaded.
extern int32_t sound_invisible_hit;
extern int32_t sound_indestructable_hit;
extern int32_t sound_bat_hit;
extern int32_t sound_rain;
extern int32_t sound_brick_hit;
extern int32_t sound_bar_hit;
extern int32_t sound_bat_fall;
extern int32_t sound_fire;
extern int32_t sound_explode;
extern int32_t sound_bat_sticky;
extern int32_t sound_collect;
extern int32_t sound_powerup_appear;
extern int32_t sound_laser;
extern int32_t sound_tophit;
extern int32_t sound_click;
extern int32_t sound_unlock;
extern int32_t sound_star;
extern int32_t sound_points;
extern int32_t sound_ice;
extern int32_t sound_applause;

constexpr int NUM_NAMED_SOUNDS = 20;
struct NamedSound {
    const char *stem; // file stem in the sounds folder
    int32_t *number;
};
// In loading order, so that the numbers are 0 to 19 when every file loads.
extern const NamedSound named_sounds[NUM_NAMED_SOUNDS];

// Start-up: installs the sound driver (none found: a silent game) and reads the sound keys.
void sound_init();
// Loads the twenty named sounds when a driver is installed.
void load_sounds();
// Loads "<name>.wav", else decodes "<name>.ogg"; returns the sound's number or -1. A name already
// loaded returns its number again. config_priority 1 gives the sound [SOUND] PRIORITY, else 255.
// Every sample is 16-bit at the output rate, resampled once here when its file has another.
int load_sound(const char *name, int config_priority);
// The rate the sound output mixes at: MUSIC_FREQUENCY, unless the driver gave another.
int sound_output_rate();

// volume 0 to 255, pan 0 to 255 (127 centre), frequency in thousandths of the recorded speed.
// Returns the library's voice, or -1 when the sound is refused.
int play_sound(int number, int volume, int pan, int frequency, int loop);
void adjust_sound(int number, int volume, int pan, int frequency, int loop);
int stop_sound(int number);
void stop_all_sounds();

// Releases every loaded sample and empties the table (tests, fuzzing).
void sound_unload_all();
