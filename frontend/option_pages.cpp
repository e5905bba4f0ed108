// The option pages: rows laid out from the screen height, the row hit test, and the page loop in
// which a click steps an option to its next choice.
#include "frontend/option_pages.h"

#include <allegro.h>

#include "audio/music.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/options.h"
#include "frontend/fonts.h"
#include "frontend/widgets.h"
#include "saf/saf.h"

static const int LABEL_COLOUR = 0xFFFF00;
static const int CHOICE_COLOUR = 0xFFFFFF;
static const int TITLE_COLOUR = 0xFFFFFF;
static const int HIGHLIGHT = 32;

OptionRowGeometry option_row_geometry(int h) {
    // F: 32 pixels at h 960, in 16.16.
    int64_t f = int64_t(h) * 2097152 / 960;
    OptionRowGeometry g;
    g.row_h = h * 34 / 960;
    g.margin = int32_t(f / 65536);
    g.right = int32_t(f * 39 / 65536);
    return g;
}

int option_row_y(int h, int row) {
    int r = option_row_geometry(h).row_h;
    return int(r * 12.5) + 2 * r * row;
}

int option_row_at(int sw, int h, int x, int y) {
    if (x < layout_k_at(sw, 2) || x > layout_k_at(sw, 78)) {
        return -1;
    }
    int r = option_row_geometry(h).row_h;
    for (int row = 0; row < OPTIONS_PER_PAGE; row++) {
        int top = option_row_y(h, row);
        // The bottom is y_r + 1.5 R, a half pixel where R is odd: compared in half pixels.
        if (top - r / 2 <= y && 2 * y < 2 * top + 3 * r) {
            return row;
        }
    }
    return -1;
}

int option_row_hit() {
    return option_row_at(screen_w, playing_h, input_mouse_x(), input_mouse_y());
}

static int shown_rows(int page) {
    int shown = option_pages[page].shown;
    return shown < 0 ? 0 : (shown > OPTIONS_PER_PAGE ? OPTIONS_PER_PAGE : shown);
}

static int is_shown(int page, int row) {
    return row >= 0 && row < shown_rows(page);
}

void draw_option_row(int page, int row, int to_screen, int highlighted) {
    hide_cursor();
    OptionRowGeometry g = option_row_geometry(playing_h);
    int y = option_row_y(playing_h, row);
    int top = y - g.row_h / 2;
    if (to_screen) {
        blit(background_bitmap, screen_image, 0, top, 0, top, screen_w, 2 * g.row_h);
    }
    if (highlighted) {
        brighten_rect(screen_image, g.margin, top, g.right, int(y + 1.5 * g.row_h - 1), HIGHLIGHT);
    }
    const Option &option = option_pages[page].options[row];
    draw_text(screen_image, option.label, g.margin, y, 0, 255, LABEL_COLOUR);
    if (option.count > 0) {
        // The value as the game uses it, so that one read out of range still names a choice.
        int value = option_value(OptionRef{page, row});
        draw_text(screen_image, option.choices[value], -(screen_w - g.margin), y, 0, 255, CHOICE_COLOUR);
    }
    if (to_screen) {
        menu_copy_to_screen(0, top, screen_w, 2 * g.row_h);
    }
    show_cursor();
}

void options_page_start(OptionsPageRun *run, int page) {
    run->page = page;
    run->held = menu_cursor.select != 0;
    run->previous_row = -1;
    run->previous_done = 0;
    run->first_frame = 1;
    hide_cursor();
    copy_columns(background_bitmap, screen_image);
    draw_text_centred(screen_image, option_pages[page].title, 0, layout_l(20), 0, 255, TITLE_COLOUR);
    draw_done_text();
    for (int row = 0; row < shown_rows(page); row++) {
        draw_option_row(page, row, 0, 0);
    }
    hide_cursor();
    reveal_left();
    show_cursor();
}

// The next choice, after the last the first. The step starts from the value as the game uses it,
// so that a value read out of range comes back among the choices at the first click.
static void step_option(int page, int row) {
    Option &option = option_pages[page].options[row];
    if (option.count <= 0) {
        return;
    }
    set_option_value(OptionRef{page, row}, (option_value(OptionRef{page, row}) + 1) % option.count);
}

int options_page_frame(OptionsPageRun *run) {
    int select = menu_cursor.select;
    if ((select == 1 && run->previous_done) || input_take_key(KEY_ESC)) {
        return 1;
    }
    int page = run->page;
    int row = option_row_hit();
    int hover = done_hit();
    if (row != run->previous_row) {
        if (is_shown(page, run->previous_row)) {
            draw_option_row(page, run->previous_row, 1, 0);
        }
        if (is_shown(page, row)) {
            draw_option_row(page, row, 1, 1);
        }
        feed_music();
    }
    if (!run->first_frame && hover != run->previous_done) {
        draw_done_button(hover, 1);
    }
    if (select == 0) {
        run->held = 0;
    }
    if (select == 1 && !run->held && is_shown(page, row)) {
        step_option(page, row);
        play_click();
        run->held = 1;
        draw_option_row(page, row, 1, 1);
        if (page == OPT_MUSIC_VOLUME.page && row == OPT_MUSIC_VOLUME.slot) {
            apply_music_volume();
        }
    }
    menu_poll();
    run->previous_row = row;
    run->previous_done = hover;
    run->first_frame = 0;
    return progress.game_state == GAME_QUIT;
}

void run_options_page(int page) {
    if (page < 0 || page >= OPTION_PAGES) {
        return;
    }
    OptionsPageRun run;
    options_page_start(&run, page);
    while (!options_page_frame(&run)) {
        menu_pause();
    }
    leave_menu_page();
}
