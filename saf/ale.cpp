// The ALE run stream: area-map pixels in serpentine order cut into runs of 2-bit run codes.
#include <allegro.h>
#include <cstring>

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

// The runs go out one behind the scan, so that each is written knowing the run after it.
class RunWriter {
  public:
    explicit RunWriter(std::vector<uint8_t> *out) : out_(out) {}

    void add(const Run &run) {
        if (pending_.length > 0) {
            write(pending_, run.value, false);
        }
        previous_ = pending_;
        pending_ = run;
    }

    void finish() {
        if (pending_.length > 0) {
            write(pending_, -1, true);
        }
    }

  private:
    void write(const Run &run, int next_value, bool last) {
        // The last pixel of the scan is implied: the final run is written one shorter.
        int count = last ? run.length - 1 : run.length;
        if (count == 0) {
            return;
        }
        int code = run.value & 3;
        if (run.value == 4) {
            if (previous_.length > 0 && previous_.length != ALE_MAX_RUN) {
                // A repeated code means the 4th colour.
                code = previous_.value;
            } else {
                // No code can mean the 4th colour here: the reader takes any code literally.
                // Choose one that differs from the next run's value, so that the next run
                // still reads back as itself; only this run changes.
                code = (next_value == 0) ? 1 : 0;
                log_line("4th colour run of %d at x: %d, y: %d has no code; written as %d", count,
                         run.end_step, run.end_row, code);
            }
            log_line("4th colour - x: %d, y: %d, run: %d, old_p2: %d", run.end_step, run.end_row, count,
                     code);
            log_line("P: %d, old_p: %d, old_p2: %d", run.end_value, 4, code);
        }
        put_run(out_, count, code);
    }

    std::vector<uint8_t> *out_;
    Run previous_ = {-1, 0, 0, 0, -1}; // the run written before pending_ (length 0: none)
    Run pending_ = {-1, 0, 0, 0, -1};  // the run waiting for the one after it
};

// How many of the n pixels from p on, going forward (step 1) or backward (step -1), equal v;
// eight at a time while they can.
int same_pixels(const uint8_t *p, int n, int step, uint8_t v) {
    const uint64_t all_v = 0x0101010101010101ull * v;
    int i = 0;
    while (i + 8 <= n) {
        uint64_t word;
        memcpy(&word, step > 0 ? p + i : p - i - 7, sizeof(word));
        if (word != all_v) {
            break;
        }
        i += 8;
    }
    while (i < n && p[step * i] == v) {
        i++;
    }
    return i;
}
} // namespace

void ale_encode(BITMAP *map, std::vector<uint8_t> *out) {
    const int w = map->w;
    const int h = map->h;
    RunWriter writer(out);
    Run cur = {-1, 0, 0, 0, -1};
    for (int y = 0; y < h; y++) {
        const uint8_t *row = map_row(map, y);
        const bool backward = (y & 1) != 0;
        int step = 0;
        while (step < w) {
            const uint8_t *p = backward ? row + w - 1 - step : row + step;
            const int v = *p;
            int same = same_pixels(p, w - step, backward ? -1 : 1, uint8_t(v));
            while (same > 0) {
                if (cur.length > 0 && (v != cur.value || cur.length == ALE_MAX_RUN)) {
                    cur.end_step = step;
                    cur.end_row = y;
                    cur.end_value = v;
                    writer.add(cur);
                    cur.length = 0;
                }
                if (cur.length == 0) {
                    cur.value = v;
                }
                int take = same < ALE_MAX_RUN - cur.length ? same : ALE_MAX_RUN - cur.length;
                cur.length += take;
                step += take;
                same -= take;
            }
        }
    }
    if (cur.length > 0) {
        cur.end_step = w - 1;
        cur.end_row = h - 1;
        cur.end_value = -1;
        writer.add(cur);
    }
    writer.finish();
}

namespace {
// Pixels from..to-1 of the serpentine scan set to v, a row's stretch at a time.
void fill_scan(BITMAP *map, int64_t from, int64_t to, int v) {
    const int w = map->w;
    while (from < to) {
        int y = int(from / w);
        int step = int(from % w);
        int n = int(to - from < w - step ? to - from : w - step);
        uint8_t *row = map_row(map, y);
        memset(row + ((y & 1) ? w - step - n : step), v, size_t(n));
        from += n;
    }
}
} // namespace

int ale_decode(const uint8_t *data, size_t size, BITMAP *map, size_t *used) {
    const int64_t total = int64_t(map->w) * map->h;
    int64_t index = 0;
    size_t pos = 0;
    int value = -1;
    int last_count = 0;
    // The last pixel never starts a run: it goes on with the one before it.
    while (index < total - 1) {
        int previous = (last_count == ALE_MAX_RUN) ? -1 : value;
        if (pos >= size) {
            break;
        }
        int b = data[pos++];
        int count = (b >> 2) + 1;
        int code = b & 3;
        if (count == 63) {
            if (pos >= size) {
                break;
            }
            count = data[pos++] + 62;
        } else if (count == 64) {
            if (pos + 1 >= size) {
                pos = size;
                break;
            }
            count = data[pos] * 256 + data[pos + 1] + 62;
            pos += 2;
        }
        value = (code == previous) ? 4 : code;
        last_count = count;
        // A run that ends just before the last pixel takes it too.
        int64_t end = index + count;
        if (end >= total - 1) {
            end = total;
        }
        fill_scan(map, index, end, value);
        index = end;
    }
    *used = pos;
    if (index < total - 1) {
        // The data ended first: the rest of the map is 0.
        fill_scan(map, index, total, 0);
        return 0;
    }
    if (index < total) {
        // A one-pixel map has no run at all; its pixel is 0.
        fill_scan(map, index, total, 0);
    }
    return 1;
}
