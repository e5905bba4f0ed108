// Module music: loading by name, the volume option, feeding the player and the fade-out.
#include "audio/music.h"

#include <cstdio>

#include "audio/module_stream.h"
#include "audio/sound.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "platform/platform.h"

openmpt_module *music_module = nullptr;
ModuleStream *music_player = nullptr;
int32_t music_started = 0;
void (*music_volume_trace)(int level) = nullptr;
int64_t music_render_cap_ns = MUSIC_RENDER_CAP_NS;
int32_t music_buffer_samples = MUSIC_BUFFER_SAMPLES;

static char loaded_file[256] = "";

namespace {
// Looked up in this order; the first file that loads is played.
const char *const module_extensions[] = {"xm", "it", "s3m", "mod"};

int music_level() {
    return 255 - 51 * option_value(OPT_MUSIC_VOLUME);
}

// Loads one candidate file and starts its player; a file that cannot be played is logged and
// leaves nothing behind. Returns 1 when the module plays.
int start_module(const char *path) {
    ModuleLoad why = MODULE_NOT_FOUND;
    openmpt_module *module = module_load(path, &why);
    if (!module) {
        if (why == MODULE_TOO_LARGE) {
            log_line("Music file too large: %s", path);
        } else if (why == MODULE_DAMAGED) {
            log_line("Damaged music file: %s", path);
        }
        return 0;
    }
    ModuleStream *player = module_stream_start(module, 1.0f, music_buffer_samples, sound_output_rate());
    if (player && player->first_mix_ns > music_render_cap_ns) {
        log_line("Music file too heavy to play: %s", path);
        module_stream_stop(player);
        player = nullptr;
    }
    if (!player) {
        module_close(module);
        return 0;
    }
    music_module = module;
    music_player = player;
    return 1;
}
} // namespace

void music_init() {
    // While the intro logo stands, so that the title music starts at once.
    module_library_start();
    music_module = nullptr;
    music_player = nullptr;
    music_started = 0;
    loaded_file[0] = '\0';
    display_music_pause_hook = pause_music;
    display_music_resume_hook = resume_music;
}

const char *music_file() {
    return loaded_file;
}

int start_music(const char *name) {
    stop_all_sounds();
    if (music_module) {
        module_stream_stop(music_player);
        music_player = nullptr;
        module_close(music_module);
        music_module = nullptr;
        loaded_file[0] = '\0';
    }
    music_started = 0;
    char path[256], found[256];
    for (const char *extension : module_extensions) {
        snprintf(path, sizeof(path), "music/%s.%s", name, extension);
        // Data made on a case-insensitive system may differ in case from what we ask for.
        if (platform_resolve_path(path, found, sizeof(found)) && start_module(found)) {
            snprintf(loaded_file, sizeof(loaded_file), "%s", found);
            break;
        }
    }
    if (!music_module) {
        log_line("Can't load music: %s", name);
        return 0;
    }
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

void music_mix_ahead() {
    module_stream_mix_ahead(music_player);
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
