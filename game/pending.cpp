// Empty entry points of modules still to come; see pending.h.
#include "game/pending.h"

#include "boards/packs.h"
#include "frame/game_state.h"
#include "frame/startup.h"
#include "frame/options.h"
#include "frame/timer.h"
#include "play/play.h"

void run_mode_selector() {}

// ---------------------------------------------------------------------------------------------
// Powerups and collectables. Until they exist nothing falls and no shower starts; the state
// reset already gives the served ball its wait on the bat.
int32_t sticky_mode = 0;
int32_t bat_size_step = 2;
int32_t iceball_on = 0, iceball_timer = -1;
int32_t fireball_on = 0, fireball_timer = -1;
int32_t lasers_on = 0, lasers_timer = -1;
int32_t slow_bat_on = 0, slow_bat_timer = -1;
int32_t weaken_pending = 0, grow_pending = 0;
int32_t extra_bonus_timer = 0, crystal_bonus_timer = 0;

void drop_item(int, int, int) {}
void drop_random_item(int, int, int) {}
void start_rain() {}
void reset_powerups() {
    sticky_mode = 2;
    iceball_on = 0;
    iceball_timer = -1;
    bat_size_step = option_value(OPT_DIFFICULTY) == DIFFICULTY_FRIENDLY ? 3 : 2;
    slow_bat_on = 0;
    slow_bat_timer = -1;
    weaken_pending = grow_pending = 0;
    bat_look.tick = -1;
    fireball_on = 0;
    fireball_timer = -1;
    lasers_on = 0;
    lasers_timer = -1;
}
void fill_item_chances() {}
void update_items() {}
void catch_items() {}
void collect_item(int, int) {}
void erase_items() {}
void clear_items() {}
void save_under_items() {}
void draw_items() {}

// Status bar. The bonus messages add their points, as the real ones will, so that scores
// already come out right.
int32_t combo_timer = 0;
int32_t status_live = 0;
void new_game_status() {
    score = 0;
    status_live = 0;
    combo_timer = 0;
    spare_bats = option_value(OPT_DIFFICULTY) == DIFFICULTY_FRIENDLY ? 3 : 2;
    fire_cooldown = 0;
    extra_bonus_timer = 0;
    crystal_bonus_timer = 0;
}
void show_score() {}
void step_bat_icons() {}
void draw_bat_icons() {}
void show_letters() {}
void clear_message() {}
void star_bonus(int star_type) {
    const int n = count_cells_of_type(star_type);
    score += (star_type == BRICK_GOLD_ON ? 750 : 500) * n;
    status_live = 1;
    show_score();
}
void combo_bonus(int hits) {
    score += 200 * hits;
    status_live = 1;
    show_score();
}
void status_play_begins() {
    status_live = 1;
}
void set_bat_icon_target(int, int) {}

// In-game screens.
int32_t skip_save_screen = 0;
void pause_screen() {}
void game_over_screen() {}
void save_point_screen() {}

// Front end and editor.
void highscore_entry() {}
void pack_completed_screen() {}
void run_saf_editor() {}
