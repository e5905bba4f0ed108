// Sound effects: driver start-up, loading .wav or whole decoded .ogg files, and playback rules.
#include "audio/sound.h"

#include <allegro.h>
#include <cstring>

#include "audio/audio_local.h"
#include "audio/music.h"
#include "frame/config.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"

// Keeps sound effects in a flat table and plays them by index. Start-up opens the output at the
// music's rate; loading then decodes each file to that rate, appends it to the table and writes
// its index into a global through the list of names. Playing, adjusting and stopping check the
// index against the count of filled entries, then scale and clamp their values before the library
// sees them. sound_init has to come before loading, since the driver it installs settles the rate
// samples are converted to.
SoundEntry sound_table[MAX_SOUNDS];
int32_t sample_count = 0;
int32_t sound_available = 0;
int32_t master_volume = 255;
int32_t sound_priority = 40;

// -1 fails the range check in play_sound, adjust_sound and stop_sound, so game code can use these
// numbers without asking whether the file loaded.
int32_t sound_invisible_hit = -1;
int32_t sound_indestructable_hit = -1;
int32_t sound_bat_hit = -1;
int32_t sound_rain = -1;
int32_t sound_brick_hit = -1;
int32_t sound_bar_hit = -1;
int32_t sound_bat_fall = -1;
int32_t sound_fire = -1;
int32_t sound_explode = -1;
int32_t sound_bat_sticky = -1;
int32_t sound_collect = -1;
int32_t sound_powerup_appear = -1;
int32_t sound_laser = -1;
int32_t sound_tophit = -1;
int32_t sound_click = -1;
int32_t sound_unlock = -1;
int32_t sound_star = -1;
int32_t sound_points = -1;
int32_t sound_ice = -1;
int32_t sound_applause = -1;

const NamedSound named_sounds[NUM_NAMED_SOUNDS] = {
    {"invisible_hit", &sound_invisible_hit},
    {"indestructable_hit", &sound_indestructable_hit}, // spelled so in the file name
    {"bat_hit", &sound_bat_hit},
    {"rain", &sound_rain},
    {"brick_hit", &sound_brick_hit},
    {"bar_hit", &sound_bar_hit},
    {"bat_fall", &sound_bat_fall},
    {"fire", &sound_fire},
    {"explode", &sound_explode},
    {"bat_sticky", &sound_bat_sticky},
    {"collect", &sound_collect},
    {"powerup_appear", &sound_powerup_appear},
    {"laser", &sound_laser},
    {"tophit", &sound_tophit},
    {"click", &sound_click},
    {"unlock", &sound_unlock},
    {"star", &sound_star},
    {"points", &sound_points},
    {"ice", &sound_ice},
    {"applause", &sound_applause},
};

void sound_init() {
    log_verbose("Setting up sound system.");
    music_init();
    sample_count = 0;
    // The output runs at the music's rate, and every effect is resampled to it when it loads:
    // the mixer then plays everything at its own rate, where its 1/256 rate steps cannot put
    // anything off pitch.
    char wanted[64];
    int length = snprintf(wanted, sizeof(wanted), "[sound]\nsound_freq = %d\n", MUSIC_FREQUENCY);
    // install_sound takes its rate from the current configuration, so the text above stands in for
    // it during that one call. The push and pop must stay paired around it, or the later reads
    // would see only this text.
    push_config_state();
    set_config_data(wanted, length);
    int installed = install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr);
    pop_config_state();
    // The library can install its null driver and call that success: that is no driver too.
    if (installed != 0 || !digi_driver || digi_driver->id == DIGI_NONE) {
        sound_available = 0;
        log_line("No Sound Driver found.");
    } else {
        sound_available = 1;
    }
    config_make_current();
    master_volume = get_config_int("SOUND", "MASTER_VOLUME", 255);
    sound_priority = get_config_int("SOUND", "PRIORITY", 40);
    for (SoundEntry &e : sound_table) {
        e.restart = 0;
    }
}

void load_sounds() {
    if (!sound_available) {
        return;
    }
    char name[64];
    // One missing file does not end the loop: its number becomes -1 and the next name is tried.
    for (const NamedSound &s : named_sounds) {
        snprintf(name, sizeof(name), "sounds/%s", s.stem);
        *s.number = load_sound(name, 0);
    }
}

int load_sound(const char *name, int config_priority) {
    if (sample_count >= MAX_SOUNDS) {
        return -1;
    }
    // A longer name would be cut when stored in the entry, and the search for duplicates below
    // would then never match it.
    if (!name || strlen(name) > size_t(SOUND_NAME_MAX)) {
        log_line("Sound name too long: %.79s", name ? name : "");
        return -1;
    }
    for (int i = 0; i < sample_count; i++) {
        if (strcmp(sound_table[i].name, name) == 0) {
            return i;
        }
    }
    // Room for the longest name, a four-character extension and the terminator: 79 + 4 + 1 = 84 of
    // 87 bytes.
    char path[SOUND_NAME_MAX + 8];
    snprintf(path, sizeof(path), "%s.wav", name);
    SAMPLE *sample = decode_wav_file(path, sound_output_rate());
    if (!sample) {
        snprintf(path, sizeof(path), "%s.ogg", name);
        sample = decode_ogg_file(path, sound_output_rate());
        if (!sample) {
            return -1;
        }
    }
    rm_add_sample(sample);
    // The entry is filled first and counted last, so a load that fails earlier leaves the table as
    // it was. The old count is the new sound's number.
    SoundEntry &e = sound_table[sample_count];
    e.sample = sample;
    snprintf(e.name, sizeof(e.name), "%s", name);
    e.priority = config_priority == 1 ? sound_priority : 255;
    sample->priority = e.priority;
    return sample_count++;
}

// The mixer is asked only when a driver is installed; otherwise samples still load, at the music's
// rate.
int sound_output_rate() {
    int rate = sound_available ? get_mixer_frequency() : 0;
    return rate > 0 ? rate : MUSIC_FREQUENCY;
}

// Each step of the option takes off a fifth of full volume: 0 gives 255, 2 gives 153, 5 gives 0.
static int effect_factor() {
    return 255 - 51 * option_value(OPT_SOUND_VOLUME);
}

// The shared checks of play_sound and adjust_sound: both bad values are reported and the call
// goes on. The library is only ever given values in its range.
static void report_illegal(int volume, int pan) {
    // The cast turns a negative value into a huge one, so a single comparison catches both ends of
    // the range.
    if (unsigned(volume) > 255) {
        log_error("Illegal volume used: %d", volume);
    }
    if (unsigned(pan) > 255) {
        log_error("Illegal pan used: %d", pan);
    }
}

static int clamp_byte(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

int play_sound(int number, int volume, int pan, int frequency, int loop) {
    if (!sound_available || option_value(OPT_SOUND_VOLUME) == VOLUME_OFF || number < 0 ||
        number >= sample_count) {
        return -1;
    }
    report_illegal(volume, pan);
    // With the option at 2, a volume of 200 becomes 153 * 200 / 255 = 120. The division drops
    // fractions, so at option 1 a volume of 1 becomes 0 and is not played.
    int scaled = effect_factor() * volume / 255;
    // A negative volume (already reported) plays nothing either.
    if (scaled <= 0) {
        return -1;
    }
    SoundEntry &e = sound_table[number];
    if (!e.sample) {
        return -1;
    }
    // Only this sample's own earlier playback is cut off; other effects keep sounding.
    if (e.restart > 0) {
        stop_sample(e.sample);
    }
    e.restart = 10;
    return play_sample(e.sample, clamp_byte(scaled), clamp_byte(pan), frequency, loop);
}

void adjust_sound(int number, int volume, int pan, int frequency, int loop) {
    if (!sound_available || master_volume == 3 || number < 0 || number >= sample_count) {
        return;
    }
    report_illegal(volume, pan);
    // Unlike in play_sound, a result of 0 goes through, so a running loop can be turned down to
    // silence without being stopped.
    int scaled = effect_factor() * volume / 255;
    SoundEntry &e = sound_table[number];
    if (!e.sample) {
        return;
    }
    adjust_sample(e.sample, clamp_byte(scaled), clamp_byte(pan), frequency, loop);
}

int stop_sound(int number) {
    if (number < 0 || number >= sample_count) {
        return -1;
    }
    SoundEntry &e = sound_table[number];
    if (master_volume == 5 || !e.sample) {
        return -1;
    }
    stop_sample(e.sample);
    return 1;
}

// Goes through stop_sound, so a master_volume of 5 leaves everything playing here too.
void stop_all_sounds() {
    for (int i = 0; i < sample_count; i++) {
        if (sound_table[i].sample) {
            stop_sound(i);
        }
    }
}

void sound_unload_all() {
    for (int i = 0; i < sample_count; i++) {
        SoundEntry &e = sound_table[i];
        if (e.sample) {
            // Calls the library directly, so the master_volume rule in stop_sound cannot leave a
            // sample playing while it is released.
            if (sound_available) {
                stop_sample(e.sample);
            }
            rm_destroy(e.sample);
        }
        e = SoundEntry{};
    }
    sample_count = 0;
    // Numbers kept from before would otherwise point at whatever sounds are loaded next.
    for (const NamedSound &s : named_sounds) {
        *s.number = -1;
    }
}
