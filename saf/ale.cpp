// The ALE run stream: area-map pixels in serpentine order cut into runs of 2-bit run codes.
#include <allegro.h>

#include "frame/log.h"
#include "saf/saf_local.h"

namespace {
constexpr int ALE_MAX_RUN = 65597;

struct Run {
    int value;
    int length;
    int end_step; // where the run ended: step within the row and row of the pixel after it
    int end_row;
    int end_value; // that pixel's value, -1 at the end of the scan
};

void put_run(std::vector<uint8_t> *out, int count, int code) {
    if (count <= 62) {
        out->push_back(uint8_t(((count - 1) << 2) | code));
    } else if (count <= 317) {
        out->push_back(uint8_t(0xF8 | code));
        out->push_back(uint8_t(count - 62));
    } else {
        out->push_back(uint8_t(0xFC | code));
        out->push_back(uint8_t((count - 62) >> 8));
        out->push_back(uint8_t((count - 62) & 0xFF));
    }
}
} // namespace

void ale_encode(BITMAP *map, std::vector<uint8_t> *out) {
    int w = map->w;
    int h = map->h;
    std::vector<Run> runs;
    Run cur = {-1, 0, 0, 0, -1};
    for (int y = 0; y < h; y++) {
        const uint8_t *row = map_row(map, y);
        for (int step = 0; step < w; step++) {
            int v = row[(y & 1) ? w - 1 - step : step];
            if (cur.length > 0 && (v != cur.value || cur.length == ALE_MAX_RUN)) {
                cur.end_step = step;
                cur.end_row = y;
                cur.end_value = v;
                runs.push_back(cur);
                cur.length = 0;
            }
            if (cur.length == 0) {
                cur.value = v;
            }
            cur.length++;
        }
    }
    if (cur.length > 0) {
        cur.end_step = w - 1;
        cur.end_row = h - 1;
        cur.end_value = -1;
        runs.push_back(cur);
    }
    for (size_t i = 0; i < runs.size(); i++) {
        const Run &run = runs[i];
        // The last pixel of the scan is implied: the final run is written one shorter.
        int count = (i + 1 == runs.size()) ? run.length - 1 : run.length;
        if (count == 0) {
            break;
        }
        int code = run.value & 3;
        if (run.value == 4) {
            if (i > 0 && runs[i - 1].length != ALE_MAX_RUN) {
                // A repeated code means the 4th colour.
                code = runs[i - 1].value;
            } else {
                // No code can mean the 4th colour here: the reader takes any code literally.
                // Choose one that differs from the next run's value, so that the next run
                // still reads back as itself; only this run changes.
                int next = (i + 1 < runs.size()) ? runs[i + 1].value : -1;
                code = (next == 0) ? 1 : 0;
                log_line("4th colour run of %d at x: %d, y: %d has no code; written as %d", count,
                         run.end_step, run.end_row, code);
            }
            log_line("4th colour - x: %d, y: %d, run: %d, old_p2: %d", run.end_step, run.end_row, count,
                     code);
            log_line("P: %d, old_p: %d, old_p2: %d", run.end_value, 4, code);
        }
        put_run(out, count, code);
    }
}

int ale_decode(const uint8_t *data, size_t size, BITMAP *map, size_t *used) {
    int w = map->w;
    int h = map->h;
    int64_t last = int64_t(w) * h - 1;
    int64_t index = 0;
    size_t pos = 0;
    int remaining = 1;
    int value = -1;
    int last_count = 0;
    for (int y = 0; y < h; y++) {
        uint8_t *row = map_row(map, y);
        bool backward = (y & 1) != 0;
        for (int step = 0; step < w; step++, index++) {
            remaining--;
            if (remaining < 1 && index != last) {
                int previous = (last_count == ALE_MAX_RUN) ? -1 : value;
                if (pos >= size) {
                    goto truncated;
                }
                int b = data[pos++];
                int count = (b >> 2) + 1;
                int code = b & 3;
                if (count == 63) {
                    if (pos >= size) {
                        goto truncated;
                    }
                    count = data[pos++] + 62;
                } else if (count == 64) {
                    if (pos + 1 >= size) {
                        pos = size;
                        goto truncated;
                    }
                    count = data[pos] * 256 + data[pos + 1] + 62;
                    pos += 2;
                }
                remaining = count;
                value = (code == previous) ? 4 : code;
                last_count = count;
            }
            // A one-pixel map has no run at all; its pixel is 0.
            row[backward ? w - 1 - step : step] = uint8_t(value < 0 ? 0 : value);
        }
    }
    *used = pos;
    return 1;

truncated:
    for (int64_t i = index; i <= last; i++) {
        int y = int(i / w);
        int step = int(i % w);
        map_row(map, y)[(y & 1) ? w - 1 - step : step] = 0;
    }
    *used = pos;
    return 0;
}
