// Start-up: keyboard layout, library, working directory, game initialisation, intro, loading.
#include "game/startup.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/sound.h"
#include "boards/bat_gfx.h"
#include "boards/board.h"
#include "boards/brick_draw.h"
#include "boards/packs.h"
#include "frame/config.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/intro.h"
#include "frontend/mode_selector.h"
#include "frontend/status_bar.h"
#include "frontend/title.h"
#include "frontend/widgets.h"
#include "game/main_cycle.h"
#include "game/replay.h"
#include "platform/platform.h"
#include "play/play.h"
#include "saf/saf.h"

namespace {
struct LayoutRow {
    uint16_t id;
    const char *code;
};
const LayoutRow keyboard_layouts[] = {
    {0x0813, "BE"}, {0x0416, "BR"}, {0x1009, "CF"}, {0x0807, "CH"}, {0x0405, "CZ"},
    {0x0407, "DE"}, {0x0406, "DK"}, {0x040A, "ES"}, {0x040B, "FI"}, {0x040C, "FR"},
    {0x0410, "IT"}, {0x0414, "NO"}, {0x0415, "PL"}, {0x0816, "PT"}, {0x0419, "RU"},
    {0x041D, "SE"}, {0x041B, "SK"}, {0x0424, "SK"}, {0x0809, "UK"}, {0x0409, "US"},
};
} // namespace

const char *keyboard_layout_code(uint16_t language_id) {
    for (const LayoutRow &row : keyboard_layouts) {
        if (row.id == language_id) {
            return row.code;
        }
    }
    return nullptr;
}

// A test's stand-in for a machine that cannot open one display size: PELLAVINE_TEST_REFUSE_SIZE
// names the SIZE (1 to 5) that never opens. Players never set it.
static int refused_size = 0;
static int opening_size = 0;

static int refuse_test_size(int, int) {
    return opening_size != refused_size;
}

static void read_test_settings() {
    const char *value = getenv("PELLAVINE_TEST_REFUSE_SIZE");
    if (value && value[0] >= '1' && value[0] <= '5' && value[1] == 0) {
        refused_size = value[0] - '0';
        display_mode_filter = refuse_test_size;
    }
}

// This run's display mode from the command line: size 0 and window -1 where it gave none.
static CommandLine run_mode;

// The display: the selector unless the player turned it off or chose the mode on the command
// line, then the chosen mode; a mode that cannot open brings the message and the selector again,
// until one opens. A mode from the command line is for this run only: config.ini keeps its own,
// and a selector set to come ONCE MORE still comes next time.
static void open_display() {
    bool from_command_line = run_mode.size != 0 || run_mode.window >= 0;
    if (!from_command_line && option_value(OPT_SCREEN_MODE_SCREEN) != SCREEN_MODE_NOT_AGAIN) {
        run_mode_selector();
    }
    const int selector_setting = option_value(OPT_SCREEN_MODE_SCREEN);
    for (;;) {
        saf_reset_state();
        int size = from_command_line && run_mode.size ? run_mode.size : cfg_screen_size;
        int window = from_command_line && run_mode.window >= 0 ? run_mode.window : cfg_window;
        opening_size = size >= 1 && size <= 5 ? size : 1;
        if (display_open(size, window)) {
            if (from_command_line) {
                set_option_value(OPT_SCREEN_MODE_SCREEN, selector_setting);
            }
            return;
        }
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
        log_line("%s", MODE_FAILED_MESSAGE);
        allegro_message("%s", MODE_FAILED_MESSAGE);
        run_mode_selector();
        from_command_line = false;
    }
}

// Where this run's files are, for a player looking for them.
static void log_folders() {
    log_line("Game data: %s", platform_data_folder());
    if (platform_player_is_data()) {
        log_line("Player's files: beside the game data");
    } else {
        log_line("Player's files: %s, %s and %s", platform_player_folder(PLAYER_CONFIG),
                 platform_player_folder(PLAYER_DATA), platform_player_folder(PLAYER_STATE));
    }
}

void load_options() {
    build_option_table();
    options_read();
    // No menu shows LOGIC RATE: the game always runs its logic at the highest rate.
    set_option_value(OPT_LOGIC_RATE, LOGIC_RATE_HIGHEST);
}

void game_init() {
    set_startup_flags();
    log_open("log.txt");
    log_banner();
    log_line("Initializing the Allegro Library.");
    log_line("%s", allegro_id);
    log_folders();
    install_keyboard();
    install_timer();
    install_joystick(JOY_TYPE_AUTODETECT);
    timer_install_interrupts();
    install_mouse();
    input_install_latches();
    read_display_settings();
    load_options();
    options_log_out_of_range();
    display_saf_flag_hook = saf_set_double_resolution;
    display_saf_buffer_hook = create_saf_buffer;
    read_test_settings();
    open_display();
    load_intro_logo();
    sound_init();
    load_sounds();
}

// Everything the game draws, loaded while the intro logo is up, in this order.
static void load_game_artwork() {
    load_explosion_graphics();
    setup_boards();
    setup_bullets();
    setup_particles();
    scan_board_packs();
    load_colour_ramps();
    load_brick_icons();
    log_line("loading ball gfx.");
    load_ball_graphics();
    new_game_progress();
    new_game_status();
    status_create();
    log_line("Loading powerup gfx.");
    load_powerup_graphics();
    log_line("loading bat gfx");
    load_bat_graphics();
    load_fonts();
    // The front end's pictures: the pointer, then the sun and the title lettering.
    load_cursor();
    load_title_gfx();
}

void run_game(const CommandLine &cl) {
    const char *layout = keyboard_layout_code(platform_language_id());
    // The game's texts are 8-bit: read every byte as one character. The library's default,
    // UTF-8, hangs its configuration reader on a file with a broken multi-byte sequence.
    set_uformat(U_ASCII);
    allegro_init();
    // After the library, whose own handlers would end the process at once on some signals.
    watch_process_end();
    run_mode = cl;
    // A recording is read where the player named it, before the working folder changes; it is
    // played at its own size, in a window unless the command line asks for full screen.
    char replay_refused[1200] = "";
    if (cl.replay && !replay_take_file(cl.replay, replay_refused, sizeof(replay_refused))) {
        fprintf(stderr, "pellavine: %s\n", replay_refused);
    }
    if (replay_waiting_mode()) {
        run_mode.size = replay_waiting_mode();
        if (run_mode.window < 0) {
            run_mode.window = 1;
        }
    }
    // The data folder becomes the working folder; when it cannot be found the game stays where
    // it is, and relative paths resolve against the current folder.
    platform_setup_folders(cl.data);
    if (layout) {
        // An override survives the configuration files that are made current later on.
        char data[64];
        int len = snprintf(data, sizeof(data), "[system]\nkeyboard = %s\n", layout);
        override_config_data(data, len);
    }
    game_init();
    if (replay_refused[0]) {
        log_line("%s", replay_refused);
    }
    show_intro_logo();
    load_game_artwork();
    timer_wait_ticks(STARTUP_PAUSE_TICKS);
    main_cycle();
}
