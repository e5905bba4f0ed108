// The command line: the options a player may give the game for one run.
#pragma once

#include <cstdio>

struct CommandLine {
    int size = 0;               // display mode 1 to 5 for this run (--size), 0 when not given
    int window = -1;            // 1 --window, 0 --fullscreen, -1 when not given
    const char *data = nullptr; // --data DIR, or none
    const char *replay = nullptr; // --replay FILE, or none
};

// What the parsed command line asks for.
enum { COMMAND_LINE_PLAY = -1 };

// Reads argv into *cl. Returns COMMAND_LINE_PLAY to start the game, or the exit status to end with
// at once: 0 after --help (the usage on out) or --version, 2 after an unknown option, a missing or
// bad value or a --data folder that does not exist (a message and the usage on err).
int parse_command_line(int argc, char **argv, CommandLine *cl, FILE *out, FILE *err);
