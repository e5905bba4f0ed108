// The title screen: its artwork, the rising sun and lettering, and the main menu's pages.
#pragma once

#include <cstddef>
#include <cstdint>

struct BITMAP;

// Made once at start-up by load_title_gfx and kept for the run.
extern BITMAP *title_sun;  // magenta transparent
extern BITMAP *title_text; // the lettering's coverage in the blue channel

constexpr int32_t TITLE_MAIN = 0;
constexpr int32_t TITLE_CHOOSE_PLAY = 1;
constexpr int32_t TITLE_INFO_OPTIONS = 2;
constexpr int32_t TITLE_CHOOSE_SCORES = 3;
constexpr int32_t TITLE_SCORES = 4;
constexpr int32_t TITLE_SAVE_POINTS = 5;
// The page shown.
extern int32_t title_page;

// Buttons of pages 0 and 2; id 13 is the DONE button.
constexpr int TITLE_PLAY = 0;
constexpr int TITLE_OPTIONS = 1;
constexpr int TITLE_EXIT = 2;
constexpr int TITLE_ABOUT = 3;
constexpr int TITLE_CREDITS = 4;
constexpr int TITLE_POWERUP_HELP = 5;
constexpr int TITLE_SEE_HIGHSCORES = 6;
constexpr int TITLE_OTHER_GAMES = 7;
constexpr int TITLE_GAME_OPTIONS = 8;
constexpr int TITLE_GRAPHICS = 9;
constexpr int TITLE_SOUND = 10;
constexpr int TITLE_CONTROLS = 11;
constexpr int TITLE_STARTUP = 12;
constexpr int TITLE_DONE = 13;
constexpr int TITLE_BUTTONS = 14;

struct TitleButton {
    const char *text;
    int32_t font;
    int32_t colour;
    double x; // left, in K units
    double t; // top, in L units
};
extern const TitleButton title_buttons[TITLE_BUTTONS];

// The bottom line of the title: the maker's web address and the author credit line, both in
// font 1 (capitals, commas for dots). [TITLE] WEB_ADDRESS and CREDIT_LINE of config.ini
// override the built-in texts.
constexpr size_t TITLE_LINE_SIZE = 64;
extern char title_web_address[TITLE_LINE_SIZE];
extern char title_credit_line[TITLE_LINE_SIZE];
extern const char *const TITLE_DEFAULT_WEB_ADDRESS;
extern const char *const TITLE_DEFAULT_CREDIT_LINE;
// Reads both settings from the current configuration.
void read_title_settings();

// Start-up, once, after load_cursor: the sun and the lettering at the screen's size.
void load_title_gfx();

// The main cycle's title: returns with quit_requested 1, or with the chosen pack made current
// (and board_number set to a chosen save point's board), or with title_demo_due 1 when the main
// menu page was left alone for title_demo_after_seconds (0: never).
void title_screen();
extern int32_t title_demo_after_seconds;
extern int32_t title_demo_due;

void draw_title_button(int id, int highlighted, int to_screen);
// The button under the pointer on the shown page, or -1.
int title_button_hit();
int title_button_at(int page, int x, int y);

// Row k of a pack list shows the k-th present pack in slot order.
int pack_of_row(int row);
int pack_rows();
void draw_pack_row(int row, int highlighted, int to_screen);
// A pack's icon with its shadow, name and board count at row top y, into screen_image.
void title_draw_pack_entry(int pack, int y);
// The row 0..9 under the pointer, or -1 (present pack or not).
int pack_row_hit();
int pack_row_at(int x, int y);

// Opens the maker's page in the web browser and returns at once. The address is written as
// the title shows it (capitals, commas for dots); only letters, digits, dots, commas, hyphens
// and slashes are taken, and the page is always opened as https://<address>.
int open_url(const char *address);
// The address turned into the page to open; 0 when it holds anything else.
int title_url_of(const char *address, char *out, size_t size);

// The rising sun, positions in pixels, speed in 1/32 pixel per tick.
struct SunRise {
    int32_t y;
    int32_t speed;
    int32_t final_y;
};
void sun_rise_start(SunRise *sun, int sw);
void sun_rise_step(SunRise *sun);
// The sun rising from below to its place at the top left, into the back buffer, the background
// picture and the screen.
void title_rise_sun();

// The pages that come with later parts of the front end. While one is none, its button or row
// plays the click and changes nothing.
struct TitleLaterPages {
    // The score view of a pack (title page 4).
    void (*show_highscores)(int pack);
    // Reads the pack's save file and returns the number of save points (0 none).
    int (*read_save_points)(int pack);
    // The save-point page (title page 5) and its rows.
    void (*show_save_page)();
    void (*draw_save_row)(int row, int highlighted, int to_screen);
};
extern TitleLaterPages title_later_pages;

// One title run after the title picture is built: the page machine, a frame at a time.
struct TitleRun {
    int32_t chosen_pack; // -1 none
    int32_t start_board;
    int32_t save_chosen;
    int32_t leave;
    int32_t previous_button; // -1 none
    int32_t previous_row;    // -1 none
    int32_t previous_select;
    int32_t previous_done; // DONE hovered in the previous frame (page 4)
    int32_t save_points;   // of the chosen pack
};
void title_run_start(TitleRun *run);
// Shows a page (from the clean title picture) and forgets the previous frame's hover.
void title_show_page(TitleRun *run, int page);
// One frame of the page loop; returns 1 when the title is to be left.
int title_frame(TitleRun *run);
// Leaving: fades the music, then quits or makes the chosen pack current.
void title_leave(TitleRun *run);
// Renders a title background picture (background/title2.safi, background/title.safi) at the
// screen's size into screen_image.
void title_render_background(const char *path);
// Builds the title picture: background, music, reveal, sun, lettering, bottom line.
void build_title();
