// pellavine-tool board render: composes a board of a pack as the game shows it at the start of
// play (background, board picture, borders, every brick, the bat at rest) into a picture file.
#include <allegro.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/grid.h"
#include "boards/offscreen.h"
#include "boards/packs.h"
#include "boards/picture32.h"
#include "frame/config.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/safe_file.h"
#include "frame/shutdown.h"
#include "platform/platform.h"
#include "play/play.h"
#include "saf/saf.h"
#include "tools/pellavine-tool/tool.h"

namespace {

const char USAGE[] =
    "usage: pellavine-tool board render PACK BOARD OUT.bmp [--mode 1..5] [--data DIR] [--grid]\n"
    "                                    [--options KEY=VALUE ...]\n"
    "  --grid also prints the board's brick type codes, row by row.\n"
    "  KEY is an option's name (\"BRICK EDGES\" or BRICK_EDGES), VALUE one of its\n"
    "  choices (WEAK) or its index. The game's data folder is the current folder\n"
    "  unless --data names another.\n";

// config.ini of the data folder as it was before the tool ran: a fatal error leaves through the
// game's shutdown, which writes config.ini, and the tool must not change a player's settings.
std::string saved_config;
bool had_config = false;

void restore_config_and_fail(int) {
    if (had_config) {
        write_file_whole(CONFIG_FILE, saved_config.data(), saved_config.size());
    } else {
        remove(CONFIG_FILE);
    }
    _exit(1);
}

void remember_config() {
    had_config = false;
    saved_config.clear();
    if (FILE *f = fopen(CONFIG_FILE, "rb")) {
        had_config = true;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof(buf), f)) > 0) {
            saved_config.append(buf, n);
        }
        fclose(f);
    }
}

bool same_name(const char *a, const char *b) {
    for (; *a && *b; a++, b++) {
        const int ca = *a == '_' ? ' ' : toupper(static_cast<unsigned char>(*a));
        const int cb = *b == '_' ? ' ' : toupper(static_cast<unsigned char>(*b));
        if (ca != cb) {
            return false;
        }
    }
    return *a == *b;
}

// Sets the option named in "KEY=VALUE"; 0 with a message when the key or value is unknown.
int apply_option(const char *text) {
    const char *eq = strchr(text, '=');
    if (!eq) {
        tool_error("option %s: expected KEY=VALUE", text);
        return 0;
    }
    const std::string key(text, size_t(eq - text));
    const char *value = eq + 1;
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            if (opt.count == 0 || !same_name(opt.label, key.c_str())) {
                continue;
            }
            for (int c = 0; c < opt.count; c++) {
                if (same_name(opt.choices[c], value)) {
                    set_option_value({p, o}, c);
                    return 1;
                }
            }
            char *end = nullptr;
            const long v = strtol(value, &end, 10);
            if (*value && end && !*end && v >= 0 && v < opt.count) {
                set_option_value({p, o}, int(v));
                return 1;
            }
            tool_error("option %s has no choice %s", opt.label, value);
            return 0;
        }
    }
    tool_error("no option named %s", key.c_str());
    return 0;
}

bool parse_int(const char *text, int *out) {
    char *end = nullptr;
    const long v = strtol(text, &end, 10);
    if (!*text || !end || *end || v < -1000000 || v > 1000000) {
        return false;
    }
    *out = int(v);
    return true;
}

// The empty status bars, as the game shows them above and below the playfield when the board
// appears (their texts come later), when the data has the status bar picture.
void draw_empty_status_bars(BITMAP *out) {
    char resolved[512];
    if (!platform_resolve_path("gfx/status.safi", resolved, sizeof(resolved))) {
        return;
    }
    last_area_map = nullptr;
    last_ckeys = nullptr;
    load_safi("gfx/status.safi", 0, 0);
    if (last_ckeys) {
        const int top = playfield_top;
        saf_rect = {0, screen_w - 1, 0, top};
        gradient_rect(out, last_ckeys, 1, 0, 0);
        gradient_rect(out, last_ckeys, 1, 0, playing_h - top);
        free_ckeys(last_ckeys);
    }
    if (last_area_map) {
        rm_destroy(last_area_map);
    }
    last_area_map = nullptr;
    last_ckeys = nullptr;
}

} // namespace

void tool_protect_config() {
    remember_config();
    set_shutdown_exit(restore_config_and_fail);
}

static int board_render(int argc, char **argv) {
    if (argc < 4) {
        fputs(USAGE, stderr);
        return 2;
    }
    int pack = 0;
    int board = 0;
    if (!parse_int(argv[1], &pack) || pack < 0 || pack >= NUM_BOARD_PACKS || !parse_int(argv[2], &board)) {
        fputs(USAGE, stderr);
        return 2;
    }
    const char *out_path = argv[3];
    int mode = 3;
    const char *data_dir = nullptr;
    bool print_grid = false;
    build_option_table();
    std::string out_abs = out_path;
    if (out_path[0] != '/') {
        char cwd[1024];
        if (getcwd(cwd, sizeof(cwd))) {
            out_abs = std::string(cwd) + "/" + out_path;
        }
    }
    for (int i = 4; i < argc; i++) {
        if (!strcmp(argv[i], "--mode") && i + 1 < argc) {
            if (!parse_int(argv[++i], &mode) || mode < 1 || mode > 5) {
                fputs(USAGE, stderr);
                return 2;
            }
        } else if (!strcmp(argv[i], "--grid")) {
            print_grid = true;
        } else if (!strcmp(argv[i], "--data") && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (!strcmp(argv[i], "--options")) {
            while (i + 1 < argc && strncmp(argv[i + 1], "--", 2) != 0) {
                if (!apply_option(argv[++i])) {
                    return 2;
                }
            }
        } else {
            fputs(USAGE, stderr);
            return 2;
        }
    }
    if (data_dir && chdir(data_dir) != 0) {
        return tool_error("cannot enter %s", data_dir);
    }
    // Any fatal error of the game's code ends the tool with status 1; its log lines (a file that
    // cannot be opened, a pack that fails its check) go to the terminal.
    tool_protect_config();

    // The pack settings are 8-bit texts, read as the game reads them.
    set_uformat(U_ASCII);
    tool_init_library();
    // The game converts loaded pictures to the screen's depth; so does this command.
    set_color_conversion(COLORCONV_TOTAL);
    if (!board_offscreen_open(mode)) {
        return tool_error("out of memory");
    }
    log_file = stderr;
    setup_boards();
    load_brick_icons();
    char strip[64];
    snprintf(strip, sizeof(strip), "Gfx/explode_brick%d.bmp", size_class());
    explosive_brick_strip = board_load_picture_32(strip);
    load_bat_graphics();

    start_board_pack(pack);
    if (board < 1 || board > progress.pack_num_boards) {
        return tool_error("pack %d has boards 1 to %d", pack, int(progress.pack_num_boards));
    }
    progress.board_number = board;
    // The bat at rest, as every board starts: wider on FRIENDLY.
    reset_bat();
    load_board(play.grid, progress.pack_number, progress.board_number);
    render_board(play.grid, progress.board_number);
    save_under_bat(play.bat);
    draw_bat(play.bat);

    BITMAP *out = create_bitmap_ex(32, screen_w, screen_h);
    if (!out) {
        return tool_error("out of memory");
    }
    clear_to_color(out, 0);
    blit(screen_image, out, 0, 0, 0, 0, screen_w, playing_h);
    draw_empty_status_bars(out);
    const bool saved = tool_save_picture(out_abs, out, nullptr);
    destroy_bitmap(out);
    set_config_data("", 0);
    log_file = nullptr;
    if (!saved) {
        return 1;
    }
    if (print_grid) {
        for (int r = 0; r < NUM_BRICKS_Y; r++) {
            for (int c = 0; c < NUM_BRICKS_X; c++) {
                printf("%4d", int(brick_cell(c, r).type));
            }
            printf("\n");
        }
    }
    printf("%s: pack %d board %d at %d x %d, %d bricks to clear\n", out_abs.c_str(), pack, board,
           int(screen_w), int(screen_h), int(play.grid.bricks_left));
    return 0;
}

int board_command(int argc, char **argv) {
    if (argc >= 1 && !strcmp(argv[0], "render")) {
        return board_render(argc, argv);
    }
    fputs(USAGE, stderr);
    return 2;
}
