// The three panels that interrupt a board: the pause screen, the game-over screen and the
// save-point screen. Each is drawn over the frozen board and leaves it exactly as it was.
#pragma once

#include <cstdint>

// The 500 ticks after which "Well Done!" closes by itself.
constexpr int SAVE_POINT_WAIT_TICKS = 500;

// A panel of w x h brick cells in the middle of the playfield, in pixels.
struct PanelRect {
    int32_t x, y, w, h;
};
// Cell width ((W - 2 playfield_left - 1) << 16) / 19 and height (Hc << 16) / 24, 16.16.
int32_t panel_cell_w();
int32_t panel_cell_h();
// n cells in pixels.
int32_t panel_cells_x(int n);
int32_t panel_cells_y(int n);
PanelRect panel_rect(int cells_w, int cells_h);

// Called at every step of the screens' waits; none in the game (tests move their script on in it).
extern void (*screen_wait_hook)();

// P or Escape in play: "Paused" until a key, a mouse button or the joystick's button; Escape
// there ends the game without the name entry.
void pause_screen();
// The last spare bat used: "Game Over" while the music fades out.
void game_over_screen();
// Before the first tick of every fifth board but the last: writes the save point when it is a
// new one, and shows "Well Done!" unless the game started at a save point.
void save_point_screen();
