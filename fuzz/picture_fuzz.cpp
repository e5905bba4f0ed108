// Fuzz target of the picture reader behind rm_load_bitmap: any bytes as a BMP file of any kind
// and any size up to the reader's limits. What is read is checked, written again and read back.
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "frame/bmp.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    return 0;
}

namespace {
bool same_pixels(BITMAP *a, BITMAP *b) {
    if (a->w != b->w || a->h != b->h || bitmap_color_depth(a) != bitmap_color_depth(b)) {
        return false;
    }
    size_t row = size_t(a->w) * size_t(BYTES_PER_PIXEL(bitmap_color_depth(a)));
    for (int y = 0; y < a->h; y++) {
        if (memcmp(a->line[y], b->line[y], row) != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    PALETTE pal;
    const char *why = nullptr;
    BITMAP *b = bmp_decode(data, size, pal, &why);
    if (!b) {
        if (!why || !*why) {
            abort(); // a refusal always says why
        }
        return 0;
    }
    const int depth = bitmap_color_depth(b);
    if ((depth != 8 && depth != 32) || b->w < 1 || b->h < 1 || b->w > BMP_MAX_SIDE || b->h > BMP_MAX_SIDE ||
        int64_t(b->w) * b->h > BMP_MAX_PIXELS) {
        abort();
    }
    for (int i = 0; i < PAL_SIZE; i++) {
        if (pal[i].r > 63 || pal[i].g > 63 || pal[i].b > 63) {
            abort();
        }
    }
    // Large pictures are only read: writing, reading again and converting them is the same work
    // over more pixels.
    if (int64_t(b->w) * b->h <= 256 * 256) {
        if (depth == 32) {
            for (int y = 0; y < b->h; y++) {
                const uint32_t *row = reinterpret_cast<const uint32_t *>(b->line[y]);
                for (int x = 0; x < b->w; x++) {
                    if (row[x] >> 24) {
                        abort(); // no alpha: the game's pictures are 0x00RRGGBB
                    }
                }
            }
        }
        std::vector<uint8_t> again;
        bmp_encode(b, pal, &again);
        PALETTE pal2;
        BITMAP *back = bmp_decode(again.data(), again.size(), pal2, &why);
        if (!back || !same_pixels(b, back) || (depth == 8 && memcmp(pal, pal2, sizeof(PALETTE)) != 0)) {
            abort();
        }
        destroy_bitmap(back);
        // As rm_load_bitmap hands it on: made 32-bit by the library's conversion.
        if (depth == 8) {
            b = _fixup_loaded_bitmap(b, pal, 32);
            if (!b || bitmap_color_depth(b) != 32) {
                abort();
            }
        }
    }
    destroy_bitmap(b);
    return 0;
}
