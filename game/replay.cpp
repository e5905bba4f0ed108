// Recorded games in the running game: recording a player's game and keeping it, playing a
// recording back in the window or without one, and the title's demo.
#include "game/replay.h"

#include <allegro.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "audio/music.h"
#include "audio/sound.h"
#include "boards/grid.h"
#include "boards/packs.h"
#include "frame/bmp.h"
#include "frame/display.h"
#include "play/progress.h"
#include "frame/input.h"
#include "frame/log.h"
#include "frame/options.h"
#include "frame/safe_file.h"
#include "frame/scrambler.h"
#include "frame/timer.h"
#include "frontend/highscores.h"
#include "frontend/save_points.h"
#include "frontend/status_bar.h"
#include "game/autopilot.h"
#include "game/board_loop.h"
#include "game/in_game_screens.h"
#include "game/main_cycle.h"
#include "platform/platform.h"
#include "play/play.h"

#ifndef PELLAVINE_VERSION
// The fallback applies when the build defines no version of its own. The text is stored in the
// start record of each recording and is not compared when one is played back.
#define PELLAVINE_VERSION "1.1"
#endif

int32_t replay_mode = REPLAY_MODE_OFF;
void (*replay_steer)(ScriptedInput *in) = nullptr;

namespace {

// ---------------------------------------------------------------------------------------------
// State

// Recording: the writer, the tick whose "after" flags are still being learnt, and the pack's top
// score when the game began (a game beating it is kept as the pack's best).
ReplayWriter writer;
// A tick is held here after it has run, because whether a frame or the end of a batch follows it
// is known only later. It reaches the writer through flush_pending.
ReplayTick pending{};
int pending_valid = 0;
int recording = 0;
uint32_t top_score_at_start = 0;
// Remembers that Escape in the pause panel ended the game, so that replay_finish_recording can
// write such a game over as one the player left.
int left_from_pause = 0;

// What the tick reads, as handed to it; the source it came from is put back after the tick.
ScriptedInput tick_script;
ScriptedInput *outer_script = nullptr;
ReplayTick current_tick{};
// Marks that a tick has not moved the pointer. It lies far outside real screen positions, so any
// other value in tick_script after the tick is a position the tick asked for.
constexpr int32_t NO_POSITION = INT_MIN;

// Playback: the recording, where it stands, the pace.
Replay watched;
int watched_ready = 0; // a recording from the command line waits for the main cycle
ReplayCursor cursor;
int speed = 1;
// Logic ticks that playback still owes the clock. It may go below zero, because a recorded batch
// is run whole even when fewer ticks were due; later passes work that off before the next batch
// runs.
int32_t credit = 0;
int diverged = 0;
int viewer_left = 0;
// One byte for each option at page * OPTIONS_PER_PAGE + slot, the same layout as in the start
// record, so option_bytes can fill either.
uint8_t player_options[REPLAY_OPTION_SLOTS];
int player_options_kept = 0;

// The demo's own controls, filled by the autopilot.
ScriptedInput pilot_script;

struct KeyBit {
    int scancode;
    uint16_t bit;
};
// sample_controls and serve both walk this table, so a key added here is recorded and handed back
// alike. Space is left out because it counts as a press that is taken once, not as a key held
// down.
const KeyBit PLAY_KEYS[] = {
    {KEY_LEFT, REPLAY_KEY_LEFT},         {KEY_Z, REPLAY_KEY_Z},         {KEY_A, REPLAY_KEY_A},
    {KEY_RIGHT, REPLAY_KEY_RIGHT},       {KEY_X, REPLAY_KEY_X},         {KEY_D, REPLAY_KEY_D},
    {KEY_LSHIFT, REPLAY_KEY_LSHIFT},     {KEY_RSHIFT, REPLAY_KEY_RSHIFT}, {KEY_LCONTROL, REPLAY_KEY_LCONTROL},
    {KEY_RCONTROL, REPLAY_KEY_RCONTROL},
};

// Limits a movement to what the recorded field holds, so a large one stops at the edge instead of
// wrapping: 40000 becomes 32767, where a plain cast would turn it into a movement the other way.
int16_t clamp16(int v) {
    return int16_t(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// What the controls of a tick would read now from the current source.
ReplayTick sample_controls() {
    ReplayTick t{};
    int mx = 0;
    int my = 0;
    input_mouse_mickeys(&mx, &my);
    t.mickey_x = clamp16(mx);
    t.mickey_y = clamp16(my);
    const int held = input_mouse_buttons() & 7;
    // Buttons held now count as pressed too, and a button pressed and released between two ticks
    // is still seen through the taken presses.
    const int taken = (input_take_mouse_buttons() | held) & 7;
    // Bits 0 to 2 are the buttons held, bits 3 to 5 the buttons pressed. With button 1 held and
    // button 2 clicked and already released, held is 1 and taken is 3, which gives 1 | 24 = 25.
    // Bit 6 is left for the joystick button below.
    t.buttons = uint8_t(held | taken << 3);
    for (const KeyBit &k : PLAY_KEYS) {
        if (input_key(k.scancode)) {
            t.keys |= k.bit;
        }
    }
    if (input_take_key(KEY_SPACE)) {
        t.keys |= REPLAY_KEY_SPACE;
    }
    // With control type 0 the joystick is not polled, and its axis and button stay zero in the
    // tick.
    if (option_value(OPT_CONTROL_TYPE) != 0) {
        input_poll_joystick();
        const int axis = input_joy_axis();
        // The range includes 128 itself, which is one more than a signed byte can hold, hence the
        // 16-bit field.
        t.joy_axis = int16_t(axis < -128 ? -128 : (axis > 128 ? 128 : axis));
        t.buttons |= input_joy_button() ? 0x40 : 0;
    }
    return t;
}

// The tick's controls as a script the input module hands out.
void serve(const ReplayTick &t) {
    // Clearing the whole script makes each key outside the table read as up, whatever the real
    // keyboard says during the tick.
    memset(&tick_script, 0, sizeof(tick_script));
    tick_script.mickey_x = t.mickey_x;
    tick_script.mickey_y = t.mickey_y;
    tick_script.mouse_b = t.buttons & 7;
    tick_script.mouse_pressed = (t.buttons >> 3) & 7;
    for (const KeyBit &k : PLAY_KEYS) {
        tick_script.keys[k.scancode] = (t.keys & k.bit) ? 1 : 0;
    }
    tick_script.keys_pressed[KEY_SPACE] = (t.keys & REPLAY_KEY_SPACE) ? 1 : 0;
    tick_script.joy_axis = t.joy_axis;
    tick_script.joy_button = (t.buttons & 0x40) ? 1 : 0;
    tick_script.mouse_x = NO_POSITION;
    tick_script.mouse_y = NO_POSITION;
}

// Writes the held tick once nothing more can be added to its flags. It must run before a new tick
// is sampled and before a board, a pause or the end is written, or the items in the recording
// would be out of order or a tick lost.
void flush_pending() {
    if (pending_valid) {
        replay_writer_tick(&writer, pending);
        pending_valid = 0;
    }
}

// Slots without choices are stored as 0, and the loops that read these bytes back skip them by the
// same test on count.
void option_bytes(uint8_t *out) {
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            out[p * OPTIONS_PER_PAGE + o] = opt.count > 0 ? uint8_t(option_value({p, o})) : 0;
        }
    }
}

// The player's own settings that a recording does not change: how loud it is, and the start-up.
bool listener_option(int p, int o) {
    const OptionRef r{p, o};
    auto same = [&](OptionRef a) { return a.page == r.page && a.slot == r.slot; };
    return same(OPT_MUSIC_VOLUME) || same(OPT_SOUND_VOLUME) || same(OPT_SCREEN_MODE_SCREEN);
}

// Tests only: PELLAVINE_TEST_SHOT_TICK=N saves what the window shows after the first frame that
// follows tick N of a game, as replay-shot-record.bmp or replay-shot-watch.bmp in the player's
// folder, so that a game and its playback can be compared at the same moment of play.
int32_t shot_tick = -2; // -2 not read yet, -1 none
int shot_taken = 0;

void shot_after_frame(uint32_t ticks) {
    if (shot_tick == -2) {
        const char *value = getenv("PELLAVINE_TEST_SHOT_TICK");
        shot_tick = value && atoi(value) > 0 ? atoi(value) : -1;
    }
    // The test is for at least the wanted tick, not that tick exactly, since several ticks can run
    // before a frame is drawn.
    if (shot_tick < 0 || shot_taken || ticks < uint32_t(shot_tick) || !screen) {
        return;
    }
    // Set before the picture is made, so a failed attempt is not repeated on each later frame.
    shot_taken = 1;
    BITMAP *picture = create_bitmap_ex(32, screen_w, screen_h);
    if (picture) {
        blit(screen, picture, 0, 0, 0, 0, screen_w, screen_h);
        bmp_save(replay_mode == REPLAY_MODE_WATCH ? "replay-shot-watch.bmp" : "replay-shot-record.bmp", picture,
                 nullptr);
        destroy_bitmap(picture);
    }
}

// ---------------------------------------------------------------------------------------------
// Keeping recordings

struct KeptFile {
    int number;
    long long mtime_ns;
};

std::string replay_folder() {
    // Asks for the path of a made-up file in the folder and cuts the name off, which leaves the
    // folder itself. No such file is opened here.
    char path[1024];
    platform_write_path(REPLAY_FOLDER "/0000.pvr", path, sizeof(path));
    std::string p = path;
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? std::string(".") : p.substr(0, slash);
}

// The numbered recordings in the folder, newest first.
std::vector<KeptFile> kept_recordings(const std::string &folder) {
    std::vector<KeptFile> files;
    DIR *d = opendir(folder.c_str());
    if (!d) {
        return files;
    }
    while (struct dirent *e = readdir(d)) {
        const char *n = e->d_name;
        // Only names of four digits and .pvr pass. The best-PACK-DIFFICULTY files therefore
        // neither affect the numbering nor get removed with the old games.
        if (strlen(n) != 8 || strcmp(n + 4, ".pvr") != 0) {
            continue;
        }
        bool digits = true;
        for (int i = 0; i < 4; i++) {
            digits = digits && n[i] >= '0' && n[i] <= '9';
        }
        if (!digits) {
            continue;
        }
        struct stat st;
        const std::string path = folder + "/" + n;
        if (stat(path.c_str(), &st) != 0) {
            continue;
        }
        files.push_back({atoi(n), (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec});
    }
    closedir(d);
    // The newest comes first by time of change. Equal times fall back to the higher number, so the
    // order does not depend on how the folder was read.
    std::sort(files.begin(), files.end(), [](const KeptFile &a, const KeptFile &b) {
        return a.mtime_ns != b.mtime_ns ? a.mtime_ns > b.mtime_ns : a.number > b.number;
    });
    return files;
}

// replays/NNNN.pvr after the newest one (9999 is followed by 0001), then all but the ten newest
// removed; the pack's best game as replays/best-PACK-DIFFICULTY.pvr.
void keep_recording(const std::vector<uint8_t> &bytes, int best) {
    const std::string folder = replay_folder();
    std::vector<KeptFile> files = kept_recordings(folder);
    // The newest file is chosen by time and not by number, so numbering carries on properly after
    // the wrap: 0001 written after 9999 leads to 0002. The remainder turns 9999 into 0 and the
    // addition makes that 1; 12 gives 13.
    const int next = files.empty() ? 1 : files[0].number % 9999 + 1;
    char name[64];
    snprintf(name, sizeof(name), REPLAY_FOLDER "/%04d.pvr", next);
    // A failed write returns before anything is removed, so the older recordings stay.
    if (!write_file_whole(name, bytes.data(), bytes.size())) {
        return;
    }
    log_line("Game recorded in %s", name);
    // The folder is read again so that the file just written takes its place among the ones kept.
    // With ten there before, the list now has eleven and the entry at index 10, the oldest, goes.
    files = kept_recordings(folder);
    for (size_t i = REPLAYS_KEPT; i < files.size(); i++) {
        snprintf(name, sizeof(name), "/%04d.pvr", files[i].number);
        remove((folder + name).c_str());
    }
    if (best) {
        snprintf(name, sizeof(name), REPLAY_FOLDER "/best-%d-%d.pvr", int(progress.pack_number),
                 int(option_value(OPT_DIFFICULTY)));
        if (write_file_whole(name, bytes.data(), bytes.size())) {
            log_line("The pack's best game recorded in %s", name);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Playback

void end_playback_here() {
    progress.leave_board_loop = 1;
    // A game that is quitting stays so; setting the title here would undo the player's wish to
    // close the program.
    if (progress.game_state != GAME_QUIT) {
        progress.game_state = GAME_TITLE;
    }
}

// Reads from a copy of the cursor, so looking ahead consumes nothing.
int peek_kind() {
    ReplayCursor c = cursor;
    ReplayItem item;
    return replay_cursor_next(&c, &item);
}

// One recorded batch: the bricks counted, then its ticks, each followed by the frame that came
// after it when one did. Returns the ticks run.
int run_batch() {
    play.grid.bricks_left = count_bricks(play.grid);
    int ran = 0;
    for (;;) {
        ReplayCursor before = cursor;
        ReplayItem item;
        if (replay_cursor_next(&cursor, &item) != REPLAY_ITEM_TICK) {
            // An item that is not a tick is put back, because pauses, boards and the end are
            // handled by replay_viewer_pass, replay_board_begins and replay_watch_pass.
            cursor = before;
            break;
        }
        // Has to be set before the tick runs, since replay_controls_begin serves whatever stands
        // here. For two ticks of which the second carries both flags, the loop runs both, draws
        // one frame after the second, and returns 2.
        current_tick = item.tick;
        logic_tick();
        ran++;
        if (item.tick.after & REPLAY_AFTER_FRAME) {
            draw_frame();
            if (replay_mode == REPLAY_MODE_WATCH) {
                frames_this_second += 1;
                shot_after_frame(cursor.ticks);
            }
        }
        if (item.tick.after & REPLAY_AFTER_BATCH) {
            break;
        }
    }
    return ran;
}

// True while a key, a button or the mouse says someone is there.
int someone_there() {
    int mx = 0;
    int my = 0;
    input_mouse_mickeys(&mx, &my);
    input_poll_joystick();
    return mx != 0 || my != 0 || input_any_key() || input_mouse_buttons() != 0 || input_joy_button();
}

// A recorded pause: the panel up as long as it was, the viewer's Space or Escape cutting it short.
int pause_ticks_left = 0;
ScriptedInput pause_script;
void (*game_wait_hook)() = nullptr;

int viewer_escape = 0;

// Runs from the wait hook while pause_screen is up. The panel reads pause_script, so the real
// input is switched in just long enough to ask the viewer and then switched out again. When the
// time is up or the viewer has pressed Space or Escape, the script's Space goes down and the panel
// sees the key that closes it.
void count_down_pause() {
    input_use_scripted(nullptr);
    // Kept once set, because show_recorded_pause looks at it after the panel has closed, when the
    // key press itself has already been taken.
    viewer_escape = viewer_escape || input_take_key(KEY_ESC);
    const int viewer = viewer_escape || input_take_key(KEY_SPACE);
    const int fast = input_key(KEY_RIGHT);
    input_use_scripted(&pause_script);
    pause_ticks_left -= fast ? 4 : 1;
    if (pause_ticks_left <= 0 || viewer) {
        pause_script.keys[KEY_SPACE] = 1;
    }
    // The hook that was in place before the pause still gets its call on each wait.
    if (game_wait_hook) {
        game_wait_hook();
    }
}

void show_recorded_pause(const ReplayItem &item) {
    // A verification shows no panel and waits for nothing; it only acts on a pause that ended the
    // game.
    if (replay_mode == REPLAY_MODE_VERIFY) {
        if (item.left) {
            end_playback_here();
        }
        return;
    }
    ScriptedInput *before = input_script();
    memset(&pause_script, 0, sizeof(pause_script));
    // Caps the pause at 240 * 600 = 144000 ticks, ten minutes at 240 a second, and does so before
    // the conversion to int, so a huge count in the file cannot come out negative.
    pause_ticks_left = int(item.shown_ticks > 240 * 600 ? 240 * 600 : item.shown_ticks);
    game_wait_hook = screen_wait_hook;
    screen_wait_hook = count_down_pause;
    viewer_escape = 0;
    input_use_scripted(&pause_script);
    pause_screen();
    input_use_scripted(before);
    screen_wait_hook = game_wait_hook;
    // Keys pressed while the panel was up must not act on the play that follows, where Space would
    // pause it again.
    input_forget_presses();
    if (viewer_escape) {
        // Escape during a recorded pause leaves the playback, as it does during play.
        viewer_left = 1;
        end_playback_here();
    } else if (item.left) {
        game_over_screen();
    }
    // The time spent in the panel must not count as play, or the next pass would find a burst of
    // ticks due.
    timer_reset();
}

// Space: playback stands still until Space again; Escape leaves from there too.
void viewer_pause() {
    // Quitting ends the wait as well; the music is fed on each turn because the main loop that
    // otherwise runs is held up here.
    while (progress.game_state != GAME_QUIT) {
        feed_music();
        if (input_take_key(KEY_ESC)) {
            viewer_left = 1;
            end_playback_here();
            break;
        }
        if (input_take_key(KEY_SPACE)) {
            break;
        }
        timer_sleep(LOGIC_RATE, 1);
    }
    timer_reset();
    // Ticks owed from before the pause are dropped, so playback resumes at its normal pace instead
    // of jumping ahead.
    credit = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Hooks

void replay_game_begins() {
    if (replay_mode != REPLAY_MODE_RECORD) {
        return;
    }
    ReplayStart s;
    memset(&s, 0, sizeof(s));
    s.screen_w = uint16_t(screen_w);
    s.screen_h = uint16_t(screen_h);
    s.pack = uint8_t(progress.pack_number);
    s.first_board = uint8_t(progress.board_number);
    option_bytes(s.options);
    // Stored so that replay_begin_playback can tell whether the pack's files are still the ones
    // this game was played on.
    s.pack_check = replay_pack_check(progress.pack_number);
    s.recorded_at = int64_t(platform_time_seconds());
    snprintf(s.game_version, sizeof(s.game_version), "%s", PELLAVINE_VERSION);
    replay_writer_start(&writer, s);
    memset(&pilot_script, 0, sizeof(pilot_script));
    pending_valid = 0;
    recording = 1;
    left_from_pause = 0;
    // The top score as it stands; reading the table uses the generator, which every board seeds
    // again before play.
    read_highscores(progress.pack_number);
    top_score_at_start = highscores[0].score;
}

void replay_board_begins() {
    if (replay_mode == REPLAY_MODE_RECORD && recording) {
        // The last tick of the board before has to be in the file ahead of the new board's item.
        flush_pending();
        replay_writer_board(&writer, progress.board_number, game_rand_state());
        return;
    }
    if (replay_mode == REPLAY_MODE_WATCH || replay_mode == REPLAY_MODE_VERIFY) {
        ReplayItem item;
        // Pauses recorded after the last tick of the board before belong to nothing now.
        int kind = replay_cursor_next(&cursor, &item);
        while (kind == REPLAY_ITEM_PAUSE) {
            kind = replay_cursor_next(&cursor, &item);
        }
        // The recording must continue with the very board the game has reached. Running out of
        // items also stops playback but does not count as diverging, since a recording may simply
        // stop there.
        if (kind != REPLAY_ITEM_BOARD || item.board != progress.board_number) {
            if (kind != REPLAY_ITEM_END) {
                diverged = 1;
                log_line("Replay: the recording goes on at another board than the game reached");
            }
            end_playback_here();
            return;
        }
        // Puts the generator where it stood when this board was recorded, so that the same
        // controls lead to the same play.
        game_srand(item.seed);
        // No panel waits between the boards of a verification.
        if (replay_mode == REPLAY_MODE_VERIFY) {
            skip_save_screen = 1;
        }
    }
}

void replay_controls_begin() {
    // Saved before any script is switched in. Where a case returns early, the script in use is not
    // tick_script and replay_controls_end leaves everything alone.
    outer_script = input_script();
    switch (replay_mode) {
    case REPLAY_MODE_RECORD:
        if (!recording) {
            return;
        }
        flush_pending();
        if (replay_steer) {
            replay_steer(&pilot_script);
            // The steering script becomes the source first, so sample_controls reads it through
            // the same input calls as a real player's controls.
            input_use_scripted(&pilot_script);
        }
        pending = sample_controls();
        pending_valid = 1;
        serve(pending);
        break;
    case REPLAY_MODE_WATCH:
    case REPLAY_MODE_VERIFY:
        serve(current_tick);
        break;
    case REPLAY_MODE_DEMO:
        (replay_steer ? replay_steer : autopilot_steer)(&pilot_script);
        input_use_scripted(&pilot_script);
        serve(sample_controls());
        break;
    default:
        return;
    }
    input_use_scripted(&tick_script);
}

void replay_controls_end() {
    if (input_script() != &tick_script) {
        return;
    }
    input_use_scripted(outer_script);
    // The bat's controls put the pointer back in the middle; that goes to the real pointer (in the
    // demo too: the library reports the pointer's movement only while it is kept in the window).
    if (tick_script.mouse_x != NO_POSITION && (replay_mode == REPLAY_MODE_RECORD || replay_mode == REPLAY_MODE_DEMO)) {
        input_position_mouse(tick_script.mouse_x, tick_script.mouse_y);
    }
}

void replay_batch_ended() {
    if (replay_mode == REPLAY_MODE_RECORD && pending_valid) {
        pending.after |= REPLAY_AFTER_BATCH;
    }
}

void replay_frame_drawn() {
    if (replay_mode == REPLAY_MODE_RECORD && pending_valid) {
        pending.after |= REPLAY_AFTER_FRAME;
        // The pending tick is not yet in the writer's count, hence the one added: with 99 written,
        // this frame follows tick 100. In playback the cursor has already counted its tick, so
        // both pictures are of the same moment.
        shot_after_frame(writer.ticks + 1);
    }
}

void replay_pause_shown(uint32_t shown_ticks, int left) {
    if (replay_mode == REPLAY_MODE_RECORD && recording) {
        // Puts the pause after the tick it followed, which is where replay_viewer_pass will come
        // upon it.
        flush_pending();
        replay_writer_pause(&writer, shown_ticks, left);
        left_from_pause = left_from_pause || left;
    }
}

const std::vector<uint8_t> *replay_finish_recording(int how) {
    if (!recording) {
        return nullptr;
    }
    flush_pending();
    if (how == REPLAY_END_GAME_OVER && left_from_pause) {
        how = REPLAY_END_LEFT;
    }
    replay_writer_finish(&writer, progress.score, uint8_t(how));
    recording = 0;
    // The bytes still belong to the writer, so the caller must use or copy them before another
    // recording starts. A second call for the same game returns none, as recording is now off.
    return &writer.bytes;
}

void replay_game_ends(int how) {
    if (replay_mode != REPLAY_MODE_RECORD) {
        return;
    }
    const std::vector<uint8_t> *bytes = replay_finish_recording(how);
    if (bytes) {
        // The sign is tested before the conversion to unsigned, as a negative score would
        // otherwise become a huge one and beat the table. A game that was cut short is kept among
        // the numbered files but not as the best.
        keep_recording(*bytes, progress.score > 0 && uint32_t(progress.score) > top_score_at_start && how != REPLAY_END_CUT);
    }
}

int replay_keeps_files() {
    return replay_mode == REPLAY_MODE_RECORD || replay_mode == REPLAY_MODE_OFF;
}

int replay_watching() {
    return replay_mode == REPLAY_MODE_WATCH || replay_mode == REPLAY_MODE_VERIFY;
}

int replay_viewer_pass() {
    if (replay_mode == REPLAY_MODE_DEMO) {
        if (someone_there()) {
            end_playback_here();
        }
        return 1;
    }
    if (!replay_watching()) {
        return 0;
    }
    ReplayItem item;
    ReplayCursor c = cursor;
    // The real cursor moves only when the copy has passed a pause, so the first other item stays
    // in place for replay_watch_pass. The loop also stops once a pause has ended the game.
    while (replay_cursor_next(&c, &item) == REPLAY_ITEM_PAUSE && progress.leave_board_loop == 0) {
        cursor = c;
        show_recorded_pause(item);
    }
    if (replay_mode == REPLAY_MODE_WATCH) {
        if (input_take_key(KEY_ESC)) {
            viewer_left = 1;
            end_playback_here();
        } else if (input_take_key(KEY_SPACE)) {
            viewer_pause();
        }
        // Sampled anew on each pass, so the faster pace lasts just as long as the key is held.
        speed = input_key(KEY_RIGHT) ? 4 : 1;
    }
    return 1;
}

void replay_watch_pass(int loop_ending) {
    if (replay_mode == REPLAY_MODE_VERIFY) {
        // No clock is asked: batches run until the next item is not a tick, the game leaves the
        // board, or, on a pass that ends the loop, one batch has run.
        while (peek_kind() == REPLAY_ITEM_TICK) {
            run_batch();
            if (progress.leave_board_loop == 1 || loop_ending) {
                break;
            }
        }
    } else {
        // Waits for four units of 1/960 s, that is 1/240 s, before turning elapsed time into
        // ticks.
        if (timer_ticks(960) > 3) {
            const int due = std::min(timer_ticks(LOGIC_RATE), LOGIC_CATCH_UP_CAP);
            timer_reset();
            // Both the new ticks and the total are multiplied by the speed, so at 4x three due
            // ticks add 12. The cap keeps a long stall from being made up in one go.
            credit = std::min(credit + due * speed, LOGIC_CATCH_UP_CAP * speed);
        } else if (!loop_ending) {
            return;
        }
        // The pass that ends the board runs the batch the recording ran in it, due or not.
        while (peek_kind() == REPLAY_ITEM_TICK && (credit > 0 || loop_ending)) {
            // A batch is never split, as its boundary is part of what was recorded. With a credit
            // of 2 and a batch of 5 the credit becomes -3, and more than 3 further ticks must fall
            // due before the next batch starts.
            credit -= run_batch();
            logic_batches_this_second += 1;
            if (progress.leave_board_loop == 1 || loop_ending) {
                break;
            }
        }
    }
    if (peek_kind() == REPLAY_ITEM_END && progress.leave_board_loop == 0) {
        // The recording ends here (the game was closed while it was being played).
        end_playback_here();
    }
}

// ---------------------------------------------------------------------------------------------
// Playback

int replay_mode_of_size(int w, int h) {
    static const int sizes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 960}, {1280, 1024}};
    for (int i = 0; i < 5; i++) {
        if (sizes[i][0] == w && sizes[i][1] == h) {
            return i + 1;
        }
    }
    return 0;
}

// Runs one checksum through the settings file and then boards 1 to 99 in order. Files that are
// absent or cannot be opened are passed over and add nothing, not even their name.
uint32_t replay_pack_check(int pack) {
    uint32_t crc = 0;
    int found = 0;
    std::vector<uint8_t> data;
    auto add = [&](const char *relative) {
        char path[1024];
        if (!platform_resolve_path(relative, path, sizeof(path))) {
            return;
        }
        FILE *f = fopen(path, "rb");
        if (!f) {
            return;
        }
        uint8_t buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0) {
            crc = replay_crc32(crc, buffer, n);
        }
        fclose(f);
        // The file's name goes in too, so that boards swapped between numbers count as a change.
        crc = replay_crc32(crc, relative, strlen(relative));
        found = 1;
    };
    char name[64];
    snprintf(name, sizeof(name), "boardpacks/pack%d/config.esf", pack);
    add(name);
    for (int b = 1; b <= 99; b++) {
        snprintf(name, sizeof(name), "boardpacks/pack%d/%d.safi", pack, b);
        add(name);
    }
    // Zero is kept for a pack without files, which playback takes as nothing to compare, so a
    // checksum that happens to be zero is returned as 1.
    return found ? (crc ? crc : 1) : 0;
}

void replay_restore_options() {
    // Does nothing unless options were set aside, and a second call does nothing either, so it
    // cannot overwrite later changes with old values.
    if (!player_options_kept) {
        return;
    }
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            if (option_pages[p].options[o].count > 0) {
                set_option_value({p, o}, player_options[p * OPTIONS_PER_PAGE + o]);
            }
        }
    }
    player_options_kept = 0;
}

int replay_begin_playback(const Replay &r, int mode, char *message, int message_size) {
    const ReplayStart &s = r.start;
    // The checks all come before the first change, so a refused recording leaves the player's
    // options, the pack and the mode as they were.
    if (screen_w != s.screen_w || screen_h != s.screen_h) {
        snprintf(message, size_t(message_size), "it was recorded at %d x %d, the game is open at %d x %d",
                 int(s.screen_w), int(s.screen_h), int(screen_w), int(screen_h));
        return 0;
    }
    if (s.pack >= NUM_BOARD_PACKS || board_packs[s.pack].board_count <= 0) {
        snprintf(message, size_t(message_size), "its board pack %d is not here", int(s.pack));
        return 0;
    }
    if (s.pack_check != 0 && s.pack_check != replay_pack_check(s.pack)) {
        snprintf(message, size_t(message_size), "board pack %d has changed since it was recorded", int(s.pack));
        return 0;
    }
    if (s.first_board < 1 || int(s.first_board) > board_packs[s.pack].board_count) {
        snprintf(message, size_t(message_size), "board pack %d has no board %d", int(s.pack), int(s.first_board));
        return 0;
    }
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            const Option &opt = option_pages[p].options[o];
            // Choices count from 0, so an option with three choices accepts 0 to 2. Slots that
            // have no choices here are not checked.
            if (opt.count > 0 && s.options[p * OPTIONS_PER_PAGE + o] >= opt.count) {
                snprintf(message, size_t(message_size), "its option %s has no choice %d", opt.label,
                         int(s.options[p * OPTIONS_PER_PAGE + o]));
                return 0;
            }
        }
    }
    // Each successful start needs its replay_restore_options before the next one; otherwise the
    // options saved here would be those of the recording and the player's would be lost.
    option_bytes(player_options);
    player_options_kept = 1;
    for (int p = 0; p < OPTION_PAGES; p++) {
        for (int o = 0; o < OPTIONS_PER_PAGE; o++) {
            if (option_pages[p].options[o].count > 0 && !listener_option(p, o)) {
                set_option_value({p, o}, s.options[p * OPTIONS_PER_PAGE + o]);
            }
        }
    }
    start_board_pack(s.pack);
    progress.board_number = s.first_board;
    // A playback keeps no save points and, like a game chosen on the title, does not announce
    // the save point it starts at.
    saved_points = 1000;
    skip_save_screen = 1;
    replay_cursor_start(&cursor, r);
    diverged = 0;
    viewer_left = 0;
    speed = 1;
    credit = 0;
    // Set last, when the cursor and the counters are ready for the hooks that act on the mode.
    replay_mode = mode;
    return 1;
}

int replay_verify(const Replay &r, ReplayResult *result, char *message, int message_size) {
    memset(result, 0, sizeof(*result));
    const int mode_before = replay_mode;
    if (!replay_begin_playback(r, REPLAY_MODE_VERIFY, message, message_size)) {
        return 0;
    }
    start_new_game();
    for (;;) {
        start_board();
        board_loop();
        clear_balls();
        clear_explosion_animations();
        result->boards_played++;
        if (progress.game_state != GAME_PLAYING) {
            break;
        }
    }
    // The results are read before the options and the mode are put back. The bricks left are
    // reported but take no part in the verdict, which rests on divergence, score and tick count.
    result->score = progress.score;
    result->ticks = cursor.ticks;
    result->bricks_left = count_bricks(play.grid);
    result->diverged = diverged;
    replay_restore_options();
    replay_mode = mode_before;
    return !diverged && progress.score == r.end.score && cursor.ticks == r.end.ticks;
}

// Holds the path of the waiting file, for the lines written when it is played or refused.
static std::string waiting_message;

int replay_take_file(const char *path, char *message, int message_size) {
    // Any recording that was waiting is given up first, so a refused file leaves none to play.
    watched_ready = 0;
    const int error = replay_load(path, &watched);
    if (error == REPLAY_OTHER_VERSION) {
        snprintf(message, size_t(message_size), "Replay refused: %s is of version %d, this game plays version %d",
                 path, int(watched.version), int(REPLAY_VERSION));
        return 0;
    }
    if (error != REPLAY_OK) {
        snprintf(message, size_t(message_size), "Replay refused: %s is %s", path, replay_error_text(error));
        return 0;
    }
    if (!replay_mode_of_size(watched.start.screen_w, watched.start.screen_h)) {
        snprintf(message, size_t(message_size), "Replay refused: %s was recorded at %d x %d, not a display size",
                 path, int(watched.start.screen_w), int(watched.start.screen_h));
        return 0;
    }
    waiting_message = path;
    watched_ready = 1;
    return 1;
}

int replay_waiting_mode() {
    return watched_ready ? replay_mode_of_size(watched.start.screen_w, watched.start.screen_h) : 0;
}

void replay_watch_waiting() {
    if (!watched_ready) {
        return;
    }
    // Cleared before the attempt, so the main cycle tries a recording once, whether it plays or is
    // refused.
    watched_ready = 0;
    char why[160];
    if (!replay_begin_playback(watched, REPLAY_MODE_WATCH, why, sizeof(why))) {
        log_line("Replay refused: %s: %s", waiting_message.c_str(), why);
        fprintf(stderr, "pellavine: replay refused: %s: %s\n", waiting_message.c_str(), why);
        return;
    }
    log_line("Playing the replay %s (pack %d, board %d, %u ticks, score %d)", waiting_message.c_str(),
             int(watched.start.pack), int(watched.start.first_board), unsigned(watched.end.ticks),
             int(watched.end.score));
    play_recorded_game();
    if (diverged) {
        log_line("Replay: %s did not play the same game here", waiting_message.c_str());
    } else if (!viewer_left) {
        log_line("Replay ended: score %d after %u ticks; recorded: score %d after %u ticks", int(progress.score),
                 unsigned(cursor.ticks), int(watched.end.score), unsigned(watched.end.ticks));
    }
    replay_restore_options();
    // Games played after a playback are recorded, whatever the mode was before it.
    replay_mode = REPLAY_MODE_RECORD;
    input_forget_presses();
}

// ---------------------------------------------------------------------------------------------
// Demo

int replay_demo_wait_seconds() {
    // Tests only: 0 turns the demo off, 1 to 3600 sets the wait.
    const char *value = getenv("PELLAVINE_TEST_DEMO_SECONDS");
    if (value && *value) {
        char *end = nullptr;
        const long s = strtol(value, &end, 10);
        // The whole text has to be a number within range; an empty value, "12x" or 4000 falls
        // through to the usual 30 seconds.
        if (end && !*end && s >= 0 && s <= 3600) {
            return int(s);
        }
    }
    return 30;
}

static int demo_count = 0; // demos shown in this run

void replay_play_demo() {
    // The default packs, board after board, one more each time the demo comes.
    int boards[2] = {0, 0};
    for (int p = 0; p < 2; p++) {
        boards[p] = board_packs[p].board_count > 0 ? board_packs[p].board_count : 0;
    }
    const int total = boards[0] + boards[1];
    if (total <= 0) {
        return;
    }
    static int last_demo = -1;
    // The clock is added to the count so that each run of the program can begin at a different
    // board.
    int n = int((demo_count++ + platform_time_seconds()) % total);
    // Count and clock can add up to the same place twice in a row; the next board is then taken,
    // going round to the first after the last. With a total of one board the same one comes again.
    if (n == last_demo) {
        n = (n + 1) % total;
    }
    last_demo = n;
    const int pack = n < boards[0] ? 0 : 1;
    // The boards of both packs form one row counted from 0. With 50 and 30 boards, n = 49 is pack
    // 0, board 50, and n = 60 is pack 1, board 11.
    const int board = n < boards[0] ? n + 1 : n - boards[0] + 1;
    log_line("Demo: pack %d, board %d", pack, board);
    const int mode_before = replay_mode;
    replay_mode = REPLAY_MODE_DEMO;
    start_board_pack(pack);
    progress.board_number = board;
    saved_points = 1000;
    skip_save_screen = 1;
    start_new_game();
    autopilot_reset(uint32_t(platform_time_seconds()));
    memset(&pilot_script, 0, sizeof(pilot_script));
    input_forget_presses();
    int mx = 0;
    int my = 0;
    // Reads off movement made before the demo, so that it does not count as someone being there on
    // the first pass. The second read at the end does the same for the title.
    input_mouse_mickeys(&mx, &my);
    snprintf(status_line, sizeof(status_line), "DEMO");
    start_board();
    board_loop();
    clear_balls();
    clear_explosion_animations();
    status_line[0] = 0;
    replay_mode = mode_before;
    input_forget_presses();
    input_mouse_mickeys(&mx, &my);
    // The title follows the demo however the board ended, except when the player closed the game
    // during it.
    if (progress.game_state != GAME_QUIT) {
        progress.game_state = GAME_TITLE;
    }
}
