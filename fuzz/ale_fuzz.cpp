// Fuzz target of the ALE run decoder: width and height (u16 each, limited), then the stream.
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = false;
    if (!ready) {
        fuzz_start_library();
        ready = true;
    }
    if (size < 4) {
        return 0;
    }
    // Up to 320 x 256: room for the longest run (65,597 pixels) and short runs all the same.
    int w = 1 + (data[0] * 256 + data[1]) % 320;
    int h = 1 + (data[2] * 256 + data[3]) % 256;
    BITMAP *map = create_bitmap_ex(8, w, h);
    size_t used = 0;
    int whole = ale_decode(data + 4, size - 4, map, &used);
    if (used > size - 4) {
        abort();
    }
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            if (map->line[y][x] > 4) {
                abort();
            }
        }
    }
    if (whole) {
        std::vector<uint8_t> again;
        ale_encode(map, &again);
        BITMAP *back = create_bitmap_ex(8, w, h);
        size_t used2 = 0;
        if (!ale_decode(again.data(), again.size(), back, &used2) || used2 != again.size()) {
            abort();
        }
        for (int y = 0; y < h; y++) {
            if (memcmp(map->line[y], back->line[y], size_t(w)) != 0) {
                abort();
            }
        }
        destroy_bitmap(back);
    }
    destroy_bitmap(map);
    return 0;
}
