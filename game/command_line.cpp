// The command line: --help, --version, the display mode of one run and the data folder.
#include "game/command_line.h"

#include <cstring>
#include <sys/stat.h>

#ifndef PELLAVINE_VERSION
// The build may define its own version first; it must be a quoted string, because --version prints
// it with %s.
#define PELLAVINE_VERSION "1.1"
#endif

namespace {

// Display sizes by mode number 1 to 5.
const char *const SIZES[] = {"640x480", "800x600", "1024x768", "1280x960", "1280x1024"};

// The sizes listed here repeat SIZES by hand, so a change to one needs the same change in the
// other.
const char USAGE[] = "Usage: pellavine [OPTION]...\n"
                     "Pellavine, a breakout game: keep the balls in play and break every brick.\n"
                     "\n"
                     "  --window        play in a window this time\n"
                     "  --fullscreen    play full screen this time\n"
                     "  --size WxH      this time's display size: 640x480, 800x600, 1024x768,\n"
                     "                  1280x960 or 1280x1024\n"
                     "  --data DIR      read the game's data from DIR\n"
                     "  --replay FILE   play a recorded game (.pvr) in the window, then the title:\n"
                     "                  Space pauses, the right arrow held runs it 4x, Escape leaves\n"
                     "  --help          show this help and end\n"
                     "  --version       show the version and end\n"
                     "\n"
                     "With --window, --fullscreen or --size the screen-mode selector is not shown,\n"
                     "and config.ini keeps the display settings it had.\n";

// "--name=value" or "--name value": the value, or none when it is missing.
const char *option_value(const char *arg, const char *name, int argc, char **argv, int *i) {
    size_t n = strlen(name);
    if (strncmp(arg, name, n) != 0) {
        return nullptr;
    }
    // For "--size=800x600" n is 6, so the value starts at index 7. "--size=" yields an empty
    // string rather than none, which callers have to check for themselves.
    if (arg[n] == '=') {
        return arg + n + 1;
    }
    // Advancing the caller's index consumes the value, so the parsing loop does not read it again
    // as an option.
    if (arg[n] == 0 && *i + 1 < argc) {
        return argv[++*i];
    }
    return nullptr;
}

// The character after the name must end it or be '=', so "--sizes" does not pass for "--size" and
// ends up as an unknown option.
bool names(const char *arg, const char *name) {
    size_t n = strlen(name);
    return strncmp(arg, name, n) == 0 && (arg[n] == 0 || arg[n] == '=');
}

// what, and the argument it is about when there is one.
int refuse(FILE *err, const char *what, const char *arg = nullptr) {
    if (arg) {
        fprintf(err, "pellavine: %s: %s\n", what, arg);
    } else {
        fprintf(err, "pellavine: %s\n", what);
    }
    fputs(USAGE, err);
    // Handing back the exit status lets the parser report and stop in one return statement.
    return 2;
}

// The display mode (1 to 5) of a size such as "800x600", 0 when it is not one of the game's.
int command_line_size(const char *text) {
    // The match is exact and the mode is the index plus one: "1024x768" at index 2 gives 3. The
    // bound must equal the number of entries in SIZES.
    for (int i = 0; i < 5; i++) {
        if (!strcmp(text, SIZES[i])) {
            return i + 1;
        }
    }
    return 0;
}

} // namespace

int parse_command_line(int argc, char **argv, CommandLine *cl, FILE *out, FILE *err) {
    *cl = CommandLine();
    // Arguments are handled left to right from argv[1], so a repeated option overwrites the
    // earlier one, and --help wins only over what follows it.
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (!strcmp(arg, "--help")) {
            fputs(USAGE, out);
            return 0;
        }
        if (!strcmp(arg, "--version")) {
            fprintf(out, "Pellavine %s\n", PELLAVINE_VERSION);
            return 0;
        }
        if (!strcmp(arg, "--window")) {
            cl->window = 1;
        } else if (!strcmp(arg, "--fullscreen")) {
            cl->window = 0;
        } else if (names(arg, "--size")) {
            const char *value = option_value(arg, "--size", argc, argv, &i);
            // An empty value passes this test but matches no entry in SIZES, so it is refused
            // below.
            if (!value) {
                return refuse(err, "--size needs a size");
            }
            cl->size = command_line_size(value);
            if (!cl->size) {
                return refuse(err, "not a display size of the game", value);
            }
        } else if (names(arg, "--data")) {
            const char *value = option_value(arg, "--data", argc, argv, &i);
            if (!value || !value[0]) {
                return refuse(err, "--data needs a folder");
            }
            struct stat st;
            // st is filled only when stat succeeds, so its result has to be tested first.
            if (stat(value, &st) != 0 || !S_ISDIR(st.st_mode)) {
                return refuse(err, "no such folder", value);
            }
            cl->data = value;
        } else if (names(arg, "--replay")) {
            const char *value = option_value(arg, "--replay", argc, argv, &i);
            if (!value || !value[0]) {
                return refuse(err, "--replay needs a file");
            }
            // Only the pointer into argv is kept, and the file is not opened or checked here.
            cl->replay = value;
        } else {
            return refuse(err, "unknown option", arg);
        }
    }
    return COMMAND_LINE_PLAY;
}
