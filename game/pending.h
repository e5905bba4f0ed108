// Entry points of modules that are still to come. Each stays empty until its module exists;
// the module then takes its entry point out of this file.
#pragma once

// Screen-mode selector: runs the selector; it may change cfg_screen_size and cfg_window.
void run_mode_selector();

// ---------------------------------------------------------------------------------------------
// Entry points that gameplay calls before their modules exist. pending.cpp builds into its own
// small library, linked after every folder, so that the lower folders can reach them meanwhile.

#include <cstdint>

// Powerups and collectables: their state, the falling items and the rain shower.
extern int32_t sticky_mode; // 0 off, 1 the sticky bat caught, 2 the served ball waits on the bat
extern int32_t bat_size_step;
extern int32_t iceball_on, iceball_timer;
extern int32_t fireball_on, fireball_timer;
extern int32_t lasers_on, lasers_timer;
extern int32_t slow_bat_on, slow_bat_timer;
extern int32_t weaken_pending, grow_pending;
extern int32_t extra_bonus_timer, crystal_bonus_timer;
void drop_item(int c, int r, int type);
void drop_random_item(int c, int r, int chance);
void start_rain();
void reset_powerups();
void fill_item_chances();
void update_items();
void catch_items();
void collect_item(int i, int forced);
void erase_items();
void clear_items();
void save_under_items();
void draw_items();

// Status bar: the score field, the spare-bat icons, the letters and the bonus messages. A bonus
// message adds its own points to the score.
extern int32_t combo_timer;
extern int32_t status_live;
void new_game_status();
void show_score();
void step_bat_icons();
void draw_bat_icons();
void show_letters();
void clear_message();
void star_bonus(int star_type);
void combo_bonus(int hits);
// Play has begun: waiting spare-bat icons start to appear and the bar goes live.
void status_play_begins();
void set_bat_icon_target(int icon, int target);

// In-game screens.
extern int32_t skip_save_screen;
void pause_screen();
void game_over_screen();
void save_point_screen();

// Front end and editor.
void highscore_entry();
void pack_completed_screen();
void run_saf_editor();
