// pellavine-tool replay: the header of a recorded game, and its verification without a window.
#include <allegro.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frontend/fonts.h"
#include "frontend/status_bar.h"
#include "game/replay.h"
#include "platform/platform.h"
#include "play/play.h"
#include "tools/pellavine-tool/tool.h"

namespace {

// Goes to standard error with exit status 2 when the arguments fit neither form. Status 1 is kept
// for a file that cannot be read or played and for a replay that does not match.
const char USAGE[] = "usage: pellavine-tool replay info FILE\n"
                     "       pellavine-tool replay verify FILE [--data DIR]\n"
                     "  info prints the recording's header: the game version, the size, pack and\n"
                     "  board it started at, the options, the ticks and the final score.\n"
                     "  verify plays it without a window as fast as it goes and tells whether the\n"
                     "  final score and tick count match the file's (exit status 0) or not (1).\n"
                     "  The game's data folder is the current folder unless --data names another.\n";

// The default covers every value without a case of its own, so an unexpected number in the file
// still gives printable text.
const char *how_text(int how) {
    switch (how) {
    case REPLAY_END_GAME_OVER:
        return "game over";
    case REPLAY_END_PACK_COMPLETED:
        return "pack completed";
    case REPLAY_END_LEFT:
        return "left from the pause screen";
    default:
        return "closed during play";
    }
}

// Reads and checks the file; 0 after the one line that says why not.
int load(const char *path, Replay *r) {
    // The version mismatch is tested before the general error because its message needs both
    // version numbers. Here 0 means failure and a message already printed, so callers just return
    // 1.
    const int error = replay_load(path, r);
    if (error == REPLAY_OTHER_VERSION) {
        tool_error("%s is a replay of version %d; this tool reads version %d", path, int(r->version),
                   int(REPLAY_VERSION));
        return 0;
    }
    if (error != REPLAY_OK) {
        tool_error("%s is %s", path, replay_error_text(error));
        return 0;
    }
    return 1;
}

int replay_info(const char *path) {
    Replay r;
    if (!load(path, &r)) {
        return 1;
    }
    const ReplayStart &s = r.start;
    // This text stays when gmtime_r returns null, which it does for a time whose year does not fit
    // in struct tm.
    char when[64] = "unknown";
    const time_t t = time_t(s.recorded_at);
    struct tm tm;
    if (gmtime_r(&t, &tm)) {
        strftime(when, sizeof(when), "%Y-%m-%d %H:%M:%S UTC", &tm);
    }
    // The loop below takes labels, counts and choices from option_pages, so the table is built
    // first.
    build_option_table();
    printf("replay format: version %d\n", int(r.version));
    printf("game version:  %s\n", s.game_version);
    printf("recorded:      %s\n", when);
    printf("screen:        %d x %d\n", int(s.screen_w), int(s.screen_h));
    printf("pack:          %d, from board %d (pack check %08x)\n", int(s.pack), int(s.first_board),
           unsigned(s.pack_check));
    printf("options:\n");
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            // An unused slot is skipped but keeps its place in the recording's flat array: option
            // 2 of page 1 is at OPTIONS_PER_PAGE + 2 whatever is empty before it.
            if (opt.count <= 0) {
                continue;
            }
            const int v = s.options[p * OPTIONS_PER_PAGE + o];
            // A stored choice at or above count is reported in words instead of being used as an
            // index past the choices.
            printf("  %-24s %s\n", opt.label, v < opt.count ? opt.choices[v] : "(no such choice)");
        }
    }
    printf("boards:        %u\n", unsigned(r.boards));
    printf("pauses:        %u\n", unsigned(r.pauses));
    // Play runs at 240 ticks a second, so 14400 ticks print as 60.0 s.
    printf("ticks:         %u (%.1f s of play)\n", unsigned(r.end.ticks), r.end.ticks / 240.0);
    printf("final score:   %d\n", int(r.end.score));
    printf("ended:         %s\n", how_text(r.end.how));
    printf("size:          %zu bytes\n", r.bytes.size());
    return 0;
}

// What start-up loads for play, at the recording's size, without a display or sound.
void load_play_artwork() {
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

int replay_verify_command(int argc, char **argv) {
    const char *path = argv[1];
    const char *data_dir = nullptr;
    for (int i = 2; i < argc; i++) {
        // A --data with no folder after it fails this test and ends in the usage text, as an
        // unknown argument does.
        if (!strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else {
            fputs(USAGE, stderr);
            return 2;
        }
    }
    Replay r;
    // The recording is read before chdir below, so a relative FILE is resolved against the folder
    // the user started in, not against the data folder.
    if (!load(path, &r)) {
        return 1;
    }
    const int mode = replay_mode_of_size(r.start.screen_w, r.start.screen_h);
    if (!mode) {
        return tool_error("%s was recorded at %d x %d, which is not a display size of the game", path,
                          int(r.start.screen_w), int(r.start.screen_h));
    }
    if (data_dir && chdir(data_dir) != 0) {
        return tool_error("cannot enter %s", data_dir);
    }
    // This protects config.ini of the current folder, so it has to come after chdir and before any
    // game code that could leave through the fatal path.
    tool_protect_config();
    // Allegro wants its text format chosen before the library is initialised, which
    // tool_init_library does next.
    set_uformat(U_ASCII);
    tool_init_library();
    set_color_conversion(COLORCONV_TOTAL);
    build_option_table();
    if (!board_offscreen_open(mode)) {
        return tool_error("out of memory");
    }
    // The log goes to standard error while artwork loads and the game plays, and is switched off
    // again before the results are printed.
    log_file = stderr;
    load_play_artwork();

    ReplayResult result;
    char why[256] = "";
    const int64_t from = platform_counter_now();
    const int same = replay_verify(r, &result, why, sizeof(why));
    // The counter is in nanoseconds, hence the division by 1e9.
    const double seconds = double(platform_counter_now() - from) / 1e9;
    log_file = nullptr;
    // A non-empty reason means the game could not be played at all, so it is tested before the
    // result or the match flag is used.
    if (why[0]) {
        return tool_error("%s cannot be played here: %s", path, why);
    }
    const double played = result.ticks / 240.0;
    printf("score %d (recorded %d), %u ticks (recorded %u), %d boards, %d bricks left\n", int(result.score),
           int(r.end.score), unsigned(result.ticks), unsigned(r.end.ticks), int(result.boards_played),
           int(result.bricks_left));
    // For example, 2400 ticks are 10.0 s of play, and verified in 0.50 s they show as 20x. A zero
    // elapsed time prints 0x instead of dividing by zero.
    printf("%.1f s of play verified in %.2f s (%.0fx real time)\n", played, seconds,
           seconds > 0 ? played / seconds : 0.0);
    if (same) {
        printf("%s: the replay matches\n", path);
        return 0;
    }
    // A mismatch is a result and not a tool error, so it goes to standard output, though the
    // status is 1 as well.
    printf("%s: the replay does NOT match%s\n", path, result.diverged ? " (it went on at another board)" : "");
    return 1;
}

} // namespace

int replay_command(int argc, char **argv) {
    if (argc == 2 && !strcmp(argv[0], "info")) {
        return replay_info(argv[1]);
    }
    // The arguments are passed on unshifted, so replay_verify_command finds the file at argv[1]
    // and its options from argv[2].
    if (argc >= 2 && !strcmp(argv[0], "verify")) {
        return replay_verify_command(argc, argv);
    }
    fputs(USAGE, stderr);
    return 2;
}
