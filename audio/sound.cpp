// Sound effects: driver start-up, loading .wav or whole decoded .ogg files, and playback rules.
#include "audio/sound.h"

#include <allegro.h>
#include <cstdlib>
#include <cstring>
#include <vorbis/vorbisfile.h>

#include "audio/music.h"
#include "frame/config.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "platform/platform.h"

SoundEntry sound_table[MAX_SOUNDS];
int32_t sample_count = 0;
int32_t sound_available = 0;
int32_t master_volume = 255;
int32_t sound_priority = 40;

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

// A sound effect is short; anything that decodes to more than this is not one of ours.
static const long MAX_DECODED_BYTES = 64L * 1024 * 1024;
static const long MAX_SAMPLE_RATE = 384000;

void sound_init() {
    log_verbose("Setting up sound system.");
    music_init();
    sample_count = 0;
    // The library can install its null driver and call that success: that is no driver too.
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0 || !digi_driver ||
        digi_driver->id == DIGI_NONE) {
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
    for (const NamedSound &s : named_sounds) {
        snprintf(name, sizeof(name), "sounds/%s", s.stem);
        *s.number = load_sound(name, 0);
    }
}

// Decodes a whole Ogg Vorbis stream into one 16-bit sample with the stream's channels and rate.
static SAMPLE *decode_ogg(FILE *file, const char *path) {
    OggVorbis_File vf;
    if (ov_open_callbacks(file, &vf, nullptr, 0, OV_CALLBACKS_NOCLOSE) != 0) {
        log_line("Can't decode sound: %s", path);
        return nullptr;
    }
    SAMPLE *sample = nullptr;
    vorbis_info *info = ov_info(&vf, -1);
    int channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    // The library's samples are mono or stereo.
    if (channels < 1 || channels > 2 || rate < 1 || rate > MAX_SAMPLE_RATE) {
        log_line("Unsupported sound format (%d channels, %ld Hz): %s", channels, rate, path);
        ov_clear(&vf);
        return nullptr;
    }
    char *data = nullptr;
    long size = 0, capacity = 0;
    int ok = 1;
    for (;;) {
        if (capacity - size < 4096) {
            long grown = capacity ? capacity * 2 : 65536;
            if (grown > MAX_DECODED_BYTES) {
                log_line("Sound too long: %s", path);
                ok = 0;
                break;
            }
            char *p = static_cast<char *>(realloc(data, size_t(grown)));
            if (!p) {
                ok = 0;
                break;
            }
            data = p;
            capacity = grown;
        }
        int link = 0;
        long n = ov_read(&vf, data + size, int(capacity - size), 0, 2, 0, &link);
        if (n == 0) {
            break;
        }
        if (n == OV_HOLE) {
            continue; // a gap in the data: go on with what follows
        }
        if (n < 0) {
            log_line("Can't decode sound: %s", path);
            ok = 0;
            break;
        }
        // A chained file may change its format between links; the sample has one format.
        vorbis_info *now = ov_info(&vf, link);
        if (!now || now->channels != channels || now->rate != rate) {
            log_line("Unsupported sound format (changes inside the file): %s", path);
            ok = 0;
            break;
        }
        size += n;
    }
    long frame_bytes = 2L * channels;
    long frames = size / frame_bytes;
    if (ok && frames > 0) {
        sample = create_sample(16, channels == 2, int(rate), int(frames));
        if (sample) {
            memcpy(sample->data, data, size_t(frames * frame_bytes));
        }
    } else if (ok) {
        log_line("Can't decode sound: %s", path);
    }
    free(data);
    ov_clear(&vf);
    return sample;
}

static uint32_t le32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
static unsigned le16(const unsigned char *p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Our own .wav reader, in place of the library's, which believes the sizes in the file (a
// damaged data length has it allocate gigabytes) and goes on reading chunks after the data.
// Takes mono or stereo 8- or 16-bit PCM: the format chunk, then the first data chunk, which
// must hold at least one frame and lie inside the file. Returns the sample, or none with
// *damaged 1 when the file exists but is not such a file.
static SAMPLE *read_wav(const char *path, int *damaged) {
    *damaged = 0;
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        return nullptr;
    }
    *damaged = 1;
    SAMPLE *sample = nullptr;
    long file_size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    unsigned char head[12];
    rewind(f);
    if (file_size >= 12 && fread(head, 1, 12, f) == 12 && memcmp(head, "RIFF", 4) == 0 &&
        memcmp(head + 8, "WAVE", 4) == 0) {
        long at = 12;
        unsigned channels = 0, bits = 0;
        uint32_t rate = 0;
        unsigned char chunk[8];
        while (at + 8 <= file_size && fread(chunk, 1, 8, f) == 8) {
            at += 8;
            uint32_t length = le32(chunk + 4);
            if (length > uint32_t(file_size - at)) {
                break;
            }
            if (memcmp(chunk, "fmt ", 4) == 0) {
                unsigned char fmt[16];
                if (length < 16 || fread(fmt, 1, 16, f) != 16) {
                    break;
                }
                unsigned tag = le16(fmt);
                channels = le16(fmt + 2);
                rate = le32(fmt + 4);
                bits = le16(fmt + 14);
                if (tag != 1 || (channels != 1 && channels != 2) || (bits != 8 && bits != 16) || rate < 1 ||
                    rate > uint32_t(MAX_SAMPLE_RATE)) {
                    break;
                }
            } else if (memcmp(chunk, "data", 4) == 0) {
                uint32_t frame_bytes = channels * bits / 8;
                if (!frame_bytes || length < frame_bytes) {
                    break;
                }
                uint32_t frames = length / frame_bytes;
                sample = create_sample(int(bits), channels == 2, int(rate), int(frames));
                if (sample &&
                    fread(sample->data, 1, size_t(frames) * frame_bytes, f) == size_t(frames) * frame_bytes) {
                    // The file's 16-bit data is signed, the library's unsigned; 8-bit is
                    // unsigned in both.
                    if (bits == 16) {
                        uint16_t *p = static_cast<uint16_t *>(sample->data);
                        for (uint32_t i = 0; i < frames * channels; i++) {
                            p[i] = uint16_t(le16(reinterpret_cast<unsigned char *>(p + i)) ^ 0x8000);
                        }
                    }
                    *damaged = 0;
                } else if (sample) {
                    destroy_sample(sample);
                    sample = nullptr;
                }
                break;
            }
            // Chunks are padded to an even length.
            at += long(length) + long(length & 1);
            if (fseek(f, at, SEEK_SET) != 0) {
                break;
            }
        }
    }
    fclose(f);
    return sample;
}

int load_sound(const char *name, int config_priority) {
    if (sample_count >= MAX_SOUNDS) {
        return -1;
    }
    if (!name || strlen(name) > size_t(SOUND_NAME_MAX)) {
        log_line("Sound name too long: %.79s", name ? name : "");
        return -1;
    }
    for (int i = 0; i < sample_count; i++) {
        if (strcmp(sound_table[i].name, name) == 0) {
            return i;
        }
    }
    char path[SOUND_NAME_MAX + 8];
    snprintf(path, sizeof(path), "%s.wav", name);
    int damaged = 0;
    SAMPLE *sample = read_wav(path, &damaged);
    if (sample) {
        rm_add_sample(sample);
    } else if (damaged) {
        log_line("Can't load sound: %s", path);
    }
    if (!sample) {
        snprintf(path, sizeof(path), "%s.ogg", name);
        FILE *file = platform_fopen(path, "rb");
        if (!file) {
            return -1;
        }
        sample = decode_ogg(file, path);
        fclose(file);
        if (!sample) {
            return -1;
        }
        rm_add_sample(sample);
    }
    SoundEntry &e = sound_table[sample_count];
    e.sample = sample;
    snprintf(e.name, sizeof(e.name), "%s", name);
    e.priority = config_priority == 1 ? sound_priority : 255;
    sample->priority = e.priority;
    return sample_count++;
}

static int effect_factor() {
    return 255 - 51 * option_value(OPT_SOUND_VOLUME);
}

// The shared checks of play_sound and adjust_sound: both bad values are reported and the call
// goes on. The library is only ever given values in its range.
static void report_illegal(int volume, int pan) {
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
    int scaled = effect_factor() * volume / 255;
    // A negative volume (already reported) plays nothing either.
    if (scaled <= 0) {
        return -1;
    }
    SoundEntry &e = sound_table[number];
    if (!e.sample) {
        return -1;
    }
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
            if (sound_available) {
                stop_sample(e.sample);
            }
            rm_destroy(e.sample);
        }
        e = SoundEntry{};
    }
    sample_count = 0;
    for (const NamedSound &s : named_sounds) {
        *s.number = -1;
    }
}
