// The .pvr format: what is written comes back item by item, long stretches of unchanged input
// cost a few bytes, and a file that is cut, damaged anywhere or of another version is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/replay_file.h"

namespace {

// Drives the replay writer and reader against each other in memory, without a file on disk.
// a_start gives a fixed header, a_game a list of Steps, and write_game passes both through the
// writer to get the bytes. The tests parse those bytes and walk them with a cursor, or change them
// and expect a refusal. The writer must be started before the first item and finished before its
// bytes are used, and a cursor starts from a Replay that parsed well.
ReplayStart a_start() {
    ReplayStart s;
    // Clears what the lines below leave unset, such as the tail of game_version, so that every
    // call gives the same header.
    memset(&s, 0, sizeof(s));
    s.screen_w = 800;
    s.screen_h = 600;
    s.pack = 1;
    s.first_board = 5;
    for (int i = 0; i < REPLAY_OPTION_SLOTS; i++) {
        // Neighbouring slots get different values (0, 1, 2, 3, 0, ...), so options read back
        // shifted by one slot would fail the comparison.
        s.options[i] = uint8_t(i % 4);
    }
    s.pack_check = 0xCAFEF00D;
    s.recorded_at = 1797000000;
    strcpy(s.game_version, "1.1");
    return s;
}

// Takes plain ints and narrows them, so that the callers need no casts; a value must fit its field
// or it would be changed silently.
ReplayTick tick(int mx, int my, int keys, int buttons, int joy, int after) {
    ReplayTick t{};
    t.mickey_x = int16_t(mx);
    t.mickey_y = int16_t(my);
    t.keys = uint16_t(keys);
    t.buttons = uint8_t(buttons);
    t.joy_axis = int16_t(joy);
    t.after = uint8_t(after);
    return t;
}

// What a recording is made of, in order; a board or pause stands between ticks.
struct Step {
    // Tells which of the other fields count: t for a tick, board and seed for a board, shown and
    // left for a pause. The rest stay zero.
    int kind;
    ReplayTick t;
    int32_t board;
    uint32_t seed;
    uint32_t shown;
    int left;
};

// Makes 313 items: 309 ticks, two boards and two pauses. The order matters, since runs of equal
// ticks and single changes depend on the tick before.
std::vector<Step> a_game() {
    const int B = REPLAY_AFTER_BATCH;
    const int F = REPLAY_AFTER_FRAME;
    std::vector<Step> steps;
    auto t = [&](ReplayTick x) { steps.push_back({REPLAY_ITEM_TICK, x, 0, 0, 0, 0}); };
    steps.push_back({REPLAY_ITEM_BOARD, {}, 5, 0xDEADBEEF, 0, 0});
    t(tick(0, 0, 0, 0, 0, 0)); // equal to the zero tick the stream starts from
    t(tick(0, 0, 0, 0, 0, B | F));
    // With the tick above this makes 301 equal ticks in a row, more than a single byte can count.
    for (int i = 0; i < 300; i++) {
        t(tick(0, 0, 0, 0, 0, B | F));
    }
    // Every field at its limits, and changes of one field at a time.
    t(tick(-32768, 32767, REPLAY_KEYS_ALL, 0x7F, -128, B));
    // Here mickey_x goes from -32768 to 32767, a step of 65535 that does not fit 16 signed bits.
    t(tick(32767, -32768, 0, 0, 128, F));
    t(tick(5, 0, REPLAY_KEY_SPACE, 1 | 1 << 3, 0, B | F));
    // Only mickey_x differs from the tick before, and the next line repeats the whole tick once:
    // the shortest run there is.
    t(tick(-5, 0, REPLAY_KEY_SPACE, 1 | 1 << 3, 0, B | F));
    t(tick(-5, 0, REPLAY_KEY_SPACE, 1 | 1 << 3, 0, B | F));
    // Two pauses without a tick between them, one with a shown time and left at 0, the other the
    // reverse.
    steps.push_back({REPLAY_ITEM_PAUSE, {}, 0, 0, 1234, 0});
    steps.push_back({REPLAY_ITEM_PAUSE, {}, 0, 0, 0, 1});
    t(tick(1, 1, 0, 0x40, 77, 0));
    steps.push_back({REPLAY_ITEM_BOARD, {}, 6, 0, 0, 0});
    // Equal to the last tick before the board, so a repeat that meets a board must still come back
    // as its own tick on the right side of it.
    t(tick(1, 1, 0, 0x40, 77, 0));
    return steps;
}

std::vector<uint8_t> write_game(const std::vector<Step> &steps, int32_t score, uint8_t how) {
    ReplayWriter w;
    replay_writer_start(&w, a_start());
    for (const Step &s : steps) {
        if (s.kind == REPLAY_ITEM_TICK) {
            replay_writer_tick(&w, s.t);
        } else if (s.kind == REPLAY_ITEM_BOARD) {
            replay_writer_board(&w, s.board, s.seed);
        } else {
            replay_writer_pause(&w, s.shown, s.left);
        }
    }
    // Must come after the last item and before the bytes are taken, as it adds the end record with
    // the score and the way the game ended.
    replay_writer_finish(&w, score, how);
    return w.bytes;
}

// Counts from the steps and not from the writer, so the expected tick total is independent of the
// code under test.
int ticks_in(const std::vector<Step> &steps) {
    int n = 0;
    for (const Step &s : steps) {
        n += s.kind == REPLAY_ITEM_TICK ? 1 : 0;
    }
    return n;
}

TEST(ReplayFile, WhatIsWrittenComesBackItemByItem) {
    const std::vector<Step> steps = a_game();
    const std::vector<uint8_t> bytes = write_game(steps, 987654, REPLAY_END_PACK_COMPLETED);
    Replay r;
    ASSERT_EQ(replay_parse(bytes.data(), bytes.size(), &r), REPLAY_OK);
    EXPECT_EQ(r.version, REPLAY_VERSION);
    const ReplayStart s = a_start();
    EXPECT_EQ(r.start.screen_w, 800);
    EXPECT_EQ(r.start.screen_h, 600);
    EXPECT_EQ(r.start.pack, 1);
    EXPECT_EQ(r.start.first_board, 5);
    EXPECT_EQ(memcmp(r.start.options, s.options, REPLAY_OPTION_SLOTS), 0);
    EXPECT_EQ(r.start.pack_check, 0xCAFEF00Du);
    EXPECT_EQ(r.start.recorded_at, 1797000000);
    EXPECT_STREQ(r.start.game_version, "1.1");
    EXPECT_EQ(r.end.score, 987654);
    EXPECT_EQ(r.end.how, REPLAY_END_PACK_COMPLETED);
    EXPECT_EQ(r.end.ticks, uint32_t(ticks_in(steps)));
    EXPECT_EQ(r.boards, 2u);
    EXPECT_EQ(r.pauses, 2u);

    ReplayCursor c;
    replay_cursor_start(&c, r);
    ReplayItem item;
    for (size_t i = 0; i < steps.size(); i++) {
        SCOPED_TRACE(testing::Message() << "item " << i);
        // Stops at the first wrong kind, because the fields compared below depend on it and later
        // items would be out of step too.
        ASSERT_EQ(replay_cursor_next(&c, &item), steps[i].kind);
        if (item.kind == REPLAY_ITEM_TICK) {
            EXPECT_TRUE(item.tick == steps[i].t);
        } else if (item.kind == REPLAY_ITEM_BOARD) {
            EXPECT_EQ(item.board, steps[i].board);
            EXPECT_EQ(item.seed, steps[i].seed);
        } else {
            EXPECT_EQ(item.shown_ticks, steps[i].shown);
            EXPECT_EQ(item.left, steps[i].left);
        }
    }
    EXPECT_EQ(replay_cursor_next(&c, &item), REPLAY_ITEM_END);
    // Asked again at the end, the cursor answers END again and does not read on.
    EXPECT_EQ(replay_cursor_next(&c, &item), REPLAY_ITEM_END);
    EXPECT_EQ(c.ticks, r.end.ticks);
}

TEST(ReplayFile, UnchangedTicksAreCountedNotRepeated) {
    ReplayWriter w;
    replay_writer_start(&w, a_start());
    replay_writer_board(&w, 1, 7);
    // Taken after the header and the board, so that the limit below covers just the ticks and what
    // finish adds.
    const size_t before = w.bytes.size();
    // Ten minutes of a held button and a still mouse.
    for (int i = 0; i < 240 * 600; i++) {
        replay_writer_tick(&w, tick(0, 0, 0, 9, 0, REPLAY_AFTER_BATCH | REPLAY_AFTER_FRAME));
    }
    replay_writer_finish(&w, 0, REPLAY_END_GAME_OVER);
    // The end record and checksum take 14 bytes, which leaves at most 17 for all 144000 ticks.
    EXPECT_LT(w.bytes.size() - before, 32u);
    Replay r;
    ASSERT_EQ(replay_parse(w.bytes.data(), w.bytes.size(), &r), REPLAY_OK);
    EXPECT_EQ(r.end.ticks, 240u * 600u);
}

TEST(ReplayFile, ACutOrDamagedFileIsRefusedWhereverTheFaultIs) {
    const std::vector<uint8_t> good = write_game(a_game(), 4321, REPLAY_END_GAME_OVER);
    Replay r;
    // Tries each shorter length, from no bytes at all to one byte short.
    for (size_t n = 0; n < good.size(); n++) {
        EXPECT_NE(replay_parse(good.data(), n, &r), REPLAY_OK) << "cut to " << n << " bytes";
    }
    for (size_t i = 0; i < good.size(); i++) {
        // Flips the lowest and the highest bit, one at a time in a fresh copy, so two faults never
        // hide each other.
        for (int bit : {0, 7}) {
            std::vector<uint8_t> bad = good;
            bad[i] ^= uint8_t(1 << bit);
            EXPECT_NE(replay_parse(bad.data(), bad.size(), &r), REPLAY_OK) << "byte " << i << " bit " << bit;
        }
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_NE(replay_parse(longer.data(), longer.size(), &r), REPLAY_OK);
}

TEST(ReplayFile, EachRefusalSaysWhy) {
    const std::vector<uint8_t> good = write_game(a_game(), 1, REPLAY_END_LEFT);
    Replay r;
    struct Case {
        const char *what;
        size_t at;
        uint8_t value;
        int expected;
    };
    const Case cases[] = {
        {"magic", 0, 'X', REPLAY_NOT_A_REPLAY},
        {"version", 4, uint8_t(REPLAY_VERSION + 1), REPLAY_OTHER_VERSION},
        {"a start byte", 8, 0x21, REPLAY_BAD_CHECKSUM},
        {"the final score", good.size() - 6, 0x55, REPLAY_BAD_CHECKSUM},
    };
    for (const Case &c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        EXPECT_EQ(replay_parse(bad.data(), bad.size(), &r), c.expected) << c.what;
        if (c.expected == REPLAY_OTHER_VERSION) {
            EXPECT_EQ(r.version, REPLAY_VERSION + 1) << "the version of a refused file is told";
        }
    }
    // Three bytes end before the version at offset 4, so the file is refused as no replay rather
    // than as another version.
    EXPECT_EQ(replay_parse(good.data(), 3, &r), REPLAY_NOT_A_REPLAY);

    // Past the checksum, the contents must add up too: the tick count of the end record is the
    // ticks the stream holds, and nothing follows the end record but the checksum.
    ASSERT_EQ(replay_parse(good.data(), good.size(), &r), REPLAY_OK);
    // Kept now, because the parses below write to the same r.
    const size_t stream_at = r.stream_at;
    std::vector<uint8_t> wrong_count = good;
    // Steps back over the 4 checksum bytes and the 10 of the end record, then past that record's
    // first byte.
    wrong_count[good.size() - 4 - 10 + 1] ^= 1; // the end record's tick count
    // The last argument 0 leaves the checksum out; with it, the changed byte would be reported as
    // REPLAY_BAD_CHECKSUM before the count was compared.
    EXPECT_EQ(replay_parse(wrong_count.data(), wrong_count.size(), &r, 0), REPLAY_DAMAGED);
    std::vector<uint8_t> bad_tag = good;
    bad_tag[stream_at] = 0x3F;
    EXPECT_EQ(replay_parse(bad_tag.data(), bad_tag.size(), &r, 0), REPLAY_DAMAGED);
}

TEST(ReplayFile, TheChecksumIsTheCommonCrc32) {
    // The check value every CRC-32 implementation publishes.
    EXPECT_EQ(replay_crc32(0, "123456789", 9), 0xCBF43926u);
    // A CRC can be carried on: the result for the first part is the starting value for the next,
    // and 0 starts a new one.
    EXPECT_EQ(replay_crc32(replay_crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
}

} // namespace
