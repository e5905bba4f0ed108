// Entry points of the status bar, which sits above this folder and above the gameplay: the board
// code and the gameplay call them through this table, which the status bar's start-up fills. An
// empty slot is skipped (tests and tools that run without a status bar).
#pragma once

struct BoardStatusHooks {
    void (*status_reset)();     // the empty bar at the start of every board
    void (*board_reveal)();     // board name, board music and the top-down reveal of the playfield
    void (*show_board_label)(); // "BOARD" and the board number
    void (*show_score)();
    void (*draw_bat_icons)();
    void (*show_next_board)(); // "LOADING BOARD %02d" or "COMPLETED BOARD PACK!"
    // The bonus messages; each adds its own points to the score.
    void (*star_bonus)(int star_type);
    void (*combo_bonus)(int hits);
    void (*crystal_bonus)(int kind, int slot); // kind 0 a pair, 1 three of a colour
    // The bottom bar's letters and crystal slots, after a change.
    void (*show_letters)();
    void (*show_crystal_slots)();
    // The first ball has left the bat: waiting spare-bat icons appear and the bar goes live.
    void (*status_play_begins)();
    void (*set_bat_icon_target)(int icon, int target);
};

extern BoardStatusHooks board_status_hooks;

// Calls a slot of the table when it is filled.
template <typename... Params, typename... Args>
inline void status_call(void (*hook)(Params...), Args... args) {
    if (hook) {
        hook(args...);
    }
}
