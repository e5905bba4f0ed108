// Recorded games: how fast a recording is verified (it must run at least 200 times faster than
// real time on one core: a five-minute game in under 1.5 s), and what recording costs a logic
// tick: the same ticks of board 1 with and without the recording hooks at work.
#include <benchmark/benchmark.h>

#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/save_points.h"
#include "frontend/status_bar.h"
#include "game/autopilot.h"
#include "game/board_loop.h"
#include "game/main_cycle.h"
#include "game/replay.h"
#include "platform/platform.h"
#include "play/play.h"

namespace {

constexpr uint32_t FIVE_MINUTES = 240 * 300;

// The game's pictures at 1280 x 960, as start-up loads them, from build/game/.
void init() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_uformat(U_ASCII);
    char dir[4096];
    if (platform_executable_dir(dir, sizeof(dir))) {
        const std::string game = std::string(dir) + "/../game";
        if (chdir(game.c_str()) != 0) {
            // Stay put: the loaders then report what is missing.
        }
    }
    set_color_conversion(COLORCONV_TOTAL);
    build_option_table();
    set_option_value(OPT_DIFFICULTY, DIFFICULTY_NORMAL);
    board_offscreen_open(4);
    load_explosion_graphics();
    setup_boards();
    setup_bullets();
    setup_particles();
    scan_board_packs();
    load_colour_ramps();
    load_brick_icons();
    load_ball_graphics();
    new_game_progress();
    new_game_status();
    status_create();
    load_powerup_graphics();
    load_bat_graphics();
    load_fonts();
}

// The clock of a recorded game: every read moves it on by an uneven amount, so that the board
// loop runs batches of one to six ticks as a busy machine does.
int64_t fake_clock = 0;
uint32_t noise = 1;
int64_t read_clock() {
    noise = noise * 1103515245u + 12345u;
    fake_clock += 200000 + int64_t((noise >> 16) % 9000000);
    return fake_clock;
}
void sleep_clock(int64_t moment) {
    fake_clock = moment > fake_clock ? moment : fake_clock;
}

// The autopilot plays; after five minutes of ticks the game is closed, as a player closing the
// window would.
uint32_t ticks_steered = 0;
void steer_five_minutes(ScriptedInput *in) {
    autopilot_steer(in);
    if (++ticks_steered >= FIVE_MINUTES) {
        progress.leave_board_loop = 1;
        progress.game_state = GAME_TITLE;
    }
}

// Five minutes of the autopilot's game from board 1 of pack 0, recorded through the game's own
// board loop.
const Replay &five_minute_game() {
    static Replay r;
    static bool made = false;
    if (made) {
        return r;
    }
    made = true;
    init();
    timer_set_clock(read_clock);
    timer_set_sleeper(sleep_clock);
    timer_init();
    static ScriptedInput none;
    input_use_scripted(&none);
    autopilot_reset(20261219);
    replay_mode = REPLAY_MODE_RECORD;
    replay_steer = steer_five_minutes;
    saved_points = 1000;
    start_board_pack(0);
    start_new_game();
    replay_game_begins();
    do {
        start_board();
        board_loop();
        clear_balls();
        clear_explosion_animations();
    } while (progress.game_state == GAME_PLAYING);
    const std::vector<uint8_t> bytes = *replay_finish_recording(REPLAY_END_CUT);
    replay_steer = nullptr;
    replay_mode = REPLAY_MODE_OFF;
    timer_set_clock(nullptr);
    timer_set_sleeper(nullptr);
    const int error = replay_parse(bytes.data(), bytes.size(), &r);
    if (error != REPLAY_OK) {
        fprintf(stderr, "the recording is %s (%zu bytes)\n", replay_error_text(error), bytes.size());
    }
    return r;
}

void BM_VerifyFiveMinuteGame(benchmark::State &state) {
    const Replay &r = five_minute_game();
    ReplayResult result{};
    char why[256] = "";
    int same = 1;
    for (auto _ : state) {
        same = same && replay_verify(r, &result, why, sizeof(why));
    }
    if (!same || result.ticks < FIVE_MINUTES) {
        snprintf(why + strlen(why), sizeof(why) - strlen(why), " score %d of %d, %u ticks of %u", int(result.score),
                 int(r.end.score), unsigned(result.ticks), unsigned(r.end.ticks));
        state.SkipWithError(why);
        return;
    }
    // Seconds of play verified per second: the figure to hold at 200 or more.
    state.counters["x_real_time"] =
        benchmark::Counter(double(result.ticks) / LOGIC_RATE, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["boards"] = result.boards_played;
    state.counters["file_kB"] = double(r.bytes.size()) / 1024.0;
}
BENCHMARK(BM_VerifyFiveMinuteGame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Board 1 played tick after tick by the autopilot, with a frame every fourth tick, as the same
// stretch of play with (RECORD) and without (OFF) the recording hooks; the board starts again
// every few thousand ticks outside the timing.
void play_ticks(benchmark::State &state, int mode) {
    init();
    static ScriptedInput in;
    input_use_scripted(&in);
    int n = 0;
    for (auto _ : state) {
        if (n % 6000 == 0 || progress.leave_board_loop == 1) {
            state.PauseTiming();
            replay_mode = mode;
            replay_steer = mode == REPLAY_MODE_RECORD ? autopilot_steer : nullptr;
            saved_points = 1000;
            skip_save_screen = 1;
            start_board_pack(0);
            start_new_game();
            progress.spare_bats = 1000;
            replay_game_begins();
            autopilot_reset(7);
            start_board();
            board_loop_setup();
            state.ResumeTiming();
        }
        if (mode != REPLAY_MODE_RECORD) {
            autopilot_steer(&in);
        }
        play.grid.bricks_left = count_bricks(play.grid);
        logic_tick();
        replay_batch_ended();
        if (n % 4 == 0) {
            draw_frame();
            replay_frame_drawn();
        }
        n++;
    }
    replay_finish_recording(REPLAY_END_CUT);
    replay_steer = nullptr;
    replay_mode = REPLAY_MODE_OFF;
}

void BM_TickNotRecorded(benchmark::State &state) {
    play_ticks(state, REPLAY_MODE_OFF);
}
BENCHMARK(BM_TickNotRecorded)->MinTime(2.0);

void BM_TickRecorded(benchmark::State &state) {
    play_ticks(state, REPLAY_MODE_RECORD);
}
BENCHMARK(BM_TickRecorded)->MinTime(2.0);

} // namespace

namespace {

// The recording's own share of a tick alone: the controls sampled, handed to the tick and
// written, with the mouse moving every tick (the case that packs worst).
void BM_RecordingHooksAlone(benchmark::State &state) {
    init();
    static ScriptedInput in;
    input_use_scripted(&in);
    replay_mode = REPLAY_MODE_RECORD;
    start_board_pack(0);
    replay_game_begins();
    int n = 0;
    for (auto _ : state) {
        if (n % 1000000 == 0) {
            state.PauseTiming();
            replay_game_begins();
            state.ResumeTiming();
        }
        in.mickey_x = (n % 7) - 3;
        in.mouse_b = (n / 50) % 2;
        replay_controls_begin();
        replay_controls_end();
        replay_batch_ended();
        replay_frame_drawn();
        n++;
    }
    replay_finish_recording(REPLAY_END_CUT);
    replay_mode = REPLAY_MODE_OFF;
}
BENCHMARK(BM_RecordingHooksAlone);

} // namespace
