// Loading and rendering a real board of the default data at every display mode.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "frame/display.h"
#include "frame/game_state.h"
#include "frame/options.h"
#include "platform/platform.h"

namespace {

// The game folder beside the benchmark programs: build/bench/.. /game.
bool enter_game_dir() {
    char dir[1024];
    if (!platform_executable_dir(dir, sizeof(dir))) {
        return false;
    }
    const std::string game = std::string(dir) + "/../game";
    return chdir(game.c_str()) == 0;
}

bool ready = false;

void set_up(int mode, int pack) {
    if (!ready) {
        set_uformat(U_ASCII);
        install_allegro(SYSTEM_NONE, &errno, atexit);
        build_option_table();
        if (!enter_game_dir()) {
            fprintf(stderr, "no game folder beside the benchmark\n");
            exit(1);
        }
        ready = true;
    }
    board_offscreen_open(mode);
    setup_boards();
    load_brick_icons();
    start_board_pack(pack);
}

void BM_LoadAndRenderBoard(benchmark::State &state) {
    const int mode = int(state.range(0));
    const int pack = int(state.range(1));
    const int board = int(state.range(2));
    set_up(mode, pack);
    for (auto _ : state) {
        board_number = board;
        load_board();
        render_board();
    }
    state.SetLabel(std::to_string(screen_w) + "x" + std::to_string(screen_h) + " pack " +
                   std::to_string(pack) + " board " + std::to_string(board));
}

} // namespace

BENCHMARK(BM_LoadAndRenderBoard)
    // A plain board of rows, and the pack's busiest board of special bricks.
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0}, {1}})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1}, {9}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
