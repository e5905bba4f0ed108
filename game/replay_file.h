// Recorded games (.pvr): the start of a game, the input every logic tick read, the moments
// between ticks that shape play, and the end; the writer, the checked reader and the cursor that
// hands a recording back tick by tick. The layout is described in the README.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bumped whenever a byte of the file changes meaning or the game's rules change what a tick does
// with the same input: a recording of another version would not play the same game.
constexpr uint16_t REPLAY_VERSION = 1;
constexpr uint8_t REPLAY_MAGIC[4] = {'P', 'V', 'R', 0x1A};
// Every option slot of the option table (5 pages of 10), as choice indices.
constexpr int REPLAY_OPTION_SLOTS = 50;
constexpr int REPLAY_GAME_VERSION_SIZE = 16; // with the zero

// How a recorded game ended.
enum {
    REPLAY_END_GAME_OVER = 1,     // the last bat was lost
    REPLAY_END_PACK_COMPLETED = 2,
    REPLAY_END_LEFT = 3,          // Escape on the pause screen
    REPLAY_END_CUT = 4,           // the game was closed during play
};

struct ReplayStart {
    uint16_t screen_w;
    uint16_t screen_h;
    uint8_t pack;
    uint8_t first_board;
    uint8_t options[REPLAY_OPTION_SLOTS]; // page * 10 + slot
    uint32_t pack_check;                  // CRC-32 of the pack's settings and boards, 0 unknown
    int64_t recorded_at;                  // seconds since 1970
    char game_version[REPLAY_GAME_VERSION_SIZE];
};

// The controls as one logic tick read them.
enum {
    REPLAY_KEY_LEFT = 1 << 0,
    REPLAY_KEY_Z = 1 << 1,
    REPLAY_KEY_A = 1 << 2,
    REPLAY_KEY_RIGHT = 1 << 3,
    REPLAY_KEY_X = 1 << 4,
    REPLAY_KEY_D = 1 << 5,
    REPLAY_KEY_LSHIFT = 1 << 6,
    REPLAY_KEY_RSHIFT = 1 << 7,
    REPLAY_KEY_LCONTROL = 1 << 8,
    REPLAY_KEY_RCONTROL = 1 << 9,
    REPLAY_KEY_SPACE = 1 << 10, // down, or pressed since the tick before
    REPLAY_KEYS_ALL = (1 << 11) - 1,
};
// What came after a tick, before the next one: the end of a batch of ticks (the bricks are
// counted before every batch) and a frame (the frame applies pending board changes).
enum { REPLAY_AFTER_BATCH = 1, REPLAY_AFTER_FRAME = 2 };

struct ReplayTick {
    int16_t mickey_x;
    int16_t mickey_y;
    uint16_t keys;      // REPLAY_KEY_*
    uint8_t buttons;    // bits 0-2 mouse buttons held, 3-5 taken (held or pressed), 6 joystick button
    int16_t joy_axis;   // -128 to 128
    uint8_t after;      // REPLAY_AFTER_*
};

inline bool operator==(const ReplayTick &a, const ReplayTick &b) {
    return a.mickey_x == b.mickey_x && a.mickey_y == b.mickey_y && a.keys == b.keys && a.buttons == b.buttons &&
           a.joy_axis == b.joy_axis && a.after == b.after;
}
inline bool operator!=(const ReplayTick &a, const ReplayTick &b) {
    return !(a == b);
}

// The items of a recording, in the order they happened.
enum {
    REPLAY_ITEM_BAD = -1,
    REPLAY_ITEM_END = 0,
    REPLAY_ITEM_TICK = 1,
    REPLAY_ITEM_BOARD = 2, // play of a board begins: its number and the generator's state
    REPLAY_ITEM_PAUSE = 3, // the pause screen came up before the next tick
};

struct ReplayItem {
    int kind;
    ReplayTick tick;
    int32_t board;
    uint32_t seed;
    uint32_t shown_ticks; // how long the pause was up, in 1/240 s
    int32_t left;         // 1: Escape on the pause ended the game
};

struct ReplayEnd {
    uint32_t ticks;
    int32_t score;
    uint8_t how; // REPLAY_END_*
};

// The writer. Appending never allocates once the buffer has grown past the game's length;
// the buffer is reserved at the start.
struct ReplayWriter {
    std::vector<uint8_t> bytes;
    ReplayTick last;     // the tick whose repeats are being counted
    uint32_t repeats;    // further ticks equal to `last` not yet written
    int has_last;
    uint32_t ticks;
};

void replay_writer_start(ReplayWriter *w, const ReplayStart &start);
void replay_writer_tick(ReplayWriter *w, const ReplayTick &tick);
void replay_writer_board(ReplayWriter *w, int32_t board, uint32_t seed);
void replay_writer_pause(ReplayWriter *w, uint32_t shown_ticks, int left);
// Closes the stream with the end record and the checksum; the bytes are then the whole file.
void replay_writer_finish(ReplayWriter *w, int32_t score, uint8_t how);

// A whole file read into memory and checked: magic, version, checksum, the start record and
// every item of the stream down to the end record, whose tick count must match the ticks found.
struct Replay {
    uint16_t version;
    ReplayStart start;
    ReplayEnd end;
    uint32_t boards; // board items
    uint32_t pauses;
    std::vector<uint8_t> bytes; // the whole file
    size_t stream_at;           // where the stream begins in bytes
};

// What a refused file was refused for, as the one line that tells the player.
enum {
    REPLAY_OK = 0,
    REPLAY_NOT_A_REPLAY,
    REPLAY_OTHER_VERSION,
    REPLAY_BAD_CHECKSUM,
    REPLAY_DAMAGED,
};
const char *replay_error_text(int error);

// Reads `size` bytes as a recording into *out (which keeps a copy). With check_sum 0 the checksum
// is not looked at (the fuzz target uses that to reach the rest). Returns REPLAY_OK or the fault.
int replay_parse(const uint8_t *data, size_t size, Replay *out, int check_sum = 1);
// A file by path (as given: the player names it); errors as replay_parse, REPLAY_NOT_A_REPLAY
// when it cannot be read.
int replay_load(const char *path, Replay *out);

// Walks a parsed recording item by item, without allocating.
struct ReplayCursor {
    const uint8_t *at;
    const uint8_t *end;
    ReplayTick last;
    uint32_t repeats; // of `last` still to hand out
    uint32_t ticks;   // handed out so far
};
void replay_cursor_start(ReplayCursor *c, const Replay &r);
// The next item; REPLAY_ITEM_END after the last tick (and from then on).
int replay_cursor_next(ReplayCursor *c, ReplayItem *item);

// CRC-32 (the common polynomial 0xEDB88320), continued from `crc` (0 to start).
uint32_t replay_crc32(uint32_t crc, const void *data, size_t size);
