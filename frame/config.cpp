// Reading and writing config.ini through the library's configuration store.
#include "frame/config.h"

#include <allegro.h>
#include <cstdio>

#include "frame/options.h"

int32_t cfg_screen_size = 3;
int32_t cfg_window = 0;

static const char CONFIG_TEMP[] = "config.ini.tmp";

void config_make_current() {
    set_config_file(CONFIG_FILE);
}

void read_display_settings() {
    config_make_current();
    read_display_settings_current();
}

void read_display_settings_current() {
    cfg_screen_size = get_config_int("SCREEN", "SIZE", 3);
    cfg_window = get_config_int("SCREEN", "WINDOW", 0);
}

void options_read() {
    config_make_current();
    options_read_current();
}

void options_read_current() {
    char section[16], key[16];
    for (int p = 0; p < OPTION_PAGES; p++) {
        snprintf(section, sizeof(section), "OSCREEN_%d", p);
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            snprintf(key, sizeof(key), "OPTION_%d", o);
            option_pages[p].options[o].value = get_config_int(section, key, 0);
        }
    }
}

// Copies config.ini to the temporary name, so that every key of the old file (also the ones
// the game does not know) is carried into the new one.
static int copy_to_temp() {
    FILE *out = fopen(CONFIG_TEMP, "wb");
    if (!out) {
        return 0;
    }
    int ok = 1;
    if (FILE *in = fopen(CONFIG_FILE, "rb")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), in)) > 0) {
            if (fwrite(buf, 1, n, out) != n) {
                ok = 0;
                break;
            }
        }
        fclose(in);
    }
    if (fclose(out) != 0) {
        ok = 0;
    }
    return ok;
}

int options_write() {
    if (!copy_to_temp()) {
        remove(CONFIG_TEMP);
        return 0;
    }
    set_config_file(CONFIG_TEMP);
    char section[16], key[16];
    for (int p = 0; p < OPTION_PAGES; p++) {
        snprintf(section, sizeof(section), "OSCREEN_%d", p);
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            snprintf(key, sizeof(key), "OPTION_%d", o);
            set_config_int(section, key, option_pages[p].options[o].value);
        }
    }
    set_config_int("screen", "SIZE", cfg_screen_size);
    set_config_int("screen", "WINDOW", cfg_window);
    flush_config_file();
    // Check the written file before it replaces the old one: the library writes silently.
    int ok = 0;
    if (FILE *f = fopen(CONFIG_TEMP, "rb")) {
        ok = fseek(f, 0, SEEK_END) == 0 && ftell(f) > 0;
        fclose(f);
    }
    // Leave nothing that points at the temporary name as the current configuration.
    set_config_data("", 0);
    if (!ok || rename(CONFIG_TEMP, CONFIG_FILE) != 0) {
        remove(CONFIG_TEMP);
        return 0;
    }
    config_make_current();
    return 1;
}
