// The highscore table, its scrambled file, the score view and the name entry.
#include "frontend/highscores.h"

#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "audio/music.h"
#include "boards/packs.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "frame/scrambler.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/pack_files.h"
#include "frontend/title.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

// Keeps one score table in memory, loads and saves it per pack and difficulty in scrambled form,
// shows it, and takes the name for a new entry. read_highscores fills the table with defaults
// before highscores_decode overwrites them, so a missing or damaged file still leaves something to
// show. enter_highscore reads the table, finds the place of new_score, runs the typing loop, then
// inserts and writes. insert_highscore works from new_score and new_name, so both must be set
// first.
HighscoreEntry highscores[NUM_HIGHSCORES];
uint32_t new_score = 0;
char new_name[HIGHSCORE_NAME_SIZE] = {};

static const char *const DEFAULT_NAME = "PELLAVINE";
// Part of the file layout together with SCORE_DIGITS: an entry is 20 name bytes, 10 digits and one
// sum byte, 31 in all.
static const int NAME_FIELD = 20;
static const int SCORE_DIGITS = 10;
static const int HEADING_COLOUR = 0x7FFFFF;
static const int YELLOW = 0xFFFF00;
static const int WHITE = 0xFFFFFF;

static void log_invalid() {
    log_line("Invalid High Score list.");
}

static int difficulty() {
    return option_value(OPT_DIFFICULTY);
}

void highscore_defaults() {
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        // Counts down from 1000 in steps of 100, which gives the descending order
        // highscore_position relies on.
        highscores[i].score = uint32_t(1000 - 100 * i);
        snprintf(highscores[i].name, HIGHSCORE_NAME_SIZE, "%s", DEFAULT_NAME);
    }
}

// Returns 1 only when the header and every entry check out. Entries decoded before a failure stay
// in the table, so the caller fills in defaults first.
int highscores_decode(const uint8_t *data, size_t size, int pack, int difficulty) {
    ScrambledReader r;
    scrambled_read_start(&r, data, size);
    const int check = scrambled_read(&r);
    const int pack_byte = scrambled_read(&r);
    // Tested before the table is touched, so a file of another pack changes nothing.
    if (r.overrun || check != ESF_CHECK_VALUE || pack_byte != pack) {
        log_invalid();
        return 0;
    }
    int sound = 1;
    // Another difficulty makes the result 0, but the entries are still read into the table.
    if (scrambled_read(&r) != difficulty) {
        log_invalid();
        sound = 0;
    }
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        uint8_t field[NAME_FIELD];
        int sum = 0;
        for (int k = 0; k < NAME_FIELD; k++) {
            field[k] = uint8_t(scrambled_read(&r));
            // The sum covers all 20 bytes, padding included, just as the encoder adds them.
            sum += field[k];
        }
        // Digits as far as they go; ten of them can pass 32 bits and wrap as the field would.
        uint32_t value = 0;
        int digits = 1;
        for (int k = 0; k < SCORE_DIGITS; k++) {
            // Reading goes on after a non-digit to keep the stream in step with the layout: the
            // field 12x4000000 gives 12.
            const int c = scrambled_read(&r);
            digits = digits && c >= '0' && c <= '9';
            if (digits) {
                value = value * 10 + uint32_t(c - '0');
            }
        }
        const int sum_byte = scrambled_read(&r);
        // A file cut short keeps the entries that were whole.
        if (r.overrun) {
            log_invalid();
            return 0;
        }
        HighscoreEntry &e = highscores[i];
        int n = 0;
        // The name ends at its zero, at padding, or at the longest length the entry can hold.
        while (n < HIGHSCORE_NAME_MAX && field[n] != 0 && field[n] != '~') {
            e.name[n] = char(field[n]);
            n++;
        }
        e.name[n] = 0;
        e.score = value;
        // Compared after the entry is stored, so a mismatch keeps this entry and leaves the later
        // ones as they were.
        if (sum_byte != (sum & 0xFF)) {
            log_invalid();
            return 0;
        }
    }
    return sound;
}

void highscores_encode(int pack, int difficulty, std::vector<uint8_t> *out) {
    out->clear();
    out->reserve(HIGHSCORE_FILE_BYTES);
    scrambled_write_start(out);
    scrambled_write(out, ESF_CHECK_VALUE);
    scrambled_write(out, pack);
    scrambled_write(out, difficulty);
    for (const HighscoreEntry &e : highscores) {
        uint8_t field[NAME_FIELD];
        // The name AB becomes A, B, a zero and 17 tildes. HIGHSCORE_NAME_MAX has to stay below
        // NAME_FIELD for the zero to fit.
        memset(field, '~', sizeof(field));
        size_t n = strnlen(e.name, HIGHSCORE_NAME_MAX);
        memcpy(field, e.name, n);
        field[n] = 0;
        int sum = 0;
        for (uint8_t b : field) {
            scrambled_write(out, b);
            sum += b;
        }
        char digits[16];
        // Padded with zeros to the fixed width; the largest 32-bit score, 4294967295, has exactly
        // ten digits.
        snprintf(digits, sizeof(digits), "%010u", unsigned(e.score));
        for (int k = 0; k < SCORE_DIGITS; k++) {
            scrambled_write(out, digits[k]);
        }
        // Only the low byte is kept: for the name AB the sum is 65 + 66 + 17 * 126 = 2273, stored
        // as 225.
        scrambled_write(out, sum & 0xFF);
    }
}

void read_highscores(int pack) {
    highscore_defaults();
    char path[1100];
    if (!pack_file_name("scores", pack, difficulty(), path, sizeof(path))) {
        return;
    }
    std::vector<uint8_t> bytes;
    if (!pack_file_read(path, &bytes)) {
        return;
    }
    highscores_decode(bytes.data(), bytes.size(), pack, difficulty());
}

void write_highscores(int pack) {
    char path[1100];
    if (!pack_file_name("scores", pack, difficulty(), path, sizeof(path))) {
        return;
    }
    std::vector<uint8_t> bytes;
    highscores_encode(pack, difficulty(), &bytes);
    write_file_whole(path, bytes.data(), bytes.size());
}

int highscore_position() {
    int p = 0;
    // An equal score keeps its place ahead of the new one: with 1000, 900, 800 in the table, a new
    // 900 gets index 2. The result is NUM_HIGHSCORES when no row is beaten.
    while (p < NUM_HIGHSCORES && highscores[p].score >= new_score) {
        p++;
    }
    return p;
}

void insert_highscore() {
    const int p = highscore_position();
    if (p >= NUM_HIGHSCORES) {
        return;
    }
    // Runs from the bottom up so that each row is copied before it is overwritten; the last row
    // drops out.
    for (int i = NUM_HIGHSCORES - 1; i > p; i--) {
        highscores[i] = highscores[i - 1];
    }
    highscores[p].score = new_score;
    snprintf(highscores[p].name, HIGHSCORE_NAME_SIZE, "%s", new_name);
}

// Returns 1 only when the name changed, which is what makes the entry loop click and redraw. Other
// characters are ignored.
int highscore_name_key(char *name, int *length, int character) {
    const int c = character & 0xFF;
    // Backspace comes before the length test, so a full name can still be shortened.
    if (c == 8) {
        if (*length <= 0) {
            return 0;
        }
        *length -= 1;
        name[*length] = 0;
        return 1;
    }
    if (*length >= HIGHSCORE_NAME_MAX) {
        return 0;
    }
    char add = 0;
    if ((c >= '0' && c <= '9') || c == ' ' || (c >= 'A' && c <= 'Z')) {
        add = char(c);
    } else if (c >= 'a' && c <= 'z') {
        // Names are stored in capitals, as the font they are drawn in has no cells for small
        // letters.
        add = char(c - 'a' + 'A');
    }
    if (!add) {
        return 0;
    }
    name[*length] = add;
    *length += 1;
    name[*length] = 0;
    return 1;
}

// ---------------------------------------------------------------------------------------------
// The score view

void show_highscores(int pack) {
    read_highscores(pack);
    hide_cursor();
    copy_columns(background_bitmap, screen_image);
    draw_text(screen_image, "Highscores", layout_k(28), layout_l(20), 2, 255, HEADING_COLOUR);
    draw_text(screen_image, "NAME", layout_k(17), layout_l(28), 1, 127, WHITE);
    draw_text(screen_image, "SCORE", layout_k(58), layout_l(28), 1, 127, WHITE);
    // The scores end at the ceiling of 63 K.
    const int64_t k = int64_t(screen_w) * 32 / 5;
    // Works in 1/512 pixel and rounds up: at width 1366, k is 8742 and the edge is 1076, where the
    // exact value is about 1075.7.
    const int score_end = int((63 * k + 511) / 512);
    for (int i = 0; i < NUM_HIGHSCORES; i++) {
        const int y = layout_l(29) + i * layout_l(2);
        char text[16];
        snprintf(text, sizeof(text), "%7u", unsigned(highscores[i].score));
        // The negative x makes draw_text align the scores on their right edge.
        draw_text(screen_image, text, -score_end, y + 1, 0, 255, WHITE);
        draw_text(screen_image, highscores[i].name, layout_k(17), y + 1, 0, 255, WHITE);
        snprintf(text, sizeof(text), "%d", i + 1);
        draw_text(screen_image, text, -(layout_k(17) - layout_k(0.5)), y + layout_l(0.5) + 1, 1, 127, WHITE);
    }
    draw_done_button(0, 0);
    reveal_left();
    show_cursor();
}

// ---------------------------------------------------------------------------------------------
// The name entry

struct NameBox {
    int x, y, w, h;
};

static void draw_name(const NameBox &box, const char *name) {
    hide_cursor();
    // Wipes the previous text first, since a name shortened by backspace would otherwise leave its
    // last letter behind.
    blit(background_bitmap, screen_image, box.x, box.y, box.x, box.y, box.w, box.h);
    draw_text(screen_image, name, layout_k(1) + box.x, layout_l(1) + box.y, 0, 255, YELLOW);
    menu_copy_to_screen(box.x, box.y, box.w, box.h);
    show_cursor();
}

// The page: the title's background with its sun, the score and place, the empty name box.
static NameBox draw_entry_page(int place) {
    title_render_background("background/title.safi");
    if (title_sun) {
        masked_blit(title_sun, screen_image, 0, 0, 30 * layout_k(1), layout_l(1), title_sun->w, title_sun->h);
    }
    // The page's own background is what DONE and the name box are restored from.
    copy_columns(screen_image, background_bitmap);
    draw_text(screen_image, "You have a Highscore!", layout_k(14), layout_l(22), 2, 255, WHITE);
    char text[16];
    // Each line builds on the one above: in layout rows they fall at 30, 32, 36, 38 and 43, and
    // the name box starts at 47.
    const int y1 = layout_l(22) + layout_l(8);
    const int y2 = y1 + layout_l(2);
    const int y3 = y2 + layout_l(4);
    const int y4 = y3 + layout_l(2);
    const int y5 = y4 + layout_l(5);
    draw_text_centred(screen_image, "SCORE", 0, y1, 0, 255, YELLOW);
    snprintf(text, sizeof(text), "%u", unsigned(new_score));
    draw_text_centred(screen_image, text, 0, y2, 0, 255, WHITE);
    draw_text_centred(screen_image, "POSITION", 0, y3, 0, 255, YELLOW);
    snprintf(text, sizeof(text), "%d", place + 1);
    draw_text_centred(screen_image, text, 0, y4, 0, 255, WHITE);
    draw_text_centred(screen_image, "PLEASE ENTER YOUR NAME", 0, y5, 0, 255, WHITE);
    NameBox box{layout_k(27), y5 + layout_l(4), layout_k(25), layout_l(4)};
    // The far corner is passed here, while the blit below takes a width and a height.
    darken_rect(screen_image, box.x, box.y, layout_k(25) + layout_k(27), box.y + layout_l(4), 32);
    // The darkened box goes into the background too, or draw_name would restore the bright page
    // under the name.
    blit(screen_image, background_bitmap, box.x, box.y, box.x, box.y, layout_k(25), layout_l(12));
    return box;
}

void enter_highscore() {
    // The place must be measured against the table of the pack just played, not whichever table
    // was read last.
    read_highscores(progress.pack_number);
    new_score = uint32_t(progress.score);
    const int place = highscore_position();
    // A score below the whole table leaves before the music, the screen or the game state is
    // touched.
    if (place > NUM_HIGHSCORES - 1) {
        return;
    }
    // A window closed meanwhile still ends the program after the entry.
    if (progress.game_state != GAME_QUIT) {
        progress.game_state = GAME_TITLE;
    }
    pause_music();
    hide_cursor();
    menu_unclip_screen();
    const NameBox box = draw_entry_page(place);
    draw_done_button(0, 0);
    reveal_left();
    show_cursor();

    char name[HIGHSCORE_NAME_SIZE] = {};
    int length = 0;
    // Keys still queued from play would otherwise be typed into the name.
    input_clear_key_buffer();
    // Escape and Enter are latched, so a tap between two frames finishes the entry; one still
    // held from the screen before does not finish it until it is pressed again.
    InputWatch watch;
    input_watch_begin(&watch);
    int hovered = 0;
    for (;;) {
        feed_music();
        const int hover = done_hit();
        if (menu_cursor.select == 1 && hover) {
            break;
        }
        // The button is redrawn only when the pointer enters or leaves it.
        if (hover != hovered) {
            draw_done_button(hover, 1);
            hovered = hover;
        }
        if (input_watch_key(&watch, KEY_ESC)) {
            break;
        }
        // Enter is also a select key: its press is taken before the poll takes it as a click.
        const int enter = input_watch_key(&watch, KEY_ENTER);
        menu_poll();
        // The keys are asked again after the poll, so a press that arrives meanwhile ends the
        // entry in this pass.
        if (enter || input_watch_key(&watch, KEY_ESC) || input_watch_key(&watch, KEY_ENTER) ||
            progress.game_state == GAME_QUIT) {
            break;
        }
        // Empties the whole queue in each pass, so fast typing is not held to one character per
        // frame.
        while (input_key_waiting()) {
            if (highscore_name_key(name, &length, input_read_key())) {
                play_click();
                draw_name(box, name);
            }
        }
        menu_pause();
    }
    // Every way out of the loop comes here, Escape and a closed window included, so the score is
    // saved with whatever was typed, even an empty name.
    snprintf(new_name, sizeof(new_name), "%s", name);
    insert_highscore();
    write_highscores(progress.pack_number);
    // Neither the button nor the key that finished may act on the title that follows.
    while ((menu_cursor.select != 0 || input_key(KEY_ESC)) && progress.game_state != GAME_QUIT) {
        menu_poll();
        menu_pause();
    }
    hide_cursor();
    // Restarts the stopwatch so the time spent typing does not count as logic ticks due in the
    // next loop.
    timer_reset();
}
