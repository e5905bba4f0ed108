// The screen-mode selector: a small window in which the player picks the display size and full
// screen or window before the game's own display opens.
#pragma once

#include <cstdint>

struct BITMAP;

// The message box shown when no true-colour mode, the selector's window or the chosen one, opens.
constexpr const char *MODE_FAILED_MESSAGE = "Can't set a True Colour (24/32 bit), screen mode.";

constexpr int SELECTOR_W = 376;
constexpr int SELECTOR_H = 375;

constexpr int32_t SELECTOR_RUNNING = 0;
constexpr int32_t SELECTOR_CHOSEN = 1;
constexpr int32_t SELECTOR_QUIT = 2;
extern int32_t selector_state;

// The regions of the selector picture, in pixels of its window.
int selector_size_row_at(int x, int y);   // 0..4, or -1
int selector_window_row_at(int x, int y); // 0..1, or -1
int selector_over_start(int x, int y);

// One run of the selector.
struct ModeSelector {
    BITMAP *picture;    // as shown, with the highlights
    BITMAP *clean;      // as loaded
    BITMAP *dest;       // where the copies go: the selector's window, or a test's picture
    int32_t size_row;   // s, SIZE - 1
    int32_t window_row; // w, WINDOW
    int32_t over_start;
    // A button, or Enter, was down when the selector began and has not been let go since.
    int32_t held_buttons;
    int32_t held_enter;
};
// From cfg_screen_size and cfg_window: both highlights drawn and the whole picture copied to dest.
void selector_begin(ModeSelector *sel);
// One pass of the loop over the pointer, the keys and the start button: it may choose the mode
// (selector_state 1, cfg_screen_size and cfg_window set), quit (2) or turn on verbose logging.
void selector_frame(ModeSelector *sel);

// Called by game initialisation before the display opens, and again each time the chosen mode
// cannot be opened. Returns with cfg_screen_size and cfg_window chosen, or ends the process with
// status 0 without writing config.ini when the player leaves or the window cannot open.
void run_mode_selector();
