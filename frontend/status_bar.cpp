// The status bars: composed in small pictures and copied to the screen region by region, outside
// the dirty tiles; the board reveal wipe; the bonus messages and their points.
#include "frontend/status_bar.h"

#include <allegro.h>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "boards/board.h"
#include "boards/grid.h"
#include "boards/hooks.h"
#include "frame/display.h"
#include "frame/fixed.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/resources.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "play/play.h"
#include "saf/saf.h"

// Keeps a top and a bottom bar as pictures in memory and copies changed regions of them to the
// screen. status_clean is the empty bar, status_work the top bar and status_shown the bottom one;
// a redraw restores its region from status_clean, draws on it, and copies it out through
// bar_to_screen. status_create must come first, as it makes the pictures and installs the hooks.
// board_reveal then sets up the bars for a board with status_live at 0, which keeps score changes
// in memory until status_play_begins or a bonus message sets it to 1.
BITMAP *status_clean = nullptr;
BITMAP *status_work = nullptr;
BITMAP *status_shown = nullptr;
CKeyList *status_keys = nullptr;
int32_t status_bar_right = 0;
int32_t bat_icon_current[NUM_BAT_ICONS] = {};
int32_t bat_icon_target[NUM_BAT_ICONS] = {};
BITMAP *status_target = nullptr;
void (*status_copy_hook)(int x, int y, int w, int h) = nullptr;

// The value of extra_bonus_timer when the letters were last drawn.
static int32_t letters_drawn_timer = 0;
// The intensity each spare-bat icon was last drawn with into the top bar (0 none).
static int32_t bat_icon_drawn[NUM_BAT_ICONS] = {};

static constexpr int WHITE = 0xFFFFFF;
static constexpr int BONUS_POPUP_TICKS = 500;
static constexpr int32_t SCORE_CAP = 999999999;
// The reveal wipe runs on the stopwatch at this rate, at most this many steps a pass.
static constexpr int WIPE_RATE = 240;
static constexpr int WIPE_STEPS_CAP = 8;

// Icon cell (letters, crystals, score field) and message cell.
static int icon_cell() {
    return playing_h / 30;
}
static int message_cell() {
    return screen_w / 40;
}
static int bottom_bar_row() {
    return playing_h - playfield_top;
}

// Copies a rectangle of a bar picture to the screen, the bar's row 0 at screen row `top`. The
// bars sit outside the clipping that play keeps on the screen, so it is lifted for the copy.
static void bar_to_screen(BITMAP *bar, int x, int y, int w, int h, int top) {
    if (!bar) {
        return;
    }
    // The region is cut to the bar by hand: x = -4 with w = 20 becomes x = 0 with w = 16. A
    // negative y is not handled; the callers here all pass 0.
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (x + w > bar->w) {
        w = bar->w - x;
    }
    if (y + h > bar->h) {
        h = bar->h - y;
    }
    if (w <= 0 || h <= 0) {
        return;
    }
    // The hook gets screen coordinates after the cut, and is called even when there is no bitmap
    // to draw on.
    if (status_copy_hook) {
        status_copy_hook(x, top + y, w, h);
    }
    BITMAP *dest = status_target ? status_target : screen;
    if (!dest) {
        return;
    }
    int cl, ct, cr, cb;
    get_clip_rect(dest, &cl, &ct, &cr, &cb);
    set_clip_rect(dest, 0, 0, dest->w - 1, dest->h - 1);
    display_blit(bar, dest, x, y, x, top + y, w, h);
    set_clip_rect(dest, cl, ct, cr, cb);
}

static void top_to_screen(int x, int w) {
    bar_to_screen(status_work, x, 0, w, playfield_top + 1, 0);
}

static void bottom_to_screen(int x, int w, int h) {
    bar_to_screen(status_shown, x, 0, w, h, bottom_bar_row());
}

// Copies a rectangle of the empty bar into a composed bar.
static void restore_rect(BITMAP *bar, int x, int y, int w, int h) {
    if (status_clean && bar) {
        blit(status_clean, bar, x, y, x, y, w, h);
    }
}

static int bars_ready() {
    return status_clean && status_work && status_shown;
}

static void draw_item_picture(BITMAP *bar, int type, int x, int y, int size) {
    // A type out of range or without a picture draws nothing, so callers can compute the type as a
    // base plus an index.
    if (type < 0 || type >= NUM_ITEM_TYPES || !item_table[type].picture || size <= 0) {
        return;
    }
    BITMAP *p = item_table[type].picture;
    stretch_blit(p, bar, 0, 0, p->w, p->h, x, y, size, size);
}

void status_install_hooks() {
    BoardStatusHooks &h = board_status_hooks;
    h.status_reset = status_reset;
    h.board_reveal = board_reveal;
    h.show_board_label = show_board_label;
    h.show_score = show_score;
    h.draw_bat_icons = draw_bat_icons;
    h.show_next_board = show_next_board;
    h.star_bonus = star_bonus;
    h.combo_bonus = combo_bonus;
    h.crystal_bonus = crystal_bonus;
    h.show_letters = show_letters;
    h.show_crystal_slots = show_crystal_slots;
    h.status_play_begins = status_play_begins;
    h.set_bat_icon_target = set_bat_icon_target;
}

int status_create() {
    // This must be set before the pictures are made, since their height depends on it: a width of
    // 1280 gives 32, and pictures of 1281 by 33.
    playfield_top = screen_w / 40;
    status_bar_right = screen_w - 1;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    // Only the colour keys are wanted from this file, so the load counts as good only when they
    // arrived, and the area map is destroyed at once. A failure does not stop the setup:
    // status_reset then fills the bar with black, and the function returns 0.
    const int ok = load_safi("gfx/status.safi", 0, 0) && last_ckeys;
    if (!ok) {
        log_line("cannot read file: %s", "gfx/status.safi");
    }
    if (last_area_map) {
        rm_destroy(last_area_map);
    }
    if (status_keys) {
        free_ckeys(status_keys);
    }
    // status_keys now owns the keys until the next call frees them; last_ckeys is cleared so that
    // they keep a single owner.
    status_keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;

    BITMAP **pictures[3] = {&status_clean, &status_work, &status_shown};
    for (BITMAP **p : pictures) {
        if (*p) {
            rm_destroy(*p);
        }
        *p = rm_create_bitmap_ex(32, screen_w + 1, playfield_top + 1);
    }
    // The display code is given the pictures themselves, not copies, so these must be set again
    // whenever the pictures are remade; the old ones were destroyed above.
    display_status_picture = status_shown;
    display_status_height = status_shown ? status_shown->h : 0;
    display_status_top_picture = status_work;
    status_install_hooks();
    status_reset();
    return ok ? 1 : 0;
}

void status_reset() {
    if (!bars_ready()) {
        return;
    }
    // The gradient call takes no bounds as arguments, so the shared rectangle is set first. Its
    // corners are inclusive, hence screen_w - 1.
    saf_rect.x1 = 0;
    saf_rect.y1 = 0;
    saf_rect.x2 = status_bar_right;
    saf_rect.y2 = playfield_top;
    if (status_keys) {
        gradient_rect(status_clean, status_keys, 1, 0, 0);
    } else {
        clear_to_color(status_clean, 0);
    }
    blit(status_clean, status_work, 0, 0, 0, 0, status_clean->w, status_clean->h);
    blit(status_clean, status_shown, 0, 0, 0, 0, status_clean->w, status_clean->h);
    // The top bar has just been emptied. A value left over here would make draw_bat_icons take an
    // icon at its target for already drawn and skip it.
    for (int32_t &drawn : bat_icon_drawn) {
        drawn = 0;
    }
}

void new_game_status() {
    playfield_top = screen_w / 40;
    status_bar_right = screen_w - 1;
    status_live = 0;
    letters_drawn_timer = 0;
}

// The board's NAME from the pack configuration, "" when missing.
static const char *board_name() {
    char section[32];
    snprintf(section, sizeof(section), "BOARD_%02d", int(progress.board_number));
    const char *name = get_config_string(section, "NAME", "");
    return name ? name : "";
}

// The playfield appears from the top down, a strip of empty bar trailing below the edge.
static void reveal_wipe() {
    BITMAP *dest = status_target ? status_target : screen;
    if (!dest || !screen_image || !status_clean) {
        return;
    }
    int cl, ct, cr, cb;
    get_clip_rect(dest, &cl, &ct, &cr, &cb);
    set_clip_rect(dest, 0, playfield_top, dest->w - 1, playing_h - 1);
    int32_t edge = int_to_fix(playfield_top + 1);
    int32_t speed = int_to_fix(2);
    // The gain grows with the screen width, 1280 giving 1280 * 2815 / 1024 = 3518 in raw
    // fixed-point units, so the edge starts at two pixels a step and speeds up. The product is
    // taken in 64 bits to keep it from overflowing.
    const int32_t speed_gain = int32_t(int64_t(screen_w) * 2815 / 1024);
    int shown = fix_to_int(edge);
    timer_reset();
    while (shown <= playing_h) {
        // Without a stopwatch (no counter on this machine) the wipe runs a step per pass.
        timer_wait(WIPE_RATE, 1);
        int steps = timer_freq > 0 ? timer_ticks(WIPE_RATE) : 1;
        if (steps <= 0) {
            // The stopwatch is not reset on this path, so the time already passed still counts
            // towards the next step.
            continue;
        }
        timer_reset();
        // After a stall of 20 ticks the edge moves 8 steps and the other 12 are lost, as the
        // stopwatch has been reset; the wipe runs late instead of jumping.
        if (steps > WIPE_STEPS_CAP) {
            steps = WIPE_STEPS_CAP;
        }
        for (int i = 0; i < steps; i++) {
            edge += speed;
            speed += speed_gain;
            feed_music();
        }
        const int now = fix_to_int(edge);
        if (now == shown) {
            continue;
        }
        // The strip goes down at the old edge first, then the playfield covers it as far as the
        // new edge, and what is left of the strip trails below. In the other order the strip would
        // hide the rows just revealed.
        display_blit(status_clean, dest, 0, 0, 0, shown, screen_w, playfield_top);
        const int bottom = now < playing_h ? now : playing_h;
        display_blit(screen_image, dest, 0, playfield_top, 0, playfield_top, screen_w,
                     bottom - playfield_top);
        feed_music();
        shown = now;
    }
    set_clip_rect(dest, cl, ct, cr, cb);
}

void board_reveal() {
    status_live = 0;
    char music[16];
    snprintf(music, sizeof(music), "%d", int(board_music));
    start_music(music);

    if (bars_ready()) {
        blit(status_clean, status_work, 0, 0, 0, 0, status_clean->w, status_clean->h);
        const char *name = board_name();
        const int n = int(strlen(name));
        const int c = icon_cell();
        // The name is taken to be n cells and n pixels wide: ten letters in cells of 32 on a width
        // of 1280 start at 640 - 160 - 5 = 475.
        draw_text(status_work, name, screen_w / 2 - (n * c) / 2 - n / 2, 0, 0, 255, WHITE);
        top_to_screen(0, status_work->w);
        if (screen_image) {
            blit(status_work, screen_image, 0, 0, 0, 0, status_work->w, status_work->h);
        }
    }

    reveal_wipe();

    if (bars_ready()) {
        // The name stays on the screen for now: only the picture is emptied here, and
        // status_play_begins copies it out with whatever has been drawn on it by then.
        blit(status_clean, status_work, 0, 0, 0, 0, status_clean->w, status_clean->h);
        letters_drawn_timer = 0;
        show_letters();
        show_crystal_slots();
        bottom_to_screen(0, status_shown->w, status_shown->h);
    }
    for (int i = 0; i < NUM_BAT_ICONS; i++) {
        // With two spare bats, icons 0 and 1 get the target 255 and the rest 0. All start dark, to
        // be faded in by step_bat_icons.
        bat_icon_target[i] = i < progress.spare_bats ? 255 : 0;
        bat_icon_current[i] = 0;
        bat_icon_drawn[i] = 0;
    }
    status_live = 0;
}

char status_line[STATUS_LINE_SIZE] = "";

void show_board_label() {
    if (!status_work) {
        return;
    }
    draw_text(status_work, "BOARD", playfield_left + 1, 0, 0, 255, 0xFFCF00);
    char text[32];
    // The number starts at the same x as the word; its six leading spaces carry it past "BOARD",
    // so each part can have its own colour.
    snprintf(text, sizeof(text), "      %02d", int(progress.board_number));
    draw_text(status_work, text, playfield_left + 1, 0, 0, 255, 0xFFFF00);
    // Between the score and the spare bats, ending at three quarters of the width.
    if (status_line[0]) {
        draw_text(status_work, status_line, -(screen_w * 3 / 4), 0, 0, 255, 0xFFCF00);
    }
}

void show_score() {
    if (progress.board_complete == 1) {
        return;
    }
    // The unsigned comparison also catches a score that has gone negative: -1 reads as 4294967295
    // and is capped. Capping comes before the test for pictures, so it works without them, and it
    // keeps the number within the nine digits of the field.
    if (uint32_t(progress.score) > uint32_t(SCORE_CAP)) {
        progress.score = SCORE_CAP;
    }
    if (!bars_ready()) {
        return;
    }
    const int c = icon_cell();
    const int x = screen_w / 2 - 5 * c - 4;
    const int w = 10 * c;
    // The old digits have to be taken off first, or the new ones would be drawn over them.
    restore_rect(status_work, x, 0, w, status_work->h);
    char text[16];
    snprintf(text, sizeof(text), "%09d", int(progress.score));
    draw_text(status_work, text, x, 0, 0, 255, WHITE);
    if (status_live == 1) {
        top_to_screen(x, w);
    }
}

void step_bat_icons() {
    for (int i = 0; i < NUM_BAT_ICONS; i++) {
        // Four single steps, each tested, so an icon never overshoots: from 254 to 255 the first
        // step moves and the other three do nothing. A full fade from 0 to 255 takes 64 calls.
        for (int k = 0; k < 4; k++) {
            if (bat_icon_current[i] < bat_icon_target[i]) {
                bat_icon_current[i] += 1;
            } else if (bat_icon_current[i] > bat_icon_target[i]) {
                bat_icon_current[i] -= 1;
            }
        }
    }
}

void draw_bat_icons() {
    BITMAP *icon = bat_shapes[0].icon;
    if (!icon || !bars_ready()) {
        return;
    }
    int x = playfield_right - icon->w - 1;
    const int y = playfield_top / 2 - icon->h / 2;
    // Icons are placed from the right edge leftwards; one 64 pixels wide gives a step of 60 * 1.2
    // = 72.
    const int advance = int(std::lround((icon->w - 4) * 1.2));
    for (int i = 0; i < NUM_BAT_ICONS; i++) {
        const int32_t now = bat_icon_current[i];
        // An icon is redrawn while it fades, and once more when it has reached its target
        // between two frames (several ticks run before a frame on a slow machine), so that
        // the bar always ends up showing it as it is; one that has faded out is taken off.
        if (now == 0) {
            if (bat_icon_drawn[i] != 0) {
                restore_rect(status_work, x, 0, icon->w, status_work->h);
                bar_to_screen(status_work, x, 0, icon->w, playfield_top, 0);
                bat_icon_drawn[i] = 0;
            }
            // A dark icon takes up no place, as x is not moved, and a lit icon after it would be
            // drawn here. board_reveal lights them from index 0 up, so there the dark ones come
            // last.
            continue;
        }
        if (now != bat_icon_target[i] || now != bat_icon_drawn[i]) {
            // The icon is blended in at its current intensity, so it needs the empty bar beneath
            // it; blending over the previous step would mix the two.
            restore_rect(status_work, x, 0, icon->w, status_work->h);
            trans_masked_blit(icon, status_work, 0, 0, x, y, icon->w, icon->h, now);
            bar_to_screen(status_work, x, 0, icon->w, playfield_top, 0);
            bat_icon_drawn[i] = now;
        }
        x -= advance;
    }
}

void set_bat_icon_target(int icon, int target) {
    if (icon >= 0 && icon < NUM_BAT_ICONS) {
        bat_icon_target[icon] = target;
    }
}

void status_play_begins() {
    for (int i = 0; i < NUM_BAT_ICONS; i++) {
        if (bat_icon_target[i] == 255) {
            // This cuts the fade-in short: 254 is nearly full yet still differs from the target,
            // so draw_bat_icons draws the icon, and the next step_bat_icons brings it to 255.
            bat_icon_current[i] = 254;
        }
    }
    // What was drawn on the top bar while status_live was 0 reaches the screen here in one copy.
    // Later calls find 1 and skip it.
    if (status_live == 0) {
        if (status_work) {
            top_to_screen(0, status_work->w);
        }
        status_live = 1;
    }
}

void show_next_board() {
    if (bars_ready()) {
        blit(status_clean, status_work, 0, 0, 0, 0, status_clean->w, status_clean->h);
        char text[48];
        // A board number of -1 stands for a finished pack.
        if (progress.board_number == -1) {
            snprintf(text, sizeof(text), "COMPLETED BOARD PACK!");
        } else {
            snprintf(text, sizeof(text), "LOADING BOARD %02d", int(progress.board_number));
        }
        draw_text_centred(status_work, text, 0, 0, 0, 255, WHITE);
        top_to_screen(0, status_work->w);
    }
    status_live = 1;
}

void show_letters() {
    if (progress.board_complete == 1) {
        return;
    }
    const int32_t t = play.extra_bonus_timer;
    // With the timer running, a redraw is due only when it enters another block of 50 ticks: 149
    // and 120 both divide to 2, so the second is skipped. At 0 or below the letters are drawn on
    // every call.
    if (t > 0 && t / 50 == letters_drawn_timer / 50) {
        return;
    }
    letters_drawn_timer = t;
    // While the bonus runs, every 50 ticks all five light up, then only the collected ones.
    const int phase = t <= 0 ? -1 : (t / 50) % 2;
    if (!status_shown) {
        return;
    }
    const int c = icon_cell();
    for (int i = 0; i < NUM_EXTRA_LETTERS; i++) {
        const int x = playfield_left + i * c;
        // The empty slot goes down before any letter. At t = 60 the phase is 1 and every letter is
        // lit; at t = 120 it is 0 and slots are laid under all, with only the collected letters on
        // top; at -1 a collected letter is drawn without a slot.
        if (!progress.extra_letters[i] || phase == 0) {
            draw_item_picture(status_shown, ITEM_EMPTY_SLOT, x, 0, c);
        }
        if (progress.extra_letters[i] || phase == 1) {
            draw_item_picture(status_shown, ITEM_LETTER_E + i, x, 0, c);
        }
    }
    if (status_live == 1 || phase != -1) {
        bottom_to_screen(playfield_left, NUM_EXTRA_LETTERS * c, c);
    }
}

void show_crystal_slots() {
    if (!status_shown) {
        return;
    }
    const int c = icon_cell();
    for (int i = 0; i < NUM_CRYSTAL_SLOTS; i++) {
        // Slots are two cells apart, leaving a cell's gap: with c = 32, slot 0 starts 159 pixels
        // left of playfield_right and slot 1 starts 64 further right.
        const int x = playfield_right - 5 * c + 1 + 2 * c * i;
        const int colour = progress.crystal_slots[i];
        draw_item_picture(status_shown, colour < 0 ? ITEM_EMPTY_SLOT : ITEM_CRYSTAL_0 + colour, x, 0, c);
        bottom_to_screen(x, c, c);
    }
}

static int message_left() {
    // At 1280 by 960 both kinds of cell are 32 pixels, so messages start half a cell after the
    // five letters.
    return int(std::lround(5.5 * message_cell() + playfield_left));
}

void clear_message() {
    const int m = message_cell();
    const int x = message_left();
    restore_rect(status_shown, x, 0, 27 * m, m);
    bottom_to_screen(x, 27 * m, m);
}

// Clears the message area and draws a message centred in the bottom bar; returns its left x.
static int show_message(const char *text) {
    clear_message();
    int x = 0;
    if (status_shown) {
        x = draw_text_centred(status_shown, text, 0, 0, 0, 255, WHITE);
    }
    return x;
}

// Puts the message area on the screen and pays the message's points.
static void pay(int x, int points) {
    const int m = message_cell();
    // The x passed in is the left end of the message, and any part of the 27 cells beyond the bar
    // is cut off by bar_to_screen.
    bottom_to_screen(x, 27 * m, m);
    progress.score += points;
    // This has to be 1 before show_score, or the new score would only be drawn in memory.
    status_live = 1;
    show_score();
}

void crystal_bonus(int kind, int slot) {
    // An empty slot holds a negative colour, which would give negative points and a picture index
    // below the first crystal.
    if (slot < 0 || slot >= NUM_CRYSTAL_SLOTS || progress.crystal_slots[slot] < 0) {
        return;
    }
    const int colour = progress.crystal_slots[slot];
    const int triple = kind == 1;
    // Colour 2 pays 2000 * 2 + 1000 = 5000 for a pair and 4000 * 2 + 2000 = 10000 for a triple.
    const int points = triple ? 4000 * colour + 2000 : 2000 * colour + 1000;
    char text[48];
    // The leading spaces keep room for the crystals drawn below, two for each: six for a triple,
    // four for a pair.
    snprintf(text, sizeof(text), triple ? "      = %d POINTS" : "    = %d POINTS", points);
    const int x = show_message(text);
    const int m = message_cell();
    if (status_shown) {
        for (int i = 0; i < (triple ? 3 : 2); i++) {
            draw_item_picture(status_shown, ITEM_CRYSTAL_0 + colour, x + 2 * m * i, 0, m);
        }
    }
    play.crystal_bonus_timer = BONUS_POPUP_TICKS;
    pay(x, points);
}

void star_bonus(int star_type) {
    // Any type but BRICK_GOLD_ON is counted and paid as silver: three stars bring 2250 in gold or
    // 1500 in silver. The stars must still be on the board at this point to be counted.
    const int gold = star_type == BRICK_GOLD_ON;
    const int n = count_cells_of_type(gold ? BRICK_GOLD_ON : BRICK_SILVER_ON);
    const int points = n * (gold ? 750 : 500);
    char text[48];
    snprintf(text, sizeof(text), "  X %d = %d POINTS", n, points);
    const int x = show_message(text);
    if (status_shown) {
        // The star is drawn separately into the space left at the start of the text, to have its
        // own colour, and before pay copies the bar to the screen.
        draw_text(status_shown, "*", x, 0, 0, 255, gold ? 0xFFFF00 : 0xDEDEDE);
    }
    pay(x, points);
}

void combo_bonus(int hits) {
    // Twelve hits pay 2400 points.
    const int points = 200 * hits;
    char text[48];
    snprintf(text, sizeof(text), "%d HITS = %d POINTS", hits, points);
    const int x = show_message(text);
    pay(x, points);
}
