// Pellavine's entry point. The command line is not read.
#include <allegro.h>

#include "game/startup.h"

int main(int argc, char **argv) {
    (void)argc;
    (void)argv;
    run_game();
}
END_OF_MAIN()
