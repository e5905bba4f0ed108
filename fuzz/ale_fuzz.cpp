// Fuzz target of the ALE run decoder: the map's sides from the first four bytes, then the stream.
// Whatever decodes in full is coded again and must decode to the same map.
#include <allegro.h>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "saf/saf.h"
#include "fuzz/fuzz_support.h"

namespace {
// Every kind of run and code shows on a small map, so most inputs get one of up to 64 x 64; an
// input whose first byte has its top three bits set gets up to 320 x 256, room for the longest
// run (65,597 pixels) and for the code that follows one.
void map_sides(const uint8_t *data, int *w, int *h) {
    bool large = (data[0] & 0xE0) == 0xE0;
    int sides_w = large ? 320 : 64;
    int sides_h = large ? 256 : 64;
    *w = 1 + ((data[0] & 0x1F) * 256 + data[1]) % sides_w;
    *h = 1 + (data[2] * 256 + data[3]) % sides_h;
}

// The checks of the target's own results are kept out of the coverage feedback, which is about
// the decoder and the coder.
__attribute__((no_sanitize("coverage"))) bool values_in_range(BITMAP *map) {
    for (int y = 0; y < map->h; y++) {
        const uint8_t *row = map->line[y];
        for (int x = 0; x < map->w; x++) {
            if (row[x] > 4) {
                return false;
            }
        }
    }
    return true;
}

__attribute__((no_sanitize("coverage"))) bool same_pixels(BITMAP *a, BITMAP *b) {
    for (int y = 0; y < a->h; y++) {
        if (memcmp(a->line[y], b->line[y], size_t(a->w)) != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 4) {
        return 0;
    }
    int w, h;
    map_sides(data, &w, &h);
    BITMAP *map = create_bitmap_ex(8, w, h);
    size_t used = 0;
    int whole = ale_decode(data + 4, size - 4, map, &used);
    if (used > size - 4 || !values_in_range(map)) {
        abort();
    }
    if (whole) {
        static std::vector<uint8_t> again;
        again.clear();
        ale_encode(map, &again);
        BITMAP *back = create_bitmap_ex(8, w, h);
        size_t used2 = 0;
        if (!ale_decode(again.data(), again.size(), back, &used2) || used2 != again.size() ||
            !same_pixels(map, back)) {
            abort();
        }
        destroy_bitmap(back);
    }
    destroy_bitmap(map);
    return 0;
}
