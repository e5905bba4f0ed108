// Pellavine's entry point: the command line, then the game.
#include <allegro.h>
#include <cstdio>

#include "game/command_line.h"
#include "game/startup.h"

int main(int argc, char **argv) {
    CommandLine cl;
    int status = parse_command_line(argc, argv, &cl, stdout, stderr);
    if (status != COMMAND_LINE_PLAY) {
        return status;
    }
    run_game(cl);
}
END_OF_MAIN()
