// Module music: loading by name, the volume option, feeding the player and the fade-out.
#include "audio/music.h"

#include <allegro.h>
#include <cstdio>
#include <dumb.h>

#include "audio/module_stream.h"
#include "audio/sound.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/startup.h"
#include "frame/timer.h"
#include "platform/platform.h"

DUH *music_module = nullptr;
ModuleStream *music_player = nullptr;
int32_t music_started = 0;
void (*music_volume_trace)(int level) = nullptr;

static char loaded_file[256] = "";

namespace {
struct ModuleFormat {
    const char *extension;
    DUH *(*load)(const char *path);
};
// Looked up in this order; the first file that loads is played.
const ModuleFormat module_formats[] = {
    {"xm", dumb_load_xm_quick},
    {"it", dumb_load_it_quick},
    {"s3m", dumb_load_s3m_quick},
    {"mod", dumb_load_mod_quick},
};

int music_level() {
    return 255 - 51 * option_value(OPT_MUSIC_VOLUME);
}

// DUMB believes what a module file says: a damaged one can make it divide by zero or ask for
// gigabytes. So every file is first loaded and played for a while in a child process, and only
// one that came through is loaded for real.
constexpr long PROBE_SAMPLES = 10L * MUSIC_FREQUENCY;
constexpr long PROBE_MEMORY = 512L * 1024 * 1024;
constexpr int PROBE_TIMEOUT_MS = 3000;

struct Probe {
    const ModuleFormat *format;
    const char *path;
};

int probe_module(void *arg) {
    const Probe *p = static_cast<const Probe *>(arg);
    DUH *duh = p->format->load(p->path);
    if (!duh) {
        return 1;
    }
    DUH_SIGRENDERER *renderer = duh_start_sigrenderer(duh, 0, MUSIC_CHANNELS, 0);
    if (!renderer) {
        return 1;
    }
    static unsigned short buffer[MUSIC_BUFFER_SAMPLES * MUSIC_CHANNELS];
    for (long done = 0; done < PROBE_SAMPLES; done += MUSIC_BUFFER_SAMPLES) {
        if (duh_render(renderer, 16, 1, 1.0f, 65536.0f / MUSIC_FREQUENCY, MUSIC_BUFFER_SAMPLES, buffer) <
            MUSIC_BUFFER_SAMPLES) {
            break;
        }
    }
    return 0;
}

// Loads the module after the probe; a module that only took too long is loaded all the same.
DUH *load_checked(const ModuleFormat &format, const char *path) {
    Probe probe{&format, path};
    int result = platform_run_isolated(probe_module, &probe, PROBE_MEMORY, PROBE_TIMEOUT_MS);
    if (result == 1) {
        return nullptr;
    }
    if (result == -1) {
        log_line("Damaged music file: %s", path);
        return nullptr;
    }
    return format.load(path);
}
} // namespace

void music_init() {
    dumb_register_stdfiles();
    music_module = nullptr;
    music_player = nullptr;
    music_started = 0;
    loaded_file[0] = '\0';
    display_music_pause_hook = pause_music;
    display_music_resume_hook = resume_music;
    display_music_feed_hook = feed_music;
}

const char *music_file() {
    return loaded_file;
}

int start_music(const char *name) {
    stop_all_sounds();
    if (music_module) {
        if (music_player) {
            module_stream_stop(music_player);
            music_player = nullptr;
        }
        unload_duh(music_module);
        music_module = nullptr;
        loaded_file[0] = '\0';
    }
    music_started = 0;
    char path[256], found[256];
    for (const ModuleFormat &f : module_formats) {
        snprintf(path, sizeof(path), "music/%s.%s", name, f.extension);
        // Data made on a case-insensitive system may differ in case from what we ask for.
        if (!platform_resolve_path(path, found, sizeof(found))) {
            continue;
        }
        music_module = load_checked(f, found);
        if (music_module) {
            snprintf(loaded_file, sizeof(loaded_file), "%s", found);
            break;
        }
    }
    if (!music_module) {
        log_line("Can't load music: %s", name);
        return 0;
    }
    music_player =
        module_stream_start(music_module, MUSIC_CHANNELS, 0, 1.0f, MUSIC_BUFFER_SAMPLES, MUSIC_FREQUENCY);
    music_started = 1;
    apply_music_volume();
    return 1;
}

void apply_music_volume() {
    if (option_value(OPT_MUSIC_VOLUME) != VOLUME_OFF) {
        if (!music_started) {
            module_stream_resume(music_player);
        }
        set_music_volume(music_level());
        music_started = 1;
    } else {
        set_music_volume(1);
        module_stream_pause(music_player);
        music_started = 0;
    }
}

void set_music_volume(int level) {
    if (music_volume_trace) {
        music_volume_trace(level);
    }
    if (!music_player) {
        return;
    }
    if (level < 1) {
        level = 1;
    }
    if (level > 255) {
        level = 255;
    }
    module_stream_set_volume(music_player, float(level) / 255.0f);
}

void feed_music() {
    if (music_player) {
        module_stream_poll(music_player);
    }
}

void fade_out_music() {
    const int start = 255 - 43 * option_value(OPT_MUSIC_VOLUME);
    timer_reset();
    int steps = 0;
    int done = 0;
    while (!done) {
        timer_wait(LOGIC_RATE, 1);
        // A termination signal asks the game to go now: the music stops instead of fading.
        if (check_quit_signal()) {
            break;
        }
        int ticks = timer_ticks(LOGIC_RATE);
        if (ticks <= 0) {
            continue;
        }
        int batch = ticks < 4 ? ticks : 4;
        for (int i = 0; i < batch && !done; i++) {
            steps++;
            int level = start - steps / 2;
            if (music_player) {
                set_music_volume(level > 0 ? level : 0);
                feed_music();
            }
            if (level <= 0 || steps >= 512) {
                done = 1;
            }
        }
        timer_reset();
    }
    module_stream_pause(music_player);
    music_started = 0;
}

void pause_music() {
    module_stream_pause(music_player);
}

// A player that the volume option or a fade has paused stays paused when the game comes back.
void resume_music() {
    if (music_started) {
        module_stream_resume(music_player);
    }
}
