// Board set-up, board loading and the board render pipeline.
#include "boards/board.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "boards/brick_draw.h"
#include "boards/grid.h"
#include "boards/hooks.h"
#include "boards/brick_grid.h"
#include "frame/dirty.h"
#include "frame/display.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/timer.h"
#include "saf/saf.h"

// Turns a board of a pack into a grid of bricks and into the finished playfield images. load_board
// reads the board's entry, keeps its area map and colour keys in the globals here and fills the
// grid; render_board then draws from those globals, so it must follow load_board for the same
// board. The border keys come from setup_boards, which has to run before either. Rendering
// composes background and board in one working picture, copies it out at two stages, and adds
// bricks and status items last.
BITMAP *board_map = nullptr;
CKeyList *board_keys = nullptr;
CKeyList *border_keys = nullptr;
int32_t board_music = -1;
BoardStatusHooks board_status_hooks = {};

// saf_rect is shared state that gradient_rect fills, so it must be set before each fill. Both
// corners are inclusive.
static void set_rect(int x1, int y1, int x2, int y2) {
    saf_rect.x1 = x1;
    saf_rect.y1 = y1;
    saf_rect.x2 = x2;
    saf_rect.y2 = y2;
}

// The step timings of the verbose log are in milliseconds.
static constexpr int TIMING_RATE = 1000;

// These are pixels of the working picture, which is 1280 wide for all screens but 640, and not of
// the screen: at 800 the 32 across shrinks to 20 when the picture is resized.
BoardOffset board_offset(int w) {
    switch (w) {
        case 640:
            return {16, 16};
        case 800:
            return {32, 33};
        default:
            return {32, 32};
    }
}

// Reads from the configuration file that Allegro has current, so the pack's file must be set
// beforehand. Board 5 is section BOARD_05; a missing number gives -1, a missing name "*", and a
// name too long for its field is cut.
BoardEntry read_board_entry(int number) {
    BoardEntry entry;
    char section[32];
    snprintf(section, sizeof(section), "BOARD_%02d", number);
    entry.num = get_config_int(section, "NUM", -1);
    entry.music = get_config_int(section, "MUSIC", -1);
    const char *name = get_config_string(section, "BACKGROUND", "*");
    snprintf(entry.background, sizeof(entry.background), "%s", name ? name : "*");
    name = get_config_string(section, "BACKGROUND2", "*");
    snprintf(entry.background2, sizeof(entry.background2), "%s", name ? name : "*");
    return entry;
}

// A pack file may come from anywhere: only a plain name inside background/ is opened.
static bool plain_file_name(const char *name) {
    // A single dot passes, so "sky.v2" is accepted, while "a..b" is refused even without a slash.
    return !strchr(name, '/') && !strchr(name, '\\') && !strstr(name, "..");
}

// The second background is used only in plain mode and when it is not "*". The path is written
// even when the result is 0, so that the caller can name it in its message.
int board_background_path(const BoardEntry &entry, int plain, char *out, int size) {
    const char *name = entry.background;
    if (plain && strcmp(entry.background2, "*") != 0) {
        name = entry.background2;
    }
    snprintf(out, size_t(size), "background/%s.safi", name);
    return plain_file_name(name) ? 1 : 0;
}

// Reads a SAF file and hands over its area map and colour keys; either is none when the file
// gave no picture (a damaged file is logged and drawn as nothing).
static void take_safi(const char *path, int key_mode, int allow_double, BITMAP **map, CKeyList **keys) {
    // Cleared first, so that a failed load cannot hand over the previous file's picture.
    last_area_map = nullptr;
    last_ckeys = nullptr;
    if (!load_safi(path, key_mode, allow_double) || !last_area_map || !last_ckeys) {
        log_line("cannot read file: %s", path);
    }
    *map = last_area_map;
    *keys = last_ckeys;
    // The caller now owns both; clearing the globals leaves one owner.
    last_area_map = nullptr;
    last_ckeys = nullptr;
}

void setup_boards() {
    log_verbose("Setting up boards.");
    log_verbose("Loading board borders.");
    BITMAP *map = nullptr;
    if (border_keys) {
        free_ckeys(border_keys);
    }
    // Only the colours of the border file are kept. If it fails to load, border_keys becomes null
    // and boards are drawn without borders.
    take_safi("gfx/left_border.safi", 0, 0, &map, &border_keys);
    if (map) {
        rm_destroy(map);
    }
    board_set_geometry(screen_w, playing_h);
    fill_brick_must_clear();
    log_verbose("Setting up boards.. Completed.");
}

void load_board(BrickGrid &grid, int pack, int board) {
    pause_music();
    clear_brick_grid(grid);
    grid.bricks_left = 0;
    const BoardEntry entry = read_board_entry(board);
    board_music = entry.music;
    char path[64];
    // The file is named by the entry's NUM and not by the board's place in the pack: board 3 with
    // NUM=12 loads 12.safi.
    snprintf(path, sizeof(path), "boardpacks/pack%d/%d.safi", pack, int(entry.num));
    if (board_map) {
        rm_destroy(board_map);
        board_map = nullptr;
    }
    if (board_keys) {
        free_ckeys(board_keys);
        board_keys = nullptr;
    }
    take_safi(path, 7, screen_w != 640 ? 1 : 0, &board_map, &board_keys);
    take_safi_bricks(grid);
    // Counted on the board as loaded; the option swaps below come later and leave bricks_left as
    // it is.
    grid.bricks_left = count_bricks(grid);
    if (option_value(OPT_LIGHTABLE_STARS) == CHOICE_OFF) {
        for (BrickCell &cell : grid.cells) {
            if (brick_is_star(cell.type)) {
                // Both types change together, so that no star remains in either field of the cell.
                cell.type = BRICK_BACK;
                cell.hit_type = BRICK_BACK;
            }
        }
    }
    if (option_value(OPT_CRYSTALS) == CHOICE_OFF) {
        for (BrickCell &cell : grid.cells) {
            if (cell.type == BRICK_DIAMOND) {
                cell.type = BRICK_MYSTERY;
                cell.hit_type = BRICK_MYSTERY;
            }
        }
    }
}

void draw_board_borders(BITMAP *picture) {
    if (!border_keys) {
        return;
    }
    const int w = screen_w;
    // With inclusive corners a border is b + 1 pixels wide: 16 at 640, 20 at 800, 26 at 1024 and
    // 32 at 1280.
    const int b = w / 40 - (w == 1024 ? 0 : 1);
    const int bottom = playing_h - 1;
    set_rect(0, playfield_top + 1, b, bottom);
    gradient_rect(picture, border_keys, 1, 0, 0);
    set_rect(w - b - 1, playfield_top + 1, w - 1, bottom);
    gradient_rect(picture, border_keys, 1, 0, 0);
}

void render_board(const BrickGrid &grid, int board) {
    forget_painted_cells();
    const int w = screen_w;
    const int hc = playing_h;
    const int allow_double = w != 640 ? 1 : 0;
    // Drawn at double size and shrunk later, except at 640, where the map is not doubled either;
    // map and picture must agree in scale.
    BITMAP *work = w == 640 ? rm_create_bitmap_ex(32, 640, 480) : rm_create_bitmap_ex(32, IMAGE_W, IMAGE_H);
    if (!work) {
        log_fatal("Cannot create Screen Image!");
    }
    clear_to_color(work, 0);
    set_rect(0, 0, work->w - 1, work->h - 1);

    const BoardEntry entry = read_board_entry(board);
    const int plain = option_value(OPT_BACKGROUNDS) == BACKGROUNDS_PLAIN ? 1 : 0;
    // The 32 extra bytes hold "background/", ".safi" and the closing zero around the longest name.
    char path[BOARD_NAME_SIZE + 32];
    if (!board_background_path(entry, plain, path, sizeof(path))) {
        // Not a plain file name: treated as a file that is not there.
        log_fatal("cannot open file: %s", path);
    }
    timer_reset();
    BITMAP *back_map = nullptr;
    CKeyList *back_keys = nullptr;
    take_safi(path, 3, allow_double, &back_map, &back_keys);
    log_verbose("Loading background: %d", timer_ticks(TIMING_RATE));

    timer_reset();
    if (back_keys) {
        // A plain background is a gradient made from the file's keys alone, so it can be drawn
        // even when the map is missing.
        if (plain) {
            set_rect(0, 0, work->w - 1, work->h - 1);
            gradient_rect(work, back_keys, 1, 0, 0);
        } else if (back_map) {
            draw_saf(back_map, work, back_keys, 0, 0, 0);
        }
    }
    log_verbose("Drawing background: %d", timer_ticks(TIMING_RATE));
    timer_reset();
    if (back_map) {
        antialias_saf(back_map, work, 0, 0);
    }
    log_verbose("Anti-aliasing background: %d", timer_ticks(TIMING_RATE));
    if (back_map) {
        rm_destroy(back_map);
    }
    if (back_keys) {
        free_ckeys(back_keys);
    }

    timer_reset();
    // Must come before the board is drawn into work: background_bitmap is to hold the background
    // alone, while the same picture goes on to receive the board.
    resize_bitmap(work, background_bitmap, w, hc);
    log_verbose("Drawing board borders");
    // Borders are measured in screen pixels, so they are drawn after resizing and separately on
    // each of the two images.
    draw_board_borders(background_bitmap);
    log_verbose("Resizing background: %d", timer_ticks(TIMING_RATE));

    const BoardOffset off = board_offset(w);
    timer_reset();
    if (board_map && board_keys) {
        draw_saf(board_map, work, board_keys, off.x, off.y, 1);
    }
    log_verbose("Drawing board: %d", timer_ticks(TIMING_RATE));
    timer_reset();
    if (board_map) {
        antialias_saf(board_map, work, off.x, off.y);
    }
    log_verbose("Anti-aliasing board: %d", timer_ticks(TIMING_RATE));

    timer_reset();
    resize_bitmap(work, screen_image, w, hc);
    draw_board_borders(screen_image);
    log_verbose("Resizing board: %d", timer_ticks(TIMING_RATE));

    // Taken before draw_brick runs, so clean_copy holds the playfield without the bricks, status
    // items or bat icons drawn below.
    blit(screen_image, clean_copy, 0, 0, 0, 0, IMAGE_W, IMAGE_H);
    rm_destroy(work);

    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            draw_brick(grid, c, r, 0);
        }
    }
    // Each hook may be null and is then skipped. The reset runs first, so that it cannot undo what
    // the later hooks show.
    const BoardStatusHooks &hooks = board_status_hooks;
    if (hooks.status_reset) {
        hooks.status_reset();
    }
    if (hooks.board_reveal) {
        hooks.board_reveal();
    }
    if (hooks.show_board_label) {
        hooks.show_board_label();
    }
    if (hooks.show_score) {
        hooks.show_score();
    }
    if (hooks.draw_bat_icons) {
        hooks.draw_bat_icons();
    }
    // Last, so that areas marked by the drawing above do not carry over into the first frame.
    clear_dirty();
}
