// Entry points of the status bar, which sits above this folder: the board code calls them
// through this table, which the status bar's start-up fills. An empty slot is skipped.
#pragma once

struct BoardStatusHooks {
    void (*status_reset)();     // the empty bar at the start of every board
    void (*board_reveal)();     // board name, board music and the top-down reveal of the playfield
    void (*show_board_label)(); // "BOARD" and the board number
    void (*show_score)();
    void (*draw_bat_icons)();
    void (*show_next_board)(); // "LOADING BOARD %02d" or "COMPLETED BOARD PACK!"
};

extern BoardStatusHooks board_status_hooks;
