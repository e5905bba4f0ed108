// The BMP reader: headers, palettes, plain and run-length coded pixels, each checked before use.
#include "frame/bmp.h"

#include <allegro.h>
#include <cstring>

namespace {

// bmp_decode first has read_header turn the raw bytes into a Header, then creates the bitmap and
// fills it through read_runs or read_plain, depending on the compression. The palette is read
// last, so the caller's palette stays untouched when a file is refused. Each step returns a reason
// text, or nullptr for success. The later steps rely on the limits read_header has set for sides,
// bit count and offsets and do not test them again, so a loosened check there affects every one of
// them.
constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;
constexpr uint32_t BI_RLE4 = 2;
constexpr uint32_t BI_BITFIELDS = 3;

// BMP numbers are stored low byte first. The caller must have made sure that the bytes are there.
uint32_t u16_at(const uint8_t *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}

uint32_t u32_at(const uint8_t *p) {
    return u16_at(p) | u16_at(p + 2) << 16;
}

// One colour component of a pixel under a bit-field mask, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0; // the largest value under the mask

    explicit Channel(uint32_t m) : mask(m) {
        // An empty mask must skip the loop, which would never find a set bit. For 0x03E0 the shift
        // becomes 5 and top 31.
        if (m) {
            while (!((m >> shift) & 1)) {
                shift++;
            }
            top = m >> shift;
        }
    }
    int get(uint32_t pixel) const {
        // A component without a mask reads as 0, which also avoids a division by zero below.
        if (!top) {
            return 0;
        }
        // 64 bits are needed because a mask may cover all 32 bits and the value is multiplied by
        // 255. Adding top / 2 rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132.
        uint64_t v = (pixel & mask) >> shift;
        return int((v * 255 + top / 2) / top);
    }
};

// The sides are 64-bit so that negating the lowest 32-bit height and multiplying the sides cannot
// overflow. After read_header both are positive and the row order is kept in top_down. The palette
// fields are set to their final values only for pictures of up to 8 bits.
struct Header {
    int64_t w, h;
    bool top_down;
    int bits;
    uint32_t compression;
    size_t palette_at, palette_entry, palette_count;
    uint32_t masks[3];
    size_t pixels_at;
};

// The picture's shape from its headers; a reason when they cannot be taken.
const char *read_header(const uint8_t *d, size_t size, Header *out) {
    // 26 bytes are the 14 of the file header and the 12 of the smallest information header, enough
    // for every read before the next size check.
    if (size < 26 || d[0] != 'B' || d[1] != 'M') {
        return "not a BMP picture";
    }
    Header hd{};
    uint32_t info = u32_at(d + 14);
    uint32_t colours_used = 0;
    hd.compression = BI_RGB;
    if (info == 12) {
        // OS/2: 16-bit sides, palette entries of three bytes.
        hd.w = u16_at(d + 18);
        hd.h = u16_at(d + 20);
        hd.bits = int(u16_at(d + 24));
        hd.palette_entry = 3;
    } else if (info >= 40 && info <= 1024) {
        // The fields read below end at byte 50, so the 54 bytes of the two headers cover them.
        if (size < 14 + 40) {
            return "the header is cut";
        }
        hd.w = int32_t(u32_at(d + 18));
        // The height is signed: a negative one marks rows stored top-down.
        hd.h = int32_t(u32_at(d + 22));
        hd.bits = int(u16_at(d + 28));
        hd.compression = u32_at(d + 30);
        colours_used = u32_at(d + 46);
        hd.palette_entry = 4;
        // The OS/2 2 header's codes 3 and 4 are kinds of coding this reader does not know.
        if (info == 64 && hd.compression > BI_RLE4) {
            return "an unsupported kind of compression";
        }
    } else {
        return "an unknown kind of header";
    }
    size_t header_end = 14 + size_t(info);
    if (hd.compression == BI_BITFIELDS) {
        // The three masks follow the short header; longer ones hold them.
        if (info == 40) {
            // Either way header_end is at least 14 + 52 = 66 with bit fields, exactly the end of
            // the three masks read further down. The size check that follows therefore covers them
            // too.
            header_end += 12;
        } else if (info < 52) {
            return "bit fields without their masks";
        }
    }
    if (header_end > size) {
        return "the header is cut";
    }
    hd.top_down = hd.h < 0;
    if (hd.top_down) {
        hd.h = -hd.h;
    }
    if (hd.w <= 0 || hd.h <= 0) {
        return "no pixels";
    }
    // The sides are tested before their product, because two sides of 8192 alone would give 67
    // million pixels.
    if (hd.w > BMP_MAX_SIDE || hd.h > BMP_MAX_SIDE || hd.w * hd.h > BMP_MAX_PIXELS) {
        return "larger than 8192 pixels a side or 16 million in all";
    }
    bool bits_ok = hd.bits == 1 || hd.bits == 4 || hd.bits == 8 || hd.bits == 16 || hd.bits == 24 ||
                   hd.bits == 32;
    if (!bits_ok) {
        return "an unknown number of bits per pixel";
    }
    switch (hd.compression) {
        case BI_RGB:
            break;
        case BI_RLE8:
        case BI_RLE4:
            if (hd.bits != (hd.compression == BI_RLE8 ? 8 : 4)) {
                return "run-length coding of the wrong number of bits";
            }
            // read_runs always counts its rows from the bottom, so it could not place these.
            if (hd.top_down) {
                return "run-length pixels stored top-down";
            }
            break;
        case BI_BITFIELDS:
            if (hd.bits != 16 && hd.bits != 32) {
                return "bit fields of the wrong number of bits";
            }
            break;
        default:
            return "an unsupported kind of compression";
    }
    if (hd.compression == BI_BITFIELDS) {
        for (int i = 0; i < 3; i++) {
            hd.masks[i] = u32_at(d + 14 + 40 + 4 * i);
        }
    } else if (hd.bits == 16) {
        // Plain 16-bit pixels hold five bits per component, with the top bit unused.
        hd.masks[0] = 0x7C00;
        hd.masks[1] = 0x03E0;
        hd.masks[2] = 0x001F;
    } else {
        hd.masks[0] = 0xFF0000;
        hd.masks[1] = 0x00FF00;
        hd.masks[2] = 0x0000FF;
    }
    uint32_t pixels_at = u32_at(d + 10);
    // An offset equal to the file size passes here; the pixel readers then find no bytes and
    // refuse the file.
    if (pixels_at < header_end || pixels_at > size) {
        return "the pixels' offset is outside the file";
    }
    hd.pixels_at = pixels_at;
    if (hd.bits <= 8) {
        if (colours_used > 256) {
            return "more than 256 palette colours";
        }
        // The palette fills the room between the headers and the pixels, up to the colours
        // the header says are used.
        size_t room = (pixels_at - header_end) / hd.palette_entry;
        // With a 40-byte header and pixels at 118, the room is (118 - 54) / 4 = 16 entries. A used
        // count of 0 sets no limit of its own.
        size_t count = room < 256 ? room : 256;
        if (colours_used && colours_used < count) {
            count = colours_used;
        }
        hd.palette_at = header_end;
        hd.palette_count = count;
    }
    *out = hd;
    return nullptr;
}

void read_palette(const uint8_t *d, const Header &hd, RGB *palette) {
    // Entries the file does not supply stay black, so a pixel with an index beyond the file's
    // palette still has a defined colour.
    memset(palette, 0, sizeof(RGB) * PAL_SIZE);
    for (size_t i = 0; i < hd.palette_count; i++) {
        const uint8_t *e = d + hd.palette_at + i * hd.palette_entry;
        // Entries are stored blue, green, red with 8 bits each; dropping two bits gives the
        // library's range, 255 becoming 63.
        palette[i].b = uint8_t(e[0] >> 2);
        palette[i].g = uint8_t(e[1] >> 2);
        palette[i].r = uint8_t(e[2] >> 2);
    }
}

int pack_colour(int r, int g, int b) {
    // The shifts are the library's own for 32-bit colours, so the pixels match what its drawing
    // functions expect. The alpha bits stay 0.
    return r << _rgb_r_shift_32 | g << _rgb_g_shift_32 | b << _rgb_b_shift_32;
}

const char *read_plain(const uint8_t *d, size_t size, const Header &hd, BITMAP *bmp) {
    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 * 4 = 16 bytes. The padding of the last row must be present as well.
    const int64_t stride = (hd.w * hd.bits + 31) / 32 * 4;
    if (int64_t(size - hd.pixels_at) < stride * hd.h) {
        return "the file ends before its pixels do";
    }
    const Channel red(hd.masks[0]), green(hd.masks[1]), blue(hd.masks[2]);
    const int w = int(hd.w);
    for (int r = 0; r < int(hd.h); r++) {
        const uint8_t *src = d + hd.pixels_at + size_t(stride) * size_t(r);
        int y = hd.top_down ? r : int(hd.h) - 1 - r;
        if (hd.bits <= 8) {
            uint8_t *row = bmp->line[y];
            const int per_byte = 8 / hd.bits;
            const int mask = (1 << hd.bits) - 1;
            for (int x = 0; x < w; x++) {
                // The leftmost pixel sits in the highest bits: with 4 bits the shifts alternate 4,
                // 0, and with 1 bit they run from 7 down to 0.
                int shift = 8 - hd.bits * (x % per_byte + 1);
                row[x] = uint8_t((src[x / per_byte] >> shift) & mask);
            }
            continue;
        }
        uint32_t *row = reinterpret_cast<uint32_t *>(bmp->line[y]);
        for (int x = 0; x < w; x++) {
            if (hd.bits == 24) {
                const uint8_t *p = src + 3 * x;
                row[x] = uint32_t(pack_colour(p[2], p[1], p[0]));
            } else {
                uint32_t px = hd.bits == 16 ? u16_at(src + 2 * x) : u32_at(src + 4 * x);
                row[x] = uint32_t(pack_colour(red.get(px), green.get(px), blue.get(px)));
            }
        }
    }
    return nullptr;
}

// Run-length coded rows, bottom-up: (count, value) runs, and escapes for the end of a row, the
// end of the picture, a jump ahead and runs of literal pixels. A run that leaves its row or the
// picture, or data that end early, make the file damaged.
const char *read_runs(const uint8_t *d, size_t size, const Header &hd, BITMAP *bmp) {
    const bool four = hd.compression == BI_RLE4;
    const int64_t w = hd.w, h = hd.h;
    int64_t x = 0, row = 0;
    size_t p = hd.pixels_at;
    // Row 0 is the bottom line of the picture. Nothing is checked here, so callers must first make
    // sure that the row is below h and the whole run fits in w.
    auto put = [&](int64_t at, int value) { bmp->line[h - 1 - row][at] = uint8_t(value); };
    for (;;) {
        // p never passes size, because each advance is preceded by a check of the bytes left; the
        // unsigned subtraction cannot wrap.
        if (size - p < 2) {
            // A stream that ends after its last row has all its pixels.
            return row >= h ? nullptr : "the run-length pixels are cut";
        }
        int count = d[p], value = d[p + 1];
        p += 2;
        if (count > 0) {
            if (row >= h || x + count > w) {
                return "a run goes past the end of its row";
            }
            for (int i = 0; i < count; i++) {
                // A 4-bit run alternates the two halves of its byte, high half first: count 3 with
                // value 0x12 gives 1, 2, 1.
                put(x + i, four ? (i & 1 ? value & 15 : value >> 4) : value);
            }
            x += count;
            continue;
        }
        if (value == 0) { // end of the row
            x = 0;
            row++;
            // row may equal h after the last row's end mark. Runs are then refused, but an end
            // mark for the picture is still accepted.
            if (row > h) {
                return "a row past the top of the picture";
            }
        } else if (value == 1) { // end of the picture
            // Pixels not yet written keep the 0 that bmp_decode cleared them to.
            return nullptr;
        } else if (value == 2) { // jump right and up
            if (size - p < 2) {
                return "the run-length pixels are cut";
            }
            x += d[p];
            row += d[p + 1];
            p += 2;
            // A jump may stop just past the last pixel of a row, or at the start of the position
            // above the top row, but a run from there is refused.
            if (x > w || row > h || (row == h && x > 0)) {
                return "a jump goes past the picture";
            }
        } else { // `value` literal pixels, padded to an even number of bytes
            size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            // Three literal 8-bit pixels take 3 bytes and are followed by one of padding; five
            // 4-bit pixels also take 3 bytes and are padded to 4.
            size_t padded = (bytes + 1) & ~size_t(1);
            if (size - p < padded) {
                return "the run-length pixels are cut";
            }
            if (row >= h || x + value > w) {
                return "a run goes past the end of its row";
            }
            for (int i = 0; i < value; i++) {
                int b = d[p + (four ? size_t(i / 2) : size_t(i))];
                put(x + i, four ? (i & 1 ? b & 15 : b >> 4) : b);
            }
            x += value;
            p += padded;
        }
    }
}

} // namespace

BITMAP *bmp_decode(const uint8_t *data, size_t size, RGB *palette, const char **why) {
    const char *reason = "no data";
    Header hd;
    BITMAP *bmp = nullptr;
    // hd is filled only when read_header succeeds, so nothing may use it otherwise. Without data
    // the call is skipped and the first reason stands.
    if (data && (reason = read_header(data, size, &hd)) == nullptr) {
        bmp = create_bitmap_ex(hd.bits <= 8 ? 8 : 32, int(hd.w), int(hd.h));
        if (!bmp) {
            reason = "no memory for the picture";
        } else {
            // Run-length data may jump over pixels or end early, and those pixels would otherwise
            // hold whatever was in memory.
            clear_bitmap(bmp);
            bool runs = hd.compression == BI_RLE8 || hd.compression == BI_RLE4;
            reason = runs ? read_runs(data, size, hd, bmp) : read_plain(data, size, hd, bmp);
        }
    }
    if (reason) {
        // A failed pixel reader leaves a half-filled bitmap, which is still owned here and has to
        // be released.
        if (bmp) {
            destroy_bitmap(bmp);
        }
        if (why) {
            *why = reason;
        }
        return nullptr;
    }
    if (palette) {
        if (hd.bits <= 8) {
            read_palette(data, hd, palette);
        } else {
            // True-colour pictures have no palette; the caller gets an all-black one instead of
            // leftover entries.
            memset(palette, 0, sizeof(RGB) * PAL_SIZE);
        }
    }
    return bmp;
}
