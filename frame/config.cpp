// config.ini: read through the library's configuration store, written whole by the game itself.
#include "frame/config.h"

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/config_text.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "platform/platform.h"

int32_t cfg_screen_size = 3;
int32_t cfg_window = 0;

static const char *const OPTION_SECTIONS[OPTION_PAGES] = {"OSCREEN_0", "OSCREEN_1", "OSCREEN_2", "OSCREEN_3",
                                                           "OSCREEN_4"};
static const char *const OPTION_KEYS[OPTIONS_PER_PAGE] = {"OPTION_0", "OPTION_1", "OPTION_2", "OPTION_3",
                                                          "OPTION_4", "OPTION_5", "OPTION_6", "OPTION_7",
                                                          "OPTION_8", "OPTION_9"};

void config_make_current() {
    char path[4096];
    platform_resolve_path(CONFIG_FILE, path, sizeof(path));
    set_config_file(path);
}

void read_display_settings() {
    config_make_current();
    read_display_settings_current();
}

void read_display_settings_current() {
    // A missing entry gives the same defaults as the variables start with.
    cfg_screen_size = get_config_int("SCREEN", "SIZE", 3);
    cfg_window = get_config_int("SCREEN", "WINDOW", 0);
}

void options_read() {
    config_make_current();
    options_read_current();
}

void options_read_current() {
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            // An option missing from the file is set to 0, replacing the value it had.
            option_pages[p].options[o].value = get_config_int(OPTION_SECTIONS[p], OPTION_KEYS[o], 0);
        }
    }
}

// The old file's text; false when it is there but cannot be read, so that it is not replaced
// by one that lost everything the game does not know of.
static bool read_old_config(std::string *text) {
    text->clear();
    FILE *f = platform_fopen(CONFIG_FILE, "rb");
    if (!f) {
        // No file yet is a normal case: the text stays empty and options_write creates the file.
        if (errno == ENOENT) {
            return true;
        }
        log_line("Can't read %s (%s); it is kept as it is.", CONFIG_FILE, strerror(errno));
        return false;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
        text->append(buf, n);
    }
    // fread returns 0 both at the end and on an error, so the stream has to be asked, and before
    // fclose ends it.
    bool ok = !ferror(f);
    fclose(f);
    if (!ok) {
        log_line("Can't read %s; it is kept as it is.", CONFIG_FILE);
    }
    return ok;
}

int options_write() {
    std::string old_text;
    // Stops before anything is written.
    if (!read_old_config(&old_text)) {
        return 0;
    }
    std::vector<ConfigValue> values;
    // The two extra places are for the screen settings.
    values.reserve(OPTION_PAGES * OPTIONS_PER_PAGE + 2);
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            values.push_back({OPTION_SECTIONS[p], OPTION_KEYS[o], std::to_string(option_pages[p].options[o].value)});
        }
    }
    values.push_back({"screen", "SIZE", std::to_string(cfg_screen_size)});
    values.push_back({"screen", "WINDOW", std::to_string(cfg_window)});
    int dropped = 0;
    std::string text = config_text_update(old_text, values, &dropped);
    if (dropped > 0) {
        log_line("%s: %d damaged lines (with zero bytes) left out", CONFIG_FILE, dropped);
    }
    int ok = write_file_whole(CONFIG_FILE, text.data(), text.size());
    // The store still holds what it loaded before the write. It is loaded again even after a
    // failed write, so later reads follow the file on disk.
    config_make_current();
    return ok;
}
