// The title screen: its artwork, the built title picture and the page loop of the main menu.
#include "frontend/title.h"

#include <allegro.h>

#include "audio/music.h"
#include "boards/packs.h"
#include "frame/config.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "frame/timer.h"
#include "frontend/fonts.h"
#include "frontend/info_pages.h"
#include "frontend/option_pages.h"
#include "frontend/highscores.h"
#include "frontend/save_points.h"
#include "frontend/widgets.h"
#include "platform/platform.h"
#include "saf/saf.h"

// Loads the sun and lettering artwork, composes the title picture and runs the menu on top of it
// as a page machine. Drawing goes into screen_image, while background_bitmap holds the clean
// picture that erases hovers and starts each new page. title_screen drives it all: build_title, a
// fresh TitleRun, then title_frame until run.leave is set, and finally title_leave, unless the
// idle watch returns early for the demo. load_title_gfx has to come first, because the sun and the
// lettering are read there without a null test.
BITMAP *title_sun = nullptr;
BITMAP *title_text = nullptr;
int32_t title_page = TITLE_MAIN;
TitleLaterPages title_later_pages = {show_highscores, read_save_points, show_save_page, draw_save_row};

// Caps the catch-up after a stall: however many ticks have passed, the sun moves at most 8 steps
// between two drawn pictures, so it glides on instead of jumping.
static const int SUN_MAX_STEPS = 8;
static const int LETTERING_MAX_STEPS = 10;
static const int LETTERING_COLOUR = 0xFFFF00;
static const int LIST_HEADING_COLOUR = 0x7FFFFF;
static const int PAGE2_HEADING_COLOUR = 0x9FFFFF;

// Takes the reader's last picture and renders it into a new 32-bit bitmap of w x h.
static BITMAP *render_last_saf(int w, int h) {
    // The picture and its keys are taken out of the reader's globals, which are cleared, so this
    // function alone has to release them. Callers that need the picture's size must read it before
    // calling.
    BITMAP *map = last_area_map;
    CKeyList *keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    BITMAP *out = rm_create_bitmap_ex(32, w, h);
    if (out) {
        clear_to_color(out, 0);
        // With the picture or its keys missing the result is still a bitmap, just a black one.
        // Callers therefore test only for a bitmap that could not be made.
        if (map && keys) {
            draw_saf(map, out, keys, 0, 0, 0);
            antialias_saf(map, out, 0, 0);
        }
    }
    if (map) {
        rm_destroy(map);
    }
    free_ckeys(keys);
    return out;
}

void load_title_gfx() {
    log_verbose("Loading title gfx..");
    // The settings live in config.ini; the pack scan made a pack's file current.
    config_make_current();
    read_title_settings();

    load_safi("gfx/title/sun.safi", 3, 1);
    // Read before render_last_saf clears last_area_map. When nothing was loaded, a black 2 x 2
    // picture stands in; its corner colour matches every pixel, so the sun simply turns out fully
    // transparent.
    int w = last_area_map ? last_area_map->w : 2;
    int h = last_area_map ? last_area_map->h : 2;
    BITMAP *drawn = render_last_saf(w, h);
    // The sun is drawn for a screen 2560 wide: at 1280 it comes out at half size. The height is
    // scaled by screen_w too, which keeps the proportions. A result of 0 is raised to 1 pixel
    // below.
    int sw = int(int64_t(w) * screen_w / 2560);
    int sh = int(int64_t(h) * screen_w / 2560);
    title_sun = rm_create_bitmap_ex(32, sw > 0 ? sw : 1, sh > 0 ? sh : 1);
    clear_to_color(title_sun, 0);
    if (drawn) {
        resize_bitmap(drawn, title_sun, title_sun->w, title_sun->h);
        rm_destroy(drawn);
    }
    // The sun's own backdrop colour, taken from its corner, becomes transparent.
    int corner = getpixel(title_sun, 0, 0);
    for (int y = 0; y < title_sun->h; y++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(title_sun->line[y]);
        for (int x = 0; x < title_sun->w; x++) {
            if (int(row[x]) == corner) {
                // Magenta is Allegro's mask colour at 32 bits, the one masked_blit skips. Only
                // exact matches with the corner are replaced, so blended pixels along the sun's
                // edge keep their colour.
                row[x] = 0xFF00FF;
            }
        }
    }

    BITMAP *lettering = rm_load_bitmap("gfx/title/title.bmp", nullptr);
    if (!lettering) {
        log_fatal("Can't load title text!");
    }
    // The lettering is drawn for a width of 1280, unlike the sun's 2560, so at 1280 it keeps its
    // own size.
    int tw = int(int64_t(lettering->w) * screen_w / 1280);
    int th = int(int64_t(lettering->h) * screen_w / 1280);
    // At least 3 pixels each way, because fade_in_lettering leaves out a border of one pixel on
    // every side and needs something left to draw.
    title_text = rm_create_bitmap_ex(32, tw > 2 ? tw : 3, th > 2 ? th : 3);
    clear_to_color(title_text, 0);
    BITMAP *source = lettering;
    // A lettering file of another colour depth is first copied to 32 bits, so that the resize
    // works between two bitmaps of the same depth.
    if (bitmap_color_depth(lettering) != 32) {
        source = create_bitmap_ex(32, lettering->w, lettering->h);
        blit(lettering, source, 0, 0, 0, 0, lettering->w, lettering->h);
    }
    resize_bitmap(source, title_text, tw, th);
    // The temporary copy is freed only if one was made. It came from create_bitmap_ex and not from
    // the resource list, hence destroy_bitmap here and rm_destroy for the loaded picture.
    if (source != lettering) {
        destroy_bitmap(source);
    }
    rm_destroy(lettering);
}

// ---------------------------------------------------------------------------------------------
// Building the title picture

static void draw_bottom_line(int credit_opacity) {
    // Only the credit line follows credit_opacity; the web address is at full strength from the
    // first step of the fade.
    int y = playing_h - layout_l(1);
    draw_text(screen_image, title_web_address, 0, y, 1, 255, 0xFFFFFF);
    draw_text(screen_image, title_credit_line, -screen_w, y, 1, credit_opacity, 0xFFFFFF);
}

static void restore(int x, int y, int w, int h) {
    // Erases by copying the same rectangle from the clean picture into the back buffer. The screen
    // keeps what it shows until the next menu_copy_to_screen.
    blit(background_bitmap, screen_image, x, y, x, y, w, h);
}

void title_render_background(const char *path) {
    // At a width of 640 the background is rendered at 640 x 480, at any other width at 1280 x 960,
    // and then resized to the screen's width and the height of the playfield.
    int full = screen_w != 640;
    load_safi(path, 3, full);
    saf_rect.x1 = 0;
    saf_rect.y1 = 0;
    saf_rect.x2 = screen_w - 1;
    saf_rect.y2 = playing_h - 1;
    BITMAP *drawn = render_last_saf(full ? 1280 : 640, full ? 960 : 480);
    if (drawn) {
        resize_bitmap(drawn, screen_image, screen_w, playing_h);
        rm_destroy(drawn);
    }
}

static void draw_background() {
    title_render_background("background/title2.safi");
    // The first argument is the source: this saves the finished background as the clean copy that
    // restore() and the later pages draw from.
    copy_columns(screen_image, background_bitmap);
}

void title_rise_sun() {
    log_verbose("Starting title screen appear animation");
    SunRise sun;
    sun_rise_start(&sun, screen_w);
    int x = layout_k(1);
    int shown_y = sun.y;
    timer_reset();
    // The sun always finishes its rise; a closed window stops the lettering that follows.
    while (sun.y > sun.final_y) {
        // Movement is counted in ticks and not in pictures, so the rise takes about the same time
        // on slow and fast machines. A pass without a new tick draws nothing.
        timer_wait(240, 1);
        int n = timer_ticks(240);
        if (n <= 0) {
            continue;
        }
        if (n > SUN_MAX_STEPS) {
            n = SUN_MAX_STEPS;
        }
        for (int i = 0; i < n; i++) {
            sun_rise_step(&sun);
            feed_music();
        }
        // Reset before the drawing, so that the time spent on drawing counts towards the next
        // pass.
        timer_reset();
        // The last step can carry the sun past its final place, so the drawn position is held at
        // final_y.
        int y = sun.y > sun.final_y ? sun.y : sun.final_y;
        masked_blit(title_sun, screen_image, 0, 0, x, y, title_sun->w, title_sun->h);
        // The copy reaches down to where the sun was, so that it leaves no trail.
        menu_copy_to_screen(x, y, title_sun->w, shown_y - y + title_sun->h);
        // Put back at once, after the copy: the next pass then draws the sun on a clean
        // background, and the rows it has left are clean when they are copied.
        restore(x, y, title_sun->w, title_sun->h);
        shown_y = y;
    }
    masked_blit(title_sun, screen_image, 0, 0, x, sun.final_y, title_sun->w, title_sun->h);
    // The sun now becomes part of the clean picture as well. Without this, the first page drawn
    // from background_bitmap would lose it.
    masked_blit(title_sun, background_bitmap, 0, 0, x, sun.final_y, title_sun->w, title_sun->h);
}

static void fade_in_lettering() {
    int x = layout_k(23);
    int y = layout_l(7);
    int w = title_text->w - 2;
    int h = title_text->h - 2;
    int strip_y = playing_h - layout_l(1);
    int level = 0;
    timer_reset();
    while (level < 255 && progress.game_state != GAME_QUIT) {
        timer_wait(240, 1);
        int n = timer_ticks(240);
        if (n <= 0) {
            continue;
        }
        if (n > LETTERING_MAX_STEPS) {
            n = LETTERING_MAX_STEPS;
        }
        for (int i = 0; i < n && progress.game_state != GAME_QUIT; i++) {
            // Steps of 2 take 128 steps to the end: 127 give 254, the next gives 256, which is
            // held at 255 below. With at most 10 steps a pass, the level rises by no more than 20
            // between two pictures.
            level += 2;
            feed_music();
        }
        timer_reset();
        if (level > 255) {
            level = 255;
        }
        tinted_blit(title_text, screen_image, 1, 1, x, y, w, h, level, LETTERING_COLOUR);
        menu_copy_to_screen(x, y, w, h);
        // The lettering is blended, so drawing the next level over the last would add the two up.
        // The area therefore goes back to the clean background after every copy, and so does the
        // bottom strip.
        restore(x, y, w, h);
        draw_bottom_line(level);
        menu_copy_to_screen(0, strip_y, screen_w, layout_l(1));
        restore(0, strip_y, screen_w, layout_l(1));
    }
    // The loop leaves the back buffer restored, so lettering and bottom line are drawn once more
    // at full strength and then saved into background_bitmap, where every menu page finds them.
    tinted_blit(title_text, screen_image, 1, 1, x, y, w, h, 255, LETTERING_COLOUR);
    draw_bottom_line(255);
    menu_copy_to_screen(0, strip_y, screen_w, layout_l(1));
    copy_columns(screen_image, background_bitmap);
}

void build_title() {
    log_verbose("Doing title screen..");
    log_verbose("Drawing title screen");
    title_page = TITLE_MAIN;
    hide_cursor();
    menu_unclip_screen();
    draw_background();
    log_verbose("Loading and playing title music.");
    if (!start_music("0")) {
        log_fatal("Can't load title music..");
    }
    // The bare background is revealed first; the sun and the lettering then animate on the visible
    // screen. The music has already started, as both animations feed it while they run.
    reveal_left();
    title_rise_sun();
    fade_in_lettering();
    input_position_mouse(int(screen_w * 0.75), int(playing_h * 0.5));
}

// ---------------------------------------------------------------------------------------------
// Pages

static void draw_pack_list(const char *heading, int heading_x) {
    draw_text(screen_image, heading, heading_x, layout_l(20), 2, 255, LIST_HEADING_COLOUR);
    draw_text(screen_image, "NAME", layout_k(17), layout_l(27), 1, 127, 0xFFFFFF);
    draw_text(screen_image, "BOARDS", layout_k(57), layout_l(27), 1, 127, 0xFFFFFF);
    int rows = pack_rows();
    for (int r = 0; r < rows; r++) {
        // The same row positions as row_y in title_layout.cpp, with the step rounded to pixels
        // before it is multiplied. If the two differ, a hovered row is redrawn beside its first
        // place.
        title_draw_pack_entry(pack_of_row(r), layout_l(29) + r * layout_l(2.5));
    }
}

void title_show_page(TitleRun *run, int page) {
    title_page = page;
    // The new page is drawn without highlights, so the old hover must be forgotten.
    // previous_select is left alone on purpose: a button still held from the press that opened
    // this page must not count as a new press.
    run->previous_button = -1;
    run->previous_row = -1;
    run->previous_done = 0;
    copy_columns(background_bitmap, screen_image);
    switch (page) {
        case TITLE_MAIN:
            for (int id = TITLE_PLAY; id <= TITLE_EXIT; id++) {
                // Drawn into the back buffer only; the reveal then brings the whole page on
                // screen. Each button ends by showing the cursor, which is why it is hidden again
                // before the reveal.
                draw_title_button(id, 0, 0);
            }
            hide_cursor();
            reveal_left();
            show_cursor();
            break;
        case TITLE_INFO_OPTIONS:
            draw_text(screen_image, "Information", layout_k(2), layout_l(22), 2, 255, PAGE2_HEADING_COLOUR);
            draw_text(screen_image, "Options", layout_k(61), layout_l(22), 2, 255, PAGE2_HEADING_COLOUR);
            for (int id = TITLE_ABOUT; id <= TITLE_DONE; id++) {
                draw_title_button(id, 0, 0);
                feed_music();
            }
            hide_cursor();
            reveal_right();
            show_cursor();
            break;
        case TITLE_CHOOSE_PLAY:
            draw_pack_list("Choose pack to play", layout_k(16));
            hide_cursor();
            reveal_left();
            show_cursor();
            break;
        case TITLE_CHOOSE_SCORES:
            draw_pack_list("Choose pack to see scores for", layout_k(2));
            hide_cursor();
            reveal_left();
            show_cursor();
            break;
        case TITLE_SAVE_POINTS:
            if (title_later_pages.show_save_page) {
                title_later_pages.show_save_page();
            }
            break;
        // TITLE_SCORES ends here and adds nothing: title_frame has the scores drawn through
        // show_highscores and sets title_page itself.
        default:
            break;
    }
}

void title_run_start(TitleRun *run) {
    run->chosen_pack = -1;
    run->start_board = 1;
    run->save_chosen = 0;
    run->leave = 0;
    run->previous_button = -1;
    run->previous_row = -1;
    run->previous_select = 0;
    run->previous_done = 0;
    run->save_points = 0;
}

static void hover_save_row(int row, int highlighted, int to_screen) {
    // hover_update always gets this function, so the test for a missing page lives here and not in
    // every caller.
    if (title_later_pages.draw_save_row) {
        title_later_pages.draw_save_row(row, highlighted, to_screen);
    }
}

static void show_loading() {
    hide_cursor();
    // Clears the strip where the pack list has its heading and writes the loading text at the same
    // place.
    restore(layout_k(16), layout_l(20), layout_k(49), layout_l(6));
    draw_text(screen_image, "Loading Board Pack", layout_k(16), layout_l(20), 2, 255, LIST_HEADING_COLOUR);
    reveal_left();
}

// The sub-pages of page 2 run inside it and come back to it.
static void back_from_sub_page(TitleRun *run) {
    // The sub-page has drawn over the picture, so page 2 is built again from the clean copy before
    // anything else happens. A quit during the sub-page then ends the title.
    title_show_page(run, TITLE_INFO_OPTIONS);
    if (progress.game_state == GAME_QUIT) {
        run->leave = 1;
    }
}

static void run_sub_page(TitleRun *run, void (*page)()) {
    page();
    back_from_sub_page(run);
}

static void run_option_sub_page(TitleRun *run, int option_page) {
    run_options_page(option_page);
    back_from_sub_page(run);
}

static void other_games() {
    fade_out_music();
    clear_to_color(screen_image, 0);
    reveal_left();
    open_url(title_web_address);
    shutdown();
}

static void press_on_info_page(TitleRun *run, int button) {
    switch (button) {
        case TITLE_ABOUT:
            run_sub_page(run, show_about);
            break;
        case TITLE_CREDITS:
            run_sub_page(run, show_credits);
            break;
        case TITLE_POWERUP_HELP:
            run_sub_page(run, show_powerup_help);
            break;
        case TITLE_SEE_HIGHSCORES:
            title_show_page(run, TITLE_CHOOSE_SCORES);
            break;
        case TITLE_OTHER_GAMES:
            other_games();
            break;
        case TITLE_GAME_OPTIONS:
            // The numbers are the option pages' own and do not follow the order of the buttons:
            // GAME OPTIONS is page 3, GRAPHICS page 0.
            run_option_sub_page(run, 3);
            break;
        case TITLE_GRAPHICS:
            run_option_sub_page(run, 0);
            break;
        case TITLE_SOUND:
            run_option_sub_page(run, 1);
            break;
        case TITLE_CONTROLS:
            run_option_sub_page(run, 2);
            break;
        case TITLE_STARTUP:
            run_option_sub_page(run, 4);
            break;
        case TITLE_DONE:
            title_show_page(run, TITLE_MAIN);
            break;
        default:
            break;
    }
}

int title_frame(TitleRun *run) {
    menu_poll();
    menu_pause();
    // The select state this frame acts on; the previous frame's is the one its own decisions
    // used. (Taking the state the end-of-frame poll left would lose every press that comes
    // between the two polls of a frame, nearly all of them.)
    int select = menu_cursor.select;
    int previous = run->previous_select;
    run->previous_select = select;
    // The page as the frame found it. title_show_page may change title_page further down, but the
    // decisions go by this copy, so one press cannot open a page and also act on it.
    int page = title_page;
    int list_page = page == TITLE_CHOOSE_PLAY || page == TITLE_CHOOSE_SCORES || page == TITLE_SAVE_POINTS;
    int row = list_page ? pack_row_hit() : -1;
    feed_music();
    int button = page == TITLE_MAIN || page == TITLE_INFO_OPTIONS ? title_button_hit() : -1;

    if (input_take_key(KEY_ESC)) {
        // Clears a pack already chosen on the way to the save-point page; title_leave takes -1 as
        // a wish to quit.
        run->chosen_pack = -1;
        run->leave = 1;
    }

    // Hover: only rows that show something take the highlight.
    if (page == TITLE_CHOOSE_PLAY || page == TITLE_CHOOSE_SCORES) {
        hover_update(&run->previous_row, row >= 0 && row < pack_rows() ? row : -1, draw_pack_row);
    } else if (page == TITLE_SAVE_POINTS) {
        // Row 0 starts from the beginning and rows 1 to 9 are save points, so with 3 save points
        // rows 0 to 3 react.
        int last = run->save_points < 9 ? run->save_points : 9;
        hover_update(&run->previous_row, row >= 0 && row <= last ? row : -1, hover_save_row);
    } else if (page == TITLE_MAIN || page == TITLE_INFO_OPTIONS) {
        hover_update(&run->previous_button, button, draw_title_button);
    }

    int clicked = 0;
    // A press counts only in the frame where select becomes 1; holding the button does not repeat
    // it.
    int press = select == 1 && previous != 1;
    if (press && !run->leave) {
        // On the two button pages a press beside the buttons is silent. On the list and score
        // pages every press clicks.
        if (button >= 0 || !(page == TITLE_MAIN || page == TITLE_INFO_OPTIONS)) {
            play_click();
            clicked = 1;
        }
        if (page == TITLE_MAIN) {
            if (button == TITLE_PLAY) {
                title_show_page(run, TITLE_CHOOSE_PLAY);
            } else if (button == TITLE_OPTIONS) {
                title_show_page(run, TITLE_INFO_OPTIONS);
            } else if (button == TITLE_EXIT) {
                run->chosen_pack = -1;
                run->leave = 1;
            }
        } else if (page == TITLE_INFO_OPTIONS) {
            press_on_info_page(run, button);
        } else if (page == TITLE_CHOOSE_PLAY) {
            int pack = pack_of_row(row);
            if (pack >= 0) {
                run->save_points =
                    title_later_pages.read_save_points ? title_later_pages.read_save_points(pack) : 0;
                run->chosen_pack = pack;
                // Without save points there is nothing to ask, and the title leaves at once.
                // Otherwise chosen_pack waits in the run until a row is pressed on the save-point
                // page.
                if (run->save_points > 0 && title_later_pages.show_save_page) {
                    title_show_page(run, TITLE_SAVE_POINTS);
                } else {
                    show_loading();
                    run->leave = 1;
                }
            }
        } else if (page == TITLE_SAVE_POINTS) {
            int last = run->save_points < 9 ? run->save_points : 9;
            if (row >= 0 && row <= last) {
                show_loading();
                // Save points lie five boards apart: row 1 starts at board 5, row 3 at board 15,
                // while row 0 starts at board 1.
                run->start_board = row == 0 ? 1 : 5 * row;
                run->save_chosen = 1;
                run->leave = 1;
            }
        }
    }

    int took_row = 0;
    // Looser than a press: any change of select from 0 to another value takes the row. When it is
    // also a press, the click has been played above, and clicked prevents a second one.
    if (page == TITLE_CHOOSE_SCORES && title_page == TITLE_CHOOSE_SCORES && !run->leave && select != 0 &&
        previous == 0) {
        int pack = row >= 0 && row < pack_rows() ? pack_of_row(row) : -1;
        if (pack >= 0) {
            took_row = 1;
            if (title_later_pages.show_highscores) {
                run->chosen_pack = pack;
                title_later_pages.show_highscores(pack);
                title_page = TITLE_SCORES;
                run->previous_done = 0;
            }
            if (!clicked) {
                play_click();
                clicked = 1;
            }
        }
    }

    if (page == TITLE_SCORES && !took_row && !run->leave) {
        int hover = done_hit();
        if (press && hover) {
            title_show_page(run, TITLE_MAIN);
            if (!clicked) {
                play_click();
            }
        } else if (hover != run->previous_done) {
            draw_done_button(hover, 1);
            run->previous_done = hover;
        }
    }

    menu_poll();
    if (progress.game_state == GAME_QUIT) {
        run->leave = 1;
    }
    return run->leave;
}

void title_leave(TitleRun *run) {
    fade_out_music();
    // A quit wins over a chosen pack. It returns before start_board_pack, so no pack is made
    // current on the way out.
    if (run->chosen_pack < 0 || progress.game_state == GAME_QUIT) {
        progress.quit_requested = 1;
        return;
    }
    hide_cursor();
    start_board_pack(run->chosen_pack);
    if (run->save_chosen) {
        // Set after start_board_pack, so that the chosen save point has the last word on the board
        // number.
        progress.board_number = run->start_board;
    }
}

int32_t title_demo_after_seconds = 0;
int32_t title_demo_due = 0;

// The main menu page with nobody at the controls: no key, no button, the pointer where it was.
struct IdleWatch {
    int64_t since; // counter time of the last input or page change
    int x, y;
};

static int idle_long_enough(IdleWatch *w) {
    const int64_t now = platform_counter_now();
    const int x = input_mouse_x();
    const int y = input_mouse_y();
    // Any input, pointer movement or other page starts the wait afresh and stores the new pointer
    // position for the next comparison.
    if (title_page != TITLE_MAIN || input_any_key() || input_mouse_buttons() != 0 || x != w->x || y != w->y) {
        w->since = now;
        w->x = x;
        w->y = y;
        return 0;
    }
    // The counter runs in nanoseconds. The cast comes before the product because even 3 seconds,
    // 3000000000, are too large for 32 bits.
    return now - w->since >= int64_t(title_demo_after_seconds) * 1000000000;
}

void title_screen() {
    build_title();
    TitleRun run;
    title_run_start(&run);
    title_show_page(&run, TITLE_MAIN);
    title_demo_due = 0;
    IdleWatch idle{platform_counter_now(), input_mouse_x(), input_mouse_y()};
    while (!run.leave && progress.game_state != GAME_QUIT) {
        title_frame(&run);
        if (title_demo_after_seconds > 0 && !run.leave && idle_long_enough(&idle)) {
            title_demo_due = 1;
            // The demo leaves without title_leave: no quit is requested and no pack is made
            // current, so the music and the cursor are dealt with here.
            fade_out_music();
            hide_cursor();
            return;
        }
    }
    title_leave(&run);
}
