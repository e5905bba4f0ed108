// Recorded games in the running game: every game a player plays is recorded and kept in the
// player's folder, a recording is played back in the window or verified without one, and the
// title's demo is played by the autopilot. The board loop and the main cycle call the hooks
// below; everything else lives in replay.cpp.
#pragma once

#include <cstdint>

#include <vector>

#include "game/replay_file.h"

// What the game being played is.
enum {
    REPLAY_MODE_OFF = 0,   // nothing recorded (tests that drive play themselves)
    REPLAY_MODE_RECORD,    // a player's game, recorded
    REPLAY_MODE_WATCH,     // a recording played back in the window
    REPLAY_MODE_VERIFY,    // a recording played back without waiting, to check its end
    REPLAY_MODE_DEMO,      // the title's demo, played by the autopilot
};
extern int32_t replay_mode;

struct ScriptedInput;
// When set, a recorded game's controls come from this instead of the player (tests record the
// autopilot's games through the real recording path this way); the demo uses the autopilot when
// it is none. It fills the mouse movement, buttons and keys of *in for the coming tick.
extern void (*replay_steer)(ScriptedInput *in);

// Kept replays: the last ten games and the best game of each pack and difficulty, under the
// player's folder.
constexpr int REPLAYS_KEPT = 10;
#define REPLAY_FOLDER "replays"

// ---------------------------------------------------------------------------------------------
// Hooks of the game

// A new game begins at the current pack, board and options: recording starts (in RECORD mode).
void replay_game_begins();
// The end of board_loop_setup: a recording notes the board and the generator's state; a playback
// takes them from the file.
void replay_board_begins();
// Around the controls of a logic tick: the input the tick reads is recorded, or handed out from
// the recording or the autopilot.
void replay_controls_begin();
void replay_controls_end();
// After a batch of logic ticks, and after each frame.
void replay_batch_ended();
void replay_frame_drawn();
// The pause screen was up for `shown_ticks` (1/240 s); left 1 when Escape ended the game.
void replay_pause_shown(uint32_t shown_ticks, int left);
// The game is over (how: REPLAY_END_*): a recording is written to the player's folder.
void replay_game_ends(int how);
// 0 while a recording or the demo is played: no score, save point or replay is written.
int replay_keeps_files();
// 1 while a recording plays: the board loop takes its ticks from replay_watch_pass.
int replay_watching();
// The start of a board loop pass: 1 while a recording or the demo plays, after the pauses that
// happened here and the viewer's keys (Space pauses, the right arrow held runs 4x, Escape leaves;
// any input ends the demo); then the pass looks at no pause key of its own.
int replay_viewer_pass();
// The recording of the game just ended, closed with its end record (tests take it from here;
// replay_game_ends keeps it in the player's folder). None when nothing was being recorded.
const std::vector<uint8_t> *replay_finish_recording(int how);
// The ticks of a board loop pass in playback: the recorded batches that are due (all of them
// in a verification), each with its frames.
void replay_watch_pass(int loop_ending);

// ---------------------------------------------------------------------------------------------
// Playback

// A checked recording to watch in the window (the command line's --replay), read before the
// display opens; refused files leave a line in *message. Returns 1 when one is waiting.
int replay_take_file(const char *path, char *message, int message_size);
// The display mode (1 to 5) of the waiting recording, 0 when none waits.
int replay_waiting_mode();
// The main cycle, before the title: plays the waiting recording, if any, in the window. A file
// the game cannot play (its pack missing or changed, its size not a mode) is refused with one
// line in the log and on standard error.
void replay_watch_waiting();

// The recording's start made current: pack, board, options, spare bats; the options of the player
// are kept aside and come back with replay_restore_options. 0 with a message when it cannot be
// played here.
int replay_begin_playback(const Replay &r, int mode, char *message, int message_size);
void replay_restore_options();

// A whole recording played without a window as fast as it goes (the game's pictures must be
// loaded at the recording's size). Fills the score, ticks and bricks left at the end; returns 1
// when the end matches the file's.
struct ReplayResult {
    int32_t score;
    uint32_t ticks;
    int32_t bricks_left;
    int32_t boards_played;
    int diverged; // the recording asked for another board than the game reached
};
int replay_verify(const Replay &r, ReplayResult *result, char *message, int message_size);

// The display mode 1 to 5 of a size, 0 when it is none of them.
int replay_mode_of_size(int w, int h);
// CRC-32 of a pack's settings file and boards, 0 when it has none.
uint32_t replay_pack_check(int pack);

// ---------------------------------------------------------------------------------------------
// Demo

// Seconds without input on the main menu page before the demo starts: 30, or for tests the value
// of PELLAVINE_TEST_DEMO_SECONDS (0 for no demo).
int replay_demo_wait_seconds();
// Plays one demo board of the default packs, a different one each time, until any input or the
// board's end; then the title is built again.
void replay_play_demo();
