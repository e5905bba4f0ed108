// Loading and rendering a real board of the default data at every display mode.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <allegro.h>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "frame/display.h"
#include "play/play_state.h"
#include "play/progress.h"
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
        progress.board_number = board;
        load_board(play.grid, progress.pack_number, progress.board_number);
        render_board(play.grid, progress.board_number);
    }
    state.SetLabel(std::to_string(screen_w) + "x" + std::to_string(screen_h) + " pack " +
                   std::to_string(pack) + " board " + std::to_string(board));
}

// Every board of every pack, one after the other: the label names the slowest board, and the
// counter gives its time (the best of the runs for each board), so the busiest board of the
// data is always among those measured.
void BM_SlowestBoard(benchmark::State &state) {
    const int mode = int(state.range(0));
    set_up(mode, 0);
    scan_board_packs();
    std::vector<std::pair<int, int>> boards;
    for (int pack = 0; pack < NUM_BOARD_PACKS; pack++) {
        for (int board = 1; board <= board_packs[pack].board_count; board++) {
            boards.push_back({pack, board});
        }
    }
    std::vector<double> best(boards.size(), 1e9);
    for (auto _ : state) {
        for (size_t i = 0; i < boards.size(); i++) {
            start_board_pack(boards[i].first);
            progress.board_number = boards[i].second;
            const auto start = std::chrono::steady_clock::now();
            load_board(play.grid, progress.pack_number, progress.board_number);
            render_board(play.grid, progress.board_number);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            best[i] = std::min(best[i], ms);
        }
    }
    const size_t slowest = size_t(std::max_element(best.begin(), best.end()) - best.begin());
    state.counters["slowest_ms"] = best[slowest];
    state.SetLabel(std::to_string(screen_w) + "x" + std::to_string(screen_h) + " slowest: pack " +
                   std::to_string(boards[slowest].first) + " board " +
                   std::to_string(boards[slowest].second) + " of " + std::to_string(boards.size()));
}

} // namespace

BENCHMARK(BM_SlowestBoard)->DenseRange(1, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_LoadAndRenderBoard)
    // A plain board of rows, and the pack's busiest board of special bricks.
    ->ArgsProduct({{1, 2, 3, 4, 5}, {0}, {1}})
    ->ArgsProduct({{1, 2, 3, 4, 5}, {1}, {9}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
