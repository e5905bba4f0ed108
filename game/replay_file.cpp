// The .pvr format: writing a recording as it happens, and reading one back without trusting a
// byte of it.
#include "game/replay_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Stream tags. A tick is 0x40 plus a mask of the fields that differ from the tick before it,
// followed by those fields; equal ticks in a row are counted by a repeat.
constexpr uint8_t TAG_END = 0x00;
constexpr uint8_t TAG_REPEAT = 0x02;
constexpr uint8_t TAG_BOARD = 0x03;
constexpr uint8_t TAG_PAUSE = 0x04;
// The low six bits hold the field mask, so each tag from 0x40 to 0x7F is a tick; a new kind of
// record needs a tag outside that range.
constexpr uint8_t TAG_TICK = 0x40;
constexpr uint8_t TICK_MASK = 0x3F;
// Bit order is also the order of the fields in the stream. A tick with new keys and buttons has
// the tag 0x40 + 1 + 8 = 0x49, then the keys, then the buttons.
enum { F_KEYS = 1, F_MX = 2, F_MY = 4, F_BUTTONS = 8, F_JOY = 16, F_AFTER = 32 };

// Four bytes of magic, two of version, two for the length of the start record that follows.
constexpr size_t HEADER_BYTES = 8;
// The start record without its version text: 70 bytes with 50 option slots. The terms stand in the
// order replay_writer_start writes them and replay_parse reads them.
constexpr size_t START_FIXED_BYTES = 2 + 2 + 1 + 1 + 1 + REPLAY_OPTION_SLOTS + 4 + 8 + 1;
constexpr size_t END_BYTES = 1 + 4 + 4 + 1; // tag, ticks, score, how
constexpr size_t CRC_BYTES = 4;

void put_u8(std::vector<uint8_t> &b, uint32_t v) {
    b.push_back(uint8_t(v));
}

void put_le(std::vector<uint8_t> &b, uint64_t v, int n) {
    for (int i = 0; i < n; i++) {
        b.push_back(uint8_t(v >> (8 * i)));
    }
}

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC 02.
// Zero still takes one byte.
void put_var(std::vector<uint8_t> &b, uint32_t v) {
    while (v >= 0x80) {
        b.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    b.push_back(uint8_t(v));
}

// Folds the sign into the lowest bit so that small values of either sign stay short: 0, -1, 1, -2
// become 0, 1, 2, 3, and -64 to 63 fit one varint byte.
uint32_t zigzag(int32_t v) {
    return (uint32_t(v) << 1) ^ uint32_t(v >> 31);
}

int32_t unzigzag(uint32_t v) {
    return int32_t(v >> 1) ^ -int32_t(v & 1);
}

// Has to run before any other record is appended; otherwise the counted ticks would land after an
// event they came before.
void flush_repeats(ReplayWriter *w) {
    if (w->repeats > 0) {
        put_u8(w->bytes, TAG_REPEAT);
        put_var(w->bytes, w->repeats);
        w->repeats = 0;
    }
}

// Does no bounds check: the caller must know that n bytes are there.
uint64_t get_le(const uint8_t *p, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; i++) {
        v |= uint64_t(p[i]) << (8 * i);
    }
    return v;
}

// A varint of at most five bytes that fits 32 bits; 0 when the bytes run out or it is too long.
int get_var(const uint8_t **at, const uint8_t *end, uint32_t *out) {
    uint64_t v = 0;
    for (int i = 0; i < 5; i++) {
        if (*at >= end) {
            return 0;
        }
        const uint8_t b = *(*at)++;
        v |= uint64_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) {
            // Five groups of seven bits make 35, so the fifth byte can carry the value past 32
            // bits; the 64-bit sum keeps those bits for this test to see.
            if (v > 0xFFFFFFFFu) {
                return 0;
            }
            *out = uint32_t(v);
            return 1;
        }
    }
    return 0;
}

// The range is checked here so that callers can narrow the result to 16 bits without changing it.
int get_signed(const uint8_t **at, const uint8_t *end, int32_t lo, int32_t hi, int32_t *out) {
    uint32_t v = 0;
    if (!get_var(at, end, &v)) {
        return 0;
    }
    const int32_t s = unzigzag(v);
    if (s < lo || s > hi) {
        return 0;
    }
    *out = s;
    return 1;
}

uint32_t crc_table[256];
bool crc_ready = false;

} // namespace

// The complement on entry and exit lets calls be chained: passing the result for one block as crc
// for the next gives the checksum of both joined. The first call fills the table.
uint32_t replay_crc32(uint32_t crc, const void *data, size_t size) {
    if (!crc_ready) {
        for (uint32_t i = 0; i < 256; i++) {
            uint32_t c = i;
            for (int k = 0; k < 8; k++) {
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            crc_table[i] = c;
        }
        crc_ready = true;
    }
    const uint8_t *p = static_cast<const uint8_t *>(data);
    crc = ~crc;
    for (size_t i = 0; i < size; i++) {
        crc = crc_table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

// ---------------------------------------------------------------------------------------------
// Writing

void replay_writer_start(ReplayWriter *w, const ReplayStart &s) {
    // Every field is reset, so one writer can serve several games; clear keeps the capacity
    // already gained.
    w->bytes.clear();
    // About an hour of play in constant motion; a longer game grows the buffer now and then.
    w->bytes.reserve(size_t(4) << 20);
    w->last = ReplayTick{};
    w->repeats = 0;
    w->has_last = 0;
    w->ticks = 0;
    std::vector<uint8_t> &b = w->bytes;
    b.insert(b.end(), REPLAY_MAGIC, REPLAY_MAGIC + 4);
    put_le(b, REPLAY_VERSION, 2);
    // Measured before anything of the start record is written, because the record's length comes
    // first. The text is cut at 15 characters and stored without a zero.
    const size_t version_len = strnlen(s.game_version, REPLAY_GAME_VERSION_SIZE - 1);
    put_le(b, START_FIXED_BYTES + version_len, 2);
    put_le(b, s.screen_w, 2);
    put_le(b, s.screen_h, 2);
    put_u8(b, s.pack);
    put_u8(b, s.first_board);
    // The slot count is stored so that a reader built with another count refuses the file instead
    // of misplacing what follows.
    put_u8(b, REPLAY_OPTION_SLOTS);
    b.insert(b.end(), s.options, s.options + REPLAY_OPTION_SLOTS);
    put_le(b, s.pack_check, 4);
    put_le(b, uint64_t(s.recorded_at), 8);
    put_u8(b, uint32_t(version_len));
    b.insert(b.end(), s.game_version, s.game_version + version_len);
}

void replay_writer_tick(ReplayWriter *w, const ReplayTick &t) {
    // Counted before the repeat test, so the total in the end record includes ticks that add no
    // bytes yet.
    w->ticks++;
    // Without has_last an all-zero first tick would match the cleared last and count as a repeat;
    // with it, that tick is written as the single byte 0x40.
    if (w->has_last && t == w->last) {
        w->repeats++;
        return;
    }
    flush_repeats(w);
    // A reference, not a copy: last may only be replaced once the mask is complete.
    const ReplayTick &p = w->last;
    uint8_t mask = 0;
    mask |= t.keys != p.keys ? F_KEYS : 0;
    mask |= t.mickey_x != p.mickey_x ? F_MX : 0;
    mask |= t.mickey_y != p.mickey_y ? F_MY : 0;
    mask |= t.buttons != p.buttons ? F_BUTTONS : 0;
    mask |= t.joy_axis != p.joy_axis ? F_JOY : 0;
    mask |= t.after != p.after ? F_AFTER : 0;
    std::vector<uint8_t> &b = w->bytes;
    put_u8(b, TAG_TICK | mask);
    if (mask & F_KEYS) {
        put_var(b, t.keys);
    }
    if (mask & F_MX) {
        put_var(b, zigzag(t.mickey_x));
    }
    if (mask & F_MY) {
        put_var(b, zigzag(t.mickey_y));
    }
    if (mask & F_BUTTONS) {
        put_u8(b, t.buttons);
    }
    if (mask & F_JOY) {
        put_var(b, zigzag(t.joy_axis));
    }
    if (mask & F_AFTER) {
        put_u8(b, t.after);
    }
    w->last = t;
    w->has_last = 1;
}

// Leaves last alone, as the cursor does at a board item, so the next tick is still coded against
// the tick before the board.
void replay_writer_board(ReplayWriter *w, int32_t board, uint32_t seed) {
    flush_repeats(w);
    put_u8(w->bytes, TAG_BOARD);
    put_var(w->bytes, zigzag(board));
    put_le(w->bytes, seed, 4);
}

void replay_writer_pause(ReplayWriter *w, uint32_t shown_ticks, int left) {
    flush_repeats(w);
    put_u8(w->bytes, TAG_PAUSE);
    put_var(w->bytes, shown_ticks);
    // Reduced to 0 or 1 because the cursor refuses anything else.
    put_u8(w->bytes, left ? 1 : 0);
}

// Nothing may be appended after this: the checksum covers all bytes before it, and the parser
// expects the ten-byte end record right in front of it.
void replay_writer_finish(ReplayWriter *w, int32_t score, uint8_t how) {
    flush_repeats(w);
    std::vector<uint8_t> &b = w->bytes;
    put_u8(b, TAG_END);
    put_le(b, w->ticks, 4);
    put_le(b, uint32_t(score), 4);
    put_u8(b, how);
    put_le(b, replay_crc32(0, b.data(), b.size()), 4);
}

// ---------------------------------------------------------------------------------------------
// Reading

const char *replay_error_text(int error) {
    switch (error) {
    case REPLAY_OK:
        return "a sound recording";
    case REPLAY_NOT_A_REPLAY:
        return "not a Pellavine replay";
    case REPLAY_OTHER_VERSION:
        return "recorded by another version of the game";
    case REPLAY_BAD_CHECKSUM:
        return "damaged (bad checksum)";
    default:
        return "damaged (its contents do not add up)";
    }
}

// The cursor points into r.bytes, so the recording must outlive it and its bytes must not change
// meanwhile.
void replay_cursor_start(ReplayCursor *c, const Replay &r) {
    c->at = r.bytes.data() + r.stream_at;
    c->end = r.bytes.data() + r.bytes.size();
    c->last = ReplayTick{};
    c->repeats = 0;
    c->ticks = 0;
}

// Pending repeats are handed out before another byte is read. Only the item fields belonging to
// the returned kind are set; the rest keep what they held.
int replay_cursor_next(ReplayCursor *c, ReplayItem *item) {
    if (c->repeats > 0) {
        c->repeats--;
        c->ticks++;
        item->kind = REPLAY_ITEM_TICK;
        item->tick = c->last;
        return item->kind;
    }
    // A reference to the cursor's own position, so the helpers given its address advance the
    // cursor itself.
    const uint8_t *&at = c->at;
    if (at >= c->end) {
        return item->kind = REPLAY_ITEM_BAD;
    }
    const uint8_t tag = *at++;
    if ((tag & ~TICK_MASK) == TAG_TICK) {
        // Unmasked fields carry over from the tick before. Working on a copy keeps a record that
        // fails halfway from leaving its mark on last.
        ReplayTick t = c->last;
        int32_t v = 0;
        uint32_t u = 0;
        if (tag & F_KEYS) {
            if (!get_var(&at, c->end, &u) || u > REPLAY_KEYS_ALL) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.keys = uint16_t(u);
        }
        if (tag & F_MX) {
            if (!get_signed(&at, c->end, -32768, 32767, &v)) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.mickey_x = int16_t(v);
        }
        if (tag & F_MY) {
            if (!get_signed(&at, c->end, -32768, 32767, &v)) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.mickey_y = int16_t(v);
        }
        if (tag & F_BUTTONS) {
            // The length test must come first, since the second one reads the byte.
            if (at >= c->end || *at > 0x7F) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.buttons = *at++;
        }
        if (tag & F_JOY) {
            if (!get_signed(&at, c->end, -128, 128, &v)) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.joy_axis = int16_t(v);
        }
        if (tag & F_AFTER) {
            if (at >= c->end || *at > (REPLAY_AFTER_BATCH | REPLAY_AFTER_FRAME)) {
                return item->kind = REPLAY_ITEM_BAD;
            }
            t.after = *at++;
        }
        c->last = t;
        c->ticks++;
        item->kind = REPLAY_ITEM_TICK;
        item->tick = t;
        return item->kind;
    }
    switch (tag) {
    case TAG_REPEAT: {
        uint32_t n = 0;
        // The last test keeps the tick count from wrapping past 32 bits, which replay_parse relies
        // on when it adds a whole repeat at once.
        if (!get_var(&at, c->end, &n) || n == 0 || n > 0xFFFFFFFFu - c->ticks) {
            return item->kind = REPLAY_ITEM_BAD;
        }
        // This call hands out the first of the n ticks itself: a repeat of 3 leaves 2 for the
        // following calls.
        c->repeats = n - 1;
        c->ticks++;
        item->kind = REPLAY_ITEM_TICK;
        item->tick = c->last;
        return item->kind;
    }
    case TAG_BOARD: {
        uint32_t z = 0;
        // get_le checks nothing, so the four bytes of the seed are made sure of here.
        if (!get_var(&at, c->end, &z) || c->end - at < 4) {
            return item->kind = REPLAY_ITEM_BAD;
        }
        item->board = unzigzag(z);
        item->seed = uint32_t(get_le(at, 4));
        at += 4;
        return item->kind = REPLAY_ITEM_BOARD;
    }
    case TAG_PAUSE: {
        uint32_t shown = 0;
        if (!get_var(&at, c->end, &shown) || at >= c->end || *at > 1) {
            return item->kind = REPLAY_ITEM_BAD;
        }
        item->shown_ticks = shown;
        item->left = *at++;
        return item->kind = REPLAY_ITEM_PAUSE;
    }
    case TAG_END:
        // The end record is the last thing before the checksum; the cursor stays on it.
        at--;
        return item->kind = REPLAY_ITEM_END;
    default:
        return item->kind = REPLAY_ITEM_BAD;
    }
}

// Checks run from cheap to thorough, each making the reads after it possible. *out is filled along
// the way, so its contents count only when the result is REPLAY_OK.
int replay_parse(const uint8_t *data, size_t size, Replay *out, int check_sum) {
    if (size < HEADER_BYTES || memcmp(data, REPLAY_MAGIC, 4) != 0) {
        return REPLAY_NOT_A_REPLAY;
    }
    out->version = uint16_t(get_le(data + 4, 2));
    // Comes before the size and checksum tests so that a file of another version is reported as
    // that, not as damaged.
    if (out->version != REPLAY_VERSION) {
        return REPLAY_OTHER_VERSION;
    }
    // The smallest possible file is 8 + 70 + 10 + 4 = 92 bytes. Past this point the subtractions
    // from size cannot wrap below zero.
    if (size < HEADER_BYTES + START_FIXED_BYTES + END_BYTES + CRC_BYTES) {
        return REPLAY_DAMAGED;
    }
    if (check_sum && replay_crc32(0, data, size - CRC_BYTES) != uint32_t(get_le(data + size - CRC_BYTES, 4))) {
        return REPLAY_BAD_CHECKSUM;
    }
    const size_t start_len = size_t(get_le(data + 6, 2));
    // Allows 70 to 85 bytes, the fixed part plus up to 15 characters of version text, and requires
    // that the end record and checksum still fit behind it.
    if (start_len < START_FIXED_BYTES || start_len > START_FIXED_BYTES + REPLAY_GAME_VERSION_SIZE - 1 ||
        HEADER_BYTES + start_len > size - END_BYTES - CRC_BYTES) {
        return REPLAY_DAMAGED;
    }
    const uint8_t *p = data + HEADER_BYTES;
    ReplayStart &s = out->start;
    // The zeroes also terminate game_version, whose bytes are copied below without one.
    memset(&s, 0, sizeof(s));
    s.screen_w = uint16_t(get_le(p, 2));
    s.screen_h = uint16_t(get_le(p + 2, 2));
    s.pack = p[4];
    s.first_board = p[5];
    if (p[6] != REPLAY_OPTION_SLOTS) {
        return REPLAY_DAMAGED;
    }
    memcpy(s.options, p + 7, REPLAY_OPTION_SLOTS);
    p += 7 + REPLAY_OPTION_SLOTS;
    s.pack_check = uint32_t(get_le(p, 4));
    s.recorded_at = int64_t(get_le(p + 4, 8));
    const size_t version_len = p[12];
    p += 13;
    // The two stored lengths must agree. As start_len is at most 85, this also holds version_len
    // to 15, so the copy leaves room for the zero.
    if (START_FIXED_BYTES + version_len != start_len) {
        return REPLAY_DAMAGED;
    }
    for (size_t i = 0; i < version_len; i++) {
        if (p[i] < 0x20 || p[i] > 0x7E) {
            return REPLAY_DAMAGED;
        }
        s.game_version[i] = char(p[i]);
    }

    // Copied before the cursor starts, because the cursor walks out->bytes and not the caller's
    // data.
    out->bytes.assign(data, data + size);
    out->stream_at = HEADER_BYTES + start_len;
    out->boards = 0;
    out->pauses = 0;
    ReplayCursor c;
    replay_cursor_start(&c, *out);
    // Nothing of the stream may reach into the checksum; the end record must begin exactly where
    // its ten bytes before the checksum begin.
    c.end = out->bytes.data() + size - CRC_BYTES;
    ReplayItem item;
    for (;;) {
        const int kind = replay_cursor_next(&c, &item);
        if (kind == REPLAY_ITEM_BAD) {
            return REPLAY_DAMAGED;
        }
        if (kind == REPLAY_ITEM_END) {
            break;
        }
        // A repeat record of a few bytes can stand for billions of ticks, which would make a tiny
        // file take very long to check. For a repeat of 1000 the cursor has counted one and the
        // other 999 are added here.
        if (kind == REPLAY_ITEM_TICK && c.repeats > 0) {
            // A long repeat is counted at once, not tick by tick.
            c.ticks += c.repeats;
            c.repeats = 0;
        }
        out->boards += kind == REPLAY_ITEM_BOARD ? 1 : 0;
        out->pauses += kind == REPLAY_ITEM_PAUSE ? 1 : 0;
    }
    // The cursor stopped on the end tag, which must sit exactly where the end record belongs.
    if (c.at != c.end - END_BYTES) {
        return REPLAY_DAMAGED;
    }
    const uint8_t *e = c.at;
    if (e[0] != TAG_END) {
        return REPLAY_DAMAGED;
    }
    out->end.ticks = uint32_t(get_le(e + 1, 4));
    out->end.score = int32_t(uint32_t(get_le(e + 5, 4)));
    out->end.how = e[9];
    // The walk's own tick count must match the recorded one, the ending must be one of the four
    // known, and at least one board must have begun.
    if (out->end.ticks != c.ticks || out->end.how < REPLAY_END_GAME_OVER || out->end.how > REPLAY_END_CUT ||
        out->boards == 0) {
        return REPLAY_DAMAGED;
    }
    return REPLAY_OK;
}

int replay_load(const char *path, Replay *out) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        return REPLAY_NOT_A_REPLAY;
    }
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    size_t n;
    // A recording of a whole pack played slowly is a few megabytes; far more is not ours.
    while ((n = fread(buffer, 1, sizeof(buffer), f)) > 0 && data.size() < (size_t(256) << 20)) {
        data.insert(data.end(), buffer, buffer + n);
    }
    // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart,
    // and it must be asked before the file is closed.
    const bool failed = ferror(f) != 0;
    fclose(f);
    if (failed) {
        return REPLAY_NOT_A_REPLAY;
    }
    // An empty file arrives with size 0 and is refused by the first size test as not a replay. The
    // checksum is checked, as that is the default.
    return replay_parse(data.data(), data.size(), out);
}
