// Linux forms of the operating-system services: clock, locale, paths, browser, sleep.
#include "platform/platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <spawn.h>
#include <string>
#include <strings.h>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

int platform_counter_frequency(int64_t *freq) {
    timespec ts;
    if (clock_getres(CLOCK_MONOTONIC, &ts) != 0) {
        return 0;
    }
    *freq = 1000000000LL;
    return 1;
}

int64_t platform_counter_now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

int64_t platform_thread_cpu_ns() {
    timespec ts;
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts) != 0) {
        return 0;
    }
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

namespace {

struct LocaleId {
    const char *locale; // language, or language_TERRITORY
    uint16_t id;
};

// Keyboard-layout identifiers (the language identifier of the layout a locale's players type
// on) of the locales a player is likely to have. A territory-qualified entry wins over the bare
// language, which stands for the language's main country. French Canada types on the Canadian
// French layout, 0x1009; English Canada and Australia on the US one; Austria on the German one,
// Norway's Nynorsk writers on the Norwegian one, Finland's Swedish speakers on the Swedish one and
// Italian Switzerland on the Swiss French one.
const LocaleId locale_ids[] = {
    {"nl_BE", 0x0813}, {"nl_NL", 0x0413}, {"nl", 0x0413},    {"pt_BR", 0x0416}, {"pt_PT", 0x0816},
    {"pt", 0x0816},    {"fr_CA", 0x1009}, {"fr_BE", 0x080C}, {"fr_CH", 0x100C}, {"fr_FR", 0x040C},
    {"fr", 0x040C},    {"de_CH", 0x0807}, {"de_AT", 0x0407}, {"de_DE", 0x0407}, {"de", 0x0407},
    {"cs_CZ", 0x0405}, {"cs", 0x0405},    {"da_DK", 0x0406}, {"da", 0x0406},    {"es_MX", 0x080A},
    {"es_ES", 0x040A}, {"es", 0x040A},    {"fi_FI", 0x040B}, {"fi", 0x040B},    {"it_CH", 0x100C},
    {"it_IT", 0x0410}, {"it", 0x0410},    {"nb_NO", 0x0414}, {"nn_NO", 0x0414}, {"no_NO", 0x0414},
    {"nb", 0x0414},    {"no", 0x0414},    {"pl_PL", 0x0415}, {"pl", 0x0415},    {"ru_RU", 0x0419},
    {"ru", 0x0419},    {"sv_FI", 0x041D}, {"sv_SE", 0x041D}, {"sv", 0x041D},    {"sk_SK", 0x041B},
    {"sk", 0x041B},    {"sl_SI", 0x0424}, {"sl", 0x0424},    {"en_GB", 0x0809}, {"en_IE", 0x1809},
    {"en_AU", 0x0409}, {"en_CA", 0x0409}, {"en_US", 0x0409}, {"en", 0x0409},    {"hu_HU", 0x040E},
    {"hu", 0x040E},    {"el_GR", 0x0408}, {"el", 0x0408},    {"tr_TR", 0x041F}, {"tr", 0x041F},
    {"ja_JP", 0x0411}, {"ja", 0x0411},    {"ko_KR", 0x0412}, {"ko", 0x0412},    {"zh_CN", 0x0804},
    {"zh_TW", 0x0404}, {"zh", 0x0804},
};

} // namespace

uint16_t platform_language_id_of(const char *locale) {
    if (!locale || !*locale || !strcmp(locale, "C") || !strcmp(locale, "POSIX")) {
        return 0;
    }
    // Keep "ll_TT" of "ll_TT.codeset@modifier".
    char name[16];
    size_t n = 0;
    while (locale[n] && locale[n] != '.' && locale[n] != '@' && n < sizeof(name) - 1) {
        name[n] = locale[n];
        n++;
    }
    name[n] = 0;
    for (const LocaleId &e : locale_ids) {
        if (!strcmp(e.locale, name)) {
            return e.id;
        }
    }
    char *underscore = strchr(name, '_');
    if (underscore) {
        *underscore = 0;
        for (const LocaleId &e : locale_ids) {
            if (!strcmp(e.locale, name)) {
                return e.id;
            }
        }
    }
    return 0;
}

uint16_t platform_language_id() {
    const char *vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char *v : vars) {
        const char *value = getenv(v);
        if (value && *value) {
            return platform_language_id_of(value);
        }
    }
    return 0;
}

int platform_executable_dir(char *out, size_t size) {
    char path[4096];
    ssize_t len = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (len <= 0) {
        return 0;
    }
    path[len] = 0;
    char *slash = strrchr(path, '/');
    if (!slash) {
        return 0;
    }
    *slash = 0;
    if (path[0] == 0) {
        strcpy(path, "/");
    }
    if (strlen(path) + 1 > size) {
        return 0;
    }
    strcpy(out, path);
    return 1;
}

int platform_open_url(const char *url) {
    if (!url || !*url) {
        return 0;
    }
    char prog[] = "xdg-open";
    char *argv[] = {prog, const_cast<char *>(url), nullptr};
    // The browser is the player's, not the game's: none of the game's signal handling, none of
    // its open files, and out of the game's terminal session.
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t files;
    if (posix_spawnattr_init(&attr) != 0) {
        return 0;
    }
    if (posix_spawn_file_actions_init(&files) != 0) {
        posix_spawnattr_destroy(&attr);
        return 0;
    }
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    int ok = posix_spawnattr_setsigdefault(&attr, &all) == 0 &&
             posix_spawnattr_setsigmask(&attr, &none) == 0 &&
             posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK |
                                                 POSIX_SPAWN_SETSID) == 0 &&
             posix_spawn_file_actions_addclosefrom_np(&files, 3) == 0;
    pid_t pid;
    ok = ok && posix_spawnp(&pid, prog, &files, &attr, argv, environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    posix_spawnattr_destroy(&attr);
    return ok ? 1 : 0;
}

void platform_sleep_ms(int ms) {
    timespec ts{ms / 1000, (ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

int platform_sleep_until(int64_t counter_value) {
    // The kernel may otherwise add up to 50 us to every wake-up of this thread; a loop that
    // wakes 240 times a second for a tick would run its ticks late by that much each time.
    static int slack_set = 0;
    if (!slack_set) {
        prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
        slack_set = 1;
    }
    timespec at{time_t(counter_value / 1000000000LL), long(counter_value % 1000000000LL)};
    return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR ? 0 : 1;
}

int64_t platform_time_seconds() {
    return int64_t(time(nullptr));
}

static bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

int platform_case_path(const char *path, char *out, size_t size) {
    auto give = [&](const std::string &p, int found) {
        if (p.size() + 1 > size) {
            if (size) {
                out[0] = 0;
            }
            return 0;
        }
        memcpy(out, p.c_str(), p.size() + 1);
        return found;
    };
    if (exists(path)) {
        return give(path, 1);
    }
    // Walk the components, matching each one case-insensitively in its folder.
    std::string resolved = path[0] == '/' ? "/" : "";
    const char *p = path;
    while (*p == '/') {
        p++;
    }
    while (*p) {
        const char *end = strchr(p, '/');
        std::string part = end ? std::string(p, end) : std::string(p);
        p = end ? end + 1 : p + strlen(p);
        while (*p == '/') {
            p++;
        }
        if (part.empty() || part == ".") {
            continue;
        }
        std::string candidate = resolved + part;
        if (!exists(candidate)) {
            DIR *dir = opendir(resolved.empty() ? "." : resolved.c_str());
            if (!dir) {
                return give(path, 0);
            }
            bool found = false;
            while (dirent *de = readdir(dir)) {
                if (!strcasecmp(de->d_name, part.c_str())) {
                    candidate = resolved + de->d_name;
                    found = true;
                    break;
                }
            }
            closedir(dir);
            if (!found) {
                return give(path, 0);
            }
        }
        resolved = candidate;
        if (*p) {
            resolved += '/';
        }
    }
    return give(resolved, 1);
}

FILE *platform_fopen(const char *path, const char *mode) {
    char resolved[4096];
    if (strchr(mode, 'w') || strchr(mode, 'a') || strchr(mode, '+')) {
        platform_write_path(path, resolved, sizeof(resolved));
    } else {
        platform_resolve_path(path, resolved, sizeof(resolved));
    }
    return fopen(resolved[0] ? resolved : path, mode);
}
