// The BMP writer: 8-bit pictures with their palette, everything else as 24 bits, written whole.
#include <allegro.h>

#include "frame/bmp.h"
#include "frame/safe_file.h"

namespace {
// bmp_encode builds the complete file in memory: headers, palette if there is one, then the rows
// from the bottom up. The order and widths of the put_le calls are the file's layout, low byte
// first, and must add up to the 14 + 40 header bytes counted in pixels_at. bmp_save passes the
// finished bytes to write_file_whole.
void put_le(std::vector<uint8_t> *out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
        out->push_back(uint8_t(v >> (8 * i)));
    }
}
} // namespace

void bmp_encode(BITMAP *bmp, const RGB *palette, std::vector<uint8_t> *out) {
    out->clear();
    const int depth = bitmap_color_depth(bmp);
    const bool indexed = depth == 8;
    // Declared outside the if because palette may point to it until the entries are written.
    PALETTE current;
    if (indexed && !palette) {
        get_palette(current);
        palette = current;
    }
    // Rounds up to four bytes: 5 pixels of 24 bits give (15 + 3) & ~3 = 16.
    const uint32_t stride = (uint32_t(bmp->w) * (indexed ? 1 : 3) + 3) & ~3u;
    const uint32_t palette_bytes = indexed ? 256 * 4 : 0;
    const uint32_t pixels_at = 14 + 40 + palette_bytes;
    const uint32_t image = stride * uint32_t(bmp->h);
    out->reserve(pixels_at + image);
    out->push_back('B');
    out->push_back('M');
    put_le(out, pixels_at + image, 4);
    put_le(out, 0, 4);
    put_le(out, pixels_at, 4);
    put_le(out, 40, 4);
    put_le(out, uint32_t(bmp->w), 4);
    put_le(out, uint32_t(bmp->h), 4); // positive: rows bottom-up
    put_le(out, 1, 2);
    put_le(out, indexed ? 8 : 24, 2);
    put_le(out, 0, 4); // no compression
    put_le(out, image, 4);
    put_le(out, 2835, 4); // 72 dots per inch
    put_le(out, 2835, 4);
    put_le(out, indexed ? 256 : 0, 4);
    put_le(out, 0, 4);
    if (indexed) {
        // The library's palettes hold 6 bits per component; the file holds 8.
        for (int i = 0; i < 256; i++) {
            // 63 becomes 255 and 32 becomes 129; the reader's shift by two turns both back into
            // the same 6-bit value.
            out->push_back(uint8_t((palette[i].b & 63) * 255 / 63));
            out->push_back(uint8_t((palette[i].g & 63) * 255 / 63));
            out->push_back(uint8_t((palette[i].r & 63) * 255 / 63));
            out->push_back(0);
        }
    }
    for (int y = bmp->h - 1; y >= 0; y--) {
        size_t start = out->size();
        for (int x = 0; x < bmp->w; x++) {
            // getpixel returns the colour in the bitmap's own depth, so the components below are
            // taken apart with that depth.
            int c = getpixel(bmp, x, y);
            if (indexed) {
                out->push_back(uint8_t(c));
            } else {
                out->push_back(uint8_t(getb_depth(depth, c)));
                out->push_back(uint8_t(getg_depth(depth, c)));
                out->push_back(uint8_t(getr_depth(depth, c)));
            }
        }
        // Fills the row up to the stride with zeros.
        out->resize(start + stride, 0);
    }
}

int bmp_save(const char *path, BITMAP *bmp, const RGB *palette) {
    if (!bmp) {
        return 0;
    }
    std::vector<uint8_t> data;
    bmp_encode(bmp, palette, &data);
    return write_file_whole(path, data.data(), data.size());
}
