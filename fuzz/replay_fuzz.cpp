// Fuzz target: a recorded game (.pvr) of any bytes, read with and without its checksum; a file
// that is accepted is walked item by item to its end and written again, which must give the same
// items.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "game/replay_file.h"

namespace {

struct Seen {
    std::vector<ReplayItem> items;
};

// Every item up to the end; the walk must end and hand out exactly the ticks the end record says.
void walk(const Replay &r, Seen *seen) {
    ReplayCursor c;
    replay_cursor_start(&c, r);
    ReplayItem item;
    for (;;) {
        const int kind = replay_cursor_next(&c, &item);
        if (kind == REPLAY_ITEM_BAD) {
            abort();
        }
        if (kind == REPLAY_ITEM_END) {
            break;
        }
        if (seen) {
            seen->items.push_back(item);
        }
        if (c.ticks > r.end.ticks) {
            abort();
        }
    }
    if (c.ticks != r.end.ticks) {
        abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Replay r;
    replay_parse(data, size, &r);
    // Without the checksum the rest of the reader is reached by most inputs.
    if (replay_parse(data, size, &r, 0) != REPLAY_OK) {
        return 0;
    }
    // A long run of repeats is walked only when it is short enough to stay quick.
    if (r.end.ticks > 2000000) {
        return 0;
    }
    Seen seen;
    walk(r, &seen);
    ReplayWriter w;
    replay_writer_start(&w, r.start);
    for (const ReplayItem &item : seen.items) {
        if (item.kind == REPLAY_ITEM_TICK) {
            replay_writer_tick(&w, item.tick);
        } else if (item.kind == REPLAY_ITEM_BOARD) {
            replay_writer_board(&w, item.board, item.seed);
        } else if (item.kind == REPLAY_ITEM_PAUSE) {
            replay_writer_pause(&w, item.shown_ticks, item.left);
        }
    }
    replay_writer_finish(&w, r.end.score, r.end.how);
    Replay again;
    if (replay_parse(w.bytes.data(), w.bytes.size(), &again) != REPLAY_OK || again.end.ticks != r.end.ticks ||
        again.end.score != r.end.score) {
        abort();
    }
    Seen seen_again;
    walk(again, &seen_again);
    if (seen_again.items.size() != seen.items.size()) {
        abort();
    }
    for (size_t i = 0; i < seen.items.size(); i++) {
        const ReplayItem &a = seen.items[i];
        const ReplayItem &b = seen_again.items[i];
        if (a.kind != b.kind || (a.kind == REPLAY_ITEM_TICK && a.tick != b.tick) ||
            (a.kind == REPLAY_ITEM_BOARD && (a.board != b.board || a.seed != b.seed)) ||
            (a.kind == REPLAY_ITEM_PAUSE && (a.shown_ticks != b.shown_ticks || a.left != b.left))) {
            abort();
        }
    }
    return 0;
}
