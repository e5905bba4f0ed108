// The about, credits and powerup-help pages: their texts, their layout from the screen height, and
// the common frame that shows one and waits for DONE or Escape.
#include "frontend/info_pages.h"

#include <allegro.h>

#include "frame/display.h"
#include "frontend/fonts.h"
#include "frontend/widgets.h"
#include "play/play.h"

static const int TEXT_COLOUR = 0xFFFFFF;
static const int HEADING_COLOUR = 0x00FFFF;

// Font 0 holds capitals, digits, the comma and the exclamation mark: every text here keeps to them.
static const char *const ABOUT_TEXT[ABOUT_LINES] = {
    "A BEAUTIFUL AND FUN BREAKOUT GAME", "FOR ALL THE FAMILY TO ENJOY!",
    "SIT BACK AS THE SUN COMES UP,",     "LET THE BRICKS MELT INTO LIGHT,",
    "EVERY BOARD IS A LITTLE PICTURE",   "WAITING TO BE SET FREE, SO RELAX!",
};

// The team, then the libraries and tools the game is made with.
static const char *const CREDITS_TEXT[CREDITS_LINES] = {
    "DESIGN AND PROGRAMMING",
    "THE PELLAVINE TEAM",
    "GRAPHICS",
    "THE PELLAVINE TEAM",
    "ADDITIONAL GRAPHICS",
    "DEJAVU FONTS, FREETYPE",
    "ALLEGRO 4, IMAGEMAGICK",
    "SOUND BY LIBVORBIS, LIBSNDFILE",
    "LIBSOXR, TESTS BY GOOGLETEST",
    "MUSIC",
    "THE PELLAVINE TEAM, LIBOPENMPT",
};

static const char *const POWERUP_NAMES[HELP_ENTRIES] = {
    "SPEED UP",       "SLOW DOWN", "DOUBLE BALL", "STICKY BAT", "EXPAND BAT",    "SHRINK BAT",
    "ICEBALL",        "SLOW BAT",  "EXTRA BAT",   "SKIP BOARD", "WEAKEN BRICKS", "GROW EXPLODE",
    "IGNITE EXPLODE", "LASERS",    "RAIN SHOWER", "FIREBALL",
};

// P: the pages' vertical unit in 1/256 pixel, 34 pixels at h 960.
static int page_unit(int h) {
    return int(int64_t(h) * 8704 / 960);
}

void about_layout(int h, InfoLine out[ABOUT_LINES]) {
    int p = page_unit(h);
    int a = p / 256;
    int g = 2 * p / 256;
    int y0 = 3 * p / 64;
    const int y[ABOUT_LINES] = {
        y0, y0 + a, y0 + a + g, y0 + 2 * a + g, y0 + 2 * a + 2 * g, y0 + 3 * a + 2 * g};
    for (int i = 0; i < ABOUT_LINES; i++) {
        out[i] = InfoLine{ABOUT_TEXT[i], y[i], TEXT_COLOUR};
    }
}

void credits_layout(int h, InfoLine out[CREDITS_LINES]) {
    int p = page_unit(h);
    int a = p / 256;
    int design = 11 * p / 256;
    int graphics = 7 * p / 128;
    int additional = 17 * p / 256;
    int music = 23 * p / 256;
    const int y[CREDITS_LINES] = {design,
                                  design + a,
                                  graphics,
                                  graphics + a,
                                  additional,
                                  additional + 1 * p / 256,
                                  additional + 2 * p / 256,
                                  additional + 3 * p / 256,
                                  additional + 4 * p / 256,
                                  music,
                                  music + a};
    const int headings[] = {0, 2, 4, 9};
    for (int i = 0; i < CREDITS_LINES; i++) {
        out[i] = InfoLine{CREDITS_TEXT[i], y[i], TEXT_COLOUR};
    }
    for (int i : headings) {
        out[i].colour = HEADING_COLOUR;
    }
}

void powerup_help_layout(int h, HelpEntry out[HELP_ENTRIES]) {
    // F: 32 pixels at h 960 in 16.16; R: the row height.
    int64_t f = int64_t(h) * 2097152 / 960;
    int r = h * 34 / 960;
    for (int row = 0; row < HELP_ENTRIES / 2; row++) {
        int picture_y = 11 * r + 2 * row * r;
        int name_y = int(r * (11.5 + 2 * row));
        out[2 * row] = HelpEntry{2 * row,   POWERUP_NAMES[2 * row], int32_t(f / 65536),
                                 picture_y, int32_t(4 * f / 65536), name_y};
        out[2 * row + 1] = HelpEntry{2 * row + 1, POWERUP_NAMES[2 * row + 1], int32_t(37 * f / 65536),
                                     picture_y,   -int32_t(36 * f / 65536),   name_y};
    }
}

// The common frame: the page over the clean title picture with DONE, revealed from the left,
// then the wait for DONE or Escape.
static void show_info_page(void (*draw_content)()) {
    hide_cursor();
    copy_columns(background_bitmap, screen_image);
    draw_done_text();
    draw_content();
    reveal_left();
    show_cursor();
    run_done_page();
}

static void draw_lines(const InfoLine *lines, int n) {
    for (int i = 0; i < n; i++) {
        draw_text_centred(screen_image, lines[i].text, 0, lines[i].y, 0, 255, lines[i].colour);
    }
}

static void draw_about() {
    InfoLine lines[ABOUT_LINES];
    about_layout(playing_h, lines);
    draw_lines(lines, ABOUT_LINES);
}

static void draw_credits() {
    InfoLine lines[CREDITS_LINES];
    credits_layout(playing_h, lines);
    draw_lines(lines, CREDITS_LINES);
}

static void draw_powerup_help() {
    HelpEntry entries[HELP_ENTRIES];
    powerup_help_layout(playing_h, entries);
    for (const HelpEntry &e : entries) {
        // Copied as they are, backdrop and all, each at its own size.
        BITMAP *picture = item_table[e.type].picture;
        if (picture) {
            blit(picture, screen_image, 0, 0, e.picture_x, e.picture_y, picture->w, picture->h);
        }
        draw_text(screen_image, e.name, e.name_x, e.name_y, 0, 255, TEXT_COLOUR);
    }
}

void show_about() {
    show_info_page(draw_about);
}

void show_credits() {
    show_info_page(draw_credits);
}

void show_powerup_help() {
    show_info_page(draw_powerup_help);
}
