// The save file of a pack, the save-point page and its rows.
#include "frontend/save_points.h"

#include <allegro.h>
#include <cstdio>

#include "frame/display.h"
#include "play/progress.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "frame/scrambler.h"
#include "frontend/fonts.h"
#include "frontend/pack_files.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

// Keeps a player's progress in a pack as one count in a scrambled file, and draws the page that
// offers it as starting boards. After the seed the file holds a check byte, pack, difficulty,
// filler, count, filler and the check byte again; encoding and decoding must walk it in this order
// with equal numbers of draws. read_save_points puts the count in saved_points, from which
// show_save_page makes its rows.
int32_t saved_points = 0;
int32_t skip_save_screen = 0;

static const int HEADING_COLOUR = 0x7FFFFF;

static void log_invalid() {
    log_line("Invalid Save file.");
}

// A filler run: per byte one draw for the ending test, then the byte's two; its content is
// never checked, but reader and writer take the same number of draws and stay in step.
static void write_filler(std::vector<uint8_t> *out) {
    for (int c = 0;; c++) {
        // The limit is drawn afresh on each pass, so a run ends after 200 to 399 bytes: at c = 200
        // only a remainder of 0 stops it, at c = 399 every remainder does.
        if (game_rand() % 200 + 200 <= c) {
            return;
        }
        const int v = game_rand();
        scrambled_write(out, (v + v / 255) % 256);
    }
}

static void skip_filler(ScrambledReader *r) {
    for (int c = 0; !r->overrun; c++) {
        if (game_rand() % 200 + 200 <= c) {
            return;
        }
        // This read uses the draw that the writer spent on the content, so the result means
        // nothing; the extra draw below brings the pass to the writer's three.
        scrambled_read(r);
        game_rand();
    }
}

int save_points_decode(const uint8_t *data, size_t size, int pack, int difficulty, int *count) {
    *count = 0;
    ScrambledReader r;
    scrambled_read_start(&r, data, size);
    const int check = scrambled_read(&r);
    const int pack_byte = scrambled_read(&r);
    if (r.overrun || check != ESF_CHECK_VALUE || pack_byte != pack) {
        log_invalid();
        return 0;
    }
    int sound = 1;
    if (scrambled_read(&r) != difficulty) {
        log_invalid();
        sound = 0;
    }
    skip_filler(&r);
    const int stored = scrambled_read(&r);
    skip_filler(&r);
    // A file cut short is refused even where its last byte happens to decode to the check.
    if (scrambled_read(&r) != ESF_CHECK_VALUE || r.overrun) {
        log_invalid();
        return 0;
    }
    *count = stored;
    return sound;
}

void save_points_encode(int pack, int difficulty, int count, std::vector<uint8_t> *out) {
    out->clear();
    scrambled_write_start(out);
    scrambled_write(out, ESF_CHECK_VALUE);
    scrambled_write(out, pack);
    scrambled_write(out, difficulty);
    write_filler(out);
    scrambled_write(out, count & 0xFF);
    write_filler(out);
    scrambled_write(out, ESF_CHECK_VALUE);
}

int read_save_points(int pack) {
    // Both are set before anything can fail, so a pack without a file starts with no save points.
    saved_points = 0;
    skip_save_screen = 1;
    char path[1100];
    const int difficulty = option_value(OPT_DIFFICULTY);
    if (!pack_file_name("save", pack, difficulty, path, sizeof(path))) {
        return 0;
    }
    std::vector<uint8_t> bytes;
    if (!pack_file_read(path, &bytes)) {
        return 0;
    }
    int count = 0;
    // The result can be ignored, since a refused file leaves count at 0.
    save_points_decode(bytes.data(), bytes.size(), pack, difficulty, &count);
    saved_points = count;
    return saved_points;
}

void write_save_point() {
    char path[1100];
    const int difficulty = option_value(OPT_DIFFICULTY);
    if (!pack_file_name("save", progress.pack_number, difficulty, path, sizeof(path))) {
        return;
    }
    std::vector<uint8_t> bytes;
    // The division rounds down: board 14 stores 2, and row 2 starts at board 10.
    save_points_encode(progress.pack_number, difficulty, progress.board_number / 5, &bytes);
    write_file_whole(path, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------------------------
// The save-point page

void draw_save_row(int row, int highlighted, int to_screen) {
    if (row < 0 || row >= SAVE_ROWS_MAX) {
        return;
    }
    const int y = layout_l(29) + row * layout_l(2.5);
    const int x = layout_k(16);
    const int top = y - layout_l(0.5) + 2;
    const int w = layout_k(52);
    const int h = layout_l(3) - 2;
    hide_cursor();
    if (highlighted) {
        brighten_rect(screen_image, x, top, layout_k(65), y + layout_l(2.5) - 1, 32);
    } else {
        // Restoring the strip takes off an earlier highlight along with the old text.
        blit(background_bitmap, screen_image, x, top, x, top, w, h);
    }
    char text[32];
    snprintf(text, sizeof(text), "START AT BOARD %02d", row == 0 ? 1 : 5 * row);
    draw_text_centred(screen_image, text, 0, y + 1, 0, 255, 0xFFFFFF);
    if (to_screen) {
        menu_copy_to_screen(x, top, w, h);
    }
    show_cursor();
}

void show_save_page() {
    hide_cursor();
    copy_columns(background_bitmap, screen_image);
    draw_text(screen_image, "Save Points", layout_k(27), layout_l(20), 2, 255, HEADING_COLOUR);
    // A count of 3 gives rows 0 to 3; a count of 14 is cut to row 9, the last the page has.
    const int last = saved_points < SAVE_ROWS_MAX - 1 ? saved_points : SAVE_ROWS_MAX - 1;
    for (int r = 0; r <= last; r++) {
        draw_save_row(r, 0, 0);
    }
    // Each draw_save_row ends by showing the pointer, so it has to be hidden again for the reveal.
    hide_cursor();
    reveal_left();
    show_cursor();
}
