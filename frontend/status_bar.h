// The status bars above and below the playfield: board name and reveal, board number, score,
// spare-bat icons, next-board notice, EXTRA letters, crystal slots and the bonus messages.
#pragma once

#include <cstdint>

struct BITMAP;
struct CKeyList;

// The empty bar, the top bar as composed and the bottom bar as composed; each (W + 1) x
// (playfield_top + 1). Owned by the resource list, made once by status_create.
extern BITMAP *status_clean;
extern BITMAP *status_work;
extern BITMAP *status_shown;
// The colour keys of gfx/status.safi, kept for the whole run.
extern CKeyList *status_keys;
extern int32_t status_bar_right;
// Spare-bat icons: intensities 0 to 255.
constexpr int NUM_BAT_ICONS = 5;
extern int32_t bat_icon_current[NUM_BAT_ICONS];
extern int32_t bat_icon_target[NUM_BAT_ICONS];

// Where the bars are copied: the screen, or this picture when set (tests, renders).
extern BITMAP *status_target;
// Called with every rectangle a bar copies to the screen, in screen pixels; none in the game.
extern void (*status_copy_hook)(int x, int y, int w, int h);

// Start-up: reads gfx/status.safi, makes the three pictures, fills the board and gameplay
// hook table, then status_reset(). Returns 1, or 0 when the file was rejected (logged).
int status_create();
// Fills the hook table through which the board code and the gameplay reach the bar.
void status_install_hooks();
void status_reset();
// A new game's bars: the board name showing, nothing drawn yet. The bonus pop-ups' timers are
// the state of play's, fresh at every board start.
void new_game_status();
void board_reveal();
// With "BOARD" and the number: status_line, when it holds a text, right of the score ("DEMO"
// while the title's demo plays).
constexpr int STATUS_LINE_SIZE = 16;
extern char status_line[STATUS_LINE_SIZE];
void show_board_label();
void show_score();
void step_bat_icons();
void draw_bat_icons();
void show_next_board();
void show_letters();
void show_crystal_slots();
void clear_message();
void crystal_bonus(int kind, int slot);
void star_bonus(int star_type);
void combo_bonus(int hits);
// The first ball has left the bat: waiting icons appear and the whole top bar goes on screen.
void status_play_begins();
void set_bat_icon_target(int icon, int target);
