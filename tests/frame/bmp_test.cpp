// The picture reader and writer: every kind of BMP read as the library's own reader reads it,
// damaged and absurd files refused with a reason, and the writer's files read back the same.
#include <allegro.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "frame/bmp.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "frame/safe_file.h"
#include "tests/support/test_support.h"

namespace {

// Builds BMP files byte by byte in memory and checks the reader and the writer against them. A
// Shape and its stored pixel bytes go through bmp_file, which lays down the headers, masks and
// palette with put, lowest byte first; plain_rows makes the bytes for uncompressed pictures, while
// run-length streams are spelled out by hand. The tests then either write the file to the
// fixture's directory and load it with rm_load_bitmap, or hand the bytes straight to bmp_decode to
// see palette indices before any change of depth. Refusals are checked through the log, so the
// fixture opens it before each test.
void put(std::string &b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) {
        b.push_back(char(v >> (8 * i)));
    }
}

// Nothing checks that these fields agree with each other or with the pixel bytes, which is what
// lets the refusal test describe impossible pictures. A negative h means rows stored top-down.
// With info 12 the compression and masks are not written at all.
struct Shape {
    int info; // 12 (OS/2) or 40
    int32_t w, h;
    int bits;
    uint32_t compression;
    std::vector<uint32_t> palette; // 0xRRGGBB
    std::vector<uint32_t> masks;   // bit fields, when given
};

// A BMP file of the shape with the pixel bytes as they are stored.
std::string bmp_file(const Shape &s, const std::string &pixels) {
    // The masks and the palette are gathered in the same string as the header, so that the file
    // size and the pixel offset below can be taken from its length. A 24-bit picture with 16 pixel
    // bytes gets offset 14 + 40 = 54 and size 70.
    std::string info;
    if (s.info == 12) {
        put(info, 12, 4);
        // This older header has 16-bit sides, so only the low two bytes of each are kept and a
        // negative height cannot be expressed.
        put(info, uint32_t(s.w), 2);
        put(info, uint32_t(s.h), 2);
        put(info, 1, 2);
        put(info, uint32_t(s.bits), 2);
    } else {
        put(info, 40, 4);
        put(info, uint32_t(s.w), 4);
        put(info, uint32_t(s.h), 4);
        put(info, 1, 2);
        put(info, uint32_t(s.bits), 2);
        put(info, s.compression, 4);
        put(info, uint32_t(pixels.size()), 4);
        put(info, 2835, 4);
        put(info, 2835, 4);
        put(info, uint32_t(s.palette.size()), 4);
        put(info, 0, 4);
        for (uint32_t m : s.masks) {
            put(info, m, 4);
        }
    }
    for (uint32_t c : s.palette) {
        put(info, c, s.info == 12 ? 3 : 4); // blue, green, red (, 0)
    }
    std::string b = "BM";
    put(b, uint32_t(14 + info.size() + pixels.size()), 4);
    put(b, 0, 4);
    put(b, uint32_t(14 + info.size()), 4);
    return b + info + pixels;
}

// Plain rows as stored: bottom-up unless the height is negative, each padded to four bytes.
std::string plain_rows(int w, int h, int bits, const std::function<uint32_t(int, int)> &value) {
    // The value function is asked in picture coordinates, y = 0 at the top, whatever order the
    // rows are stored in. For h = 3 the stored rows are y = 2, 1, 0; for h = -3 they are 0, 1, 2.
    std::string out;
    int rows = h < 0 ? -h : h;
    for (int r = 0; r < rows; r++) {
        int y = h < 0 ? r : rows - 1 - r;
        std::string row;
        if (bits < 8) {
            // Several pixels share a byte, the leftmost in the highest bits. At 4 bits, values 1
            // and 2 make 0x12. Places past the width are filled with 0, so 7 pixels take 4 bytes.
            // Values must fit in the given bits: they are not masked here, and a larger one would
            // spill into its left neighbour.
            int per = 8 / bits;
            for (int x = 0; x < w; x += per) {
                uint32_t byte = 0;
                for (int i = 0; i < per; i++) {
                    uint32_t v = x + i < w ? value(x + i, y) : 0;
                    byte |= v << (8 - bits * (i + 1));
                }
                row.push_back(char(byte));
            }
        } else {
            for (int x = 0; x < w; x++) {
                put(row, value(x, y), bits / 8);
            }
        }
        // Five 24-bit pixels take 15 bytes and get one more; a row that already fills whole groups
        // of four gets none.
        while (row.size() % 4) {
            row.push_back(0);
        }
        out += row;
    }
    return out;
}

// A failed ASSERT in SetUp keeps the test body from running, so no test works without its log.
// TearDown runs even when an ASSERT has left a test early, before that test's own rm_destroy
// calls.
class BmpTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        set_color_depth(32);
        dir = test_make_temp_dir("bmp");
        ASSERT_EQ(log_open((dir + "/log.txt").c_str()), 0);
    }
    void TearDown() override {
        log_close();
        rm_destroy_all();
    }
    std::string dir;
};

// The colours are not grey: red rises while green falls and blue takes its own course, so swapped
// components would show. For n = 8 the first colour is (0, 255, 0) and the last (255, 0, 249). The
// inner condition keeps n = 1 from dividing by zero.
std::vector<uint32_t> grey_ramp(int n) {
    std::vector<uint32_t> p;
    for (int i = 0; i < n; i++) {
        uint32_t v = uint32_t(i * 255 / (n > 1 ? n - 1 : 1));
        p.push_back(v << 16 | (255 - v) << 8 | (v * 7 & 255));
    }
    return p;
}

// Each kind of picture, read by our reader and by the library's own from the same valid file,
// gives the same pixels at the game's depth: the reader takes what painting programs write.
TEST_F(BmpTest, EveryKindReadsAsTheLibraryReadsIt) {
    // The multipliers below spread this small number over the pixel's bits. Pattern 37 times 65599
    // is 0x25091B, which gives three different channels, so an exchange of channels or of
    // neighbouring pixels changes the result.
    auto pattern = [](int x, int y) { return uint32_t(x * 37 + y * 101); };
    struct Kind {
        const char *what;
        Shape shape;
        std::string pixels;
    };
    // The run-length strings carry their length because they contain zero bytes, at which a plain
    // C string would end. In the 4-bit one, 05 12 is five pixels alternating 1, 2, 1, 2, 1; 00 00
    // ends the row; 00 03 34 50 is the three literal pixels 3, 4, 5 in two bytes; 00 01 ends the
    // picture with the last two pixels of its row never set.
    const std::vector<Kind> kinds = {
        {"1 bit", {40, 13, 3, 1, 0, grey_ramp(2), {}}, plain_rows(13, 3, 1, [](int x, int y) { return (x + y) & 1u; })},
        {"4 bits", {40, 7, 3, 4, 0, grey_ramp(16), {}}, plain_rows(7, 3, 4, [](int x, int y) { return uint32_t(x * 3 + y) & 15; })},
        {"8 bits", {40, 5, 4, 8, 0, grey_ramp(256), {}}, plain_rows(5, 4, 8, [&](int x, int y) { return pattern(x, y) & 255; })},
        {"8 bits, few colours", {40, 5, 2, 8, 0, grey_ramp(7), {}}, plain_rows(5, 2, 8, [](int x, int y) { return uint32_t(x + y) % 7; })},
        {"8 bits, OS/2", {12, 6, 3, 8, 0, grey_ramp(256), {}}, plain_rows(6, 3, 8, [&](int x, int y) { return pattern(x, y) & 255; })},
        // Runs, literal pixels (padded), a jump, row ends and the picture's end.
        {"8 bits, run-length", {40, 6, 4, 8, 1, grey_ramp(8), {}},
         std::string("\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x00\x02\x02\x01\x02\x05\x00\x00\x06\x06\x00\x01", 22)},
        {"4 bits, run-length", {40, 5, 2, 4, 2, grey_ramp(16), {}},
         std::string("\x05\x12\x00\x00\x00\x03\x34\x50\x00\x01", 10)},
        {"16 bits", {40, 3, 2, 16, 0, {}, {}}, plain_rows(3, 2, 16, [&](int x, int y) { return pattern(x, y) * 997 & 0x7FFF; })},
        {"16 bits, 5-6-5 fields", {40, 3, 2, 16, 3, {}, {0xF800, 0x07E0, 0x001F}},
         plain_rows(3, 2, 16, [&](int x, int y) { return pattern(x, y) * 997 & 0xFFFF; })},
        {"24 bits", {40, 5, 3, 24, 0, {}, {}}, plain_rows(5, 3, 24, [&](int x, int y) { return pattern(x, y) * 65599 & 0xFFFFFF; })},
        {"24 bits, top-down", {40, 5, -3, 24, 0, {}, {}}, plain_rows(5, -3, 24, [&](int x, int y) { return pattern(x, y) * 65599 & 0xFFFFFF; })},
        {"24 bits, OS/2", {12, 2, 2, 24, 0, {}, {}}, plain_rows(2, 2, 24, [&](int x, int y) { return pattern(x, y) * 65599 & 0xFFFFFF; })},
        {"32 bits", {40, 3, 3, 32, 0, {}, {}}, plain_rows(3, 3, 32, [&](int x, int y) { return pattern(x, y) * 65599 & 0xFFFFFF; })},
        {"32 bits, fields", {40, 3, 3, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}},
         plain_rows(3, 3, 32, [&](int x, int y) { return pattern(x, y) * 65599 & 0xFFFFFF; })},
    };
    for (const Kind &k : kinds) {
        SCOPED_TRACE(k.what);
        std::string path = dir + "/kind.bmp";
        test_write_file(path, bmp_file(k.shape, k.pixels));
        PALETTE ours_pal, theirs_pal;
        BITMAP *ours = rm_load_bitmap(path.c_str(), ours_pal);
        if (k.shape.h < 0) {
            // The library reads rows bottom-up only: it gets the same rows in that order.
            Shape up = k.shape;
            up.h = -up.h;
            // All stored rows have the same padded length, so the division gives it: 48 bytes over
            // 3 rows is 16. The loop tests r before lowering it, so the body sees 2, 1, 0 and the
            // unsigned counter never wraps inside it.
            size_t stride = k.pixels.size() / size_t(up.h);
            std::string rows;
            for (size_t r = size_t(up.h); r-- > 0;) {
                rows += k.pixels.substr(r * stride, stride);
            }
            test_write_file(path, bmp_file(up, rows));
        }
        BITMAP *theirs = load_bmp(path.c_str(), theirs_pal);
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(theirs, nullptr);
        ASSERT_EQ(bitmap_color_depth(ours), 32);
        ASSERT_EQ(bitmap_color_depth(theirs), 32);
        // The sizes must agree before the pixels are compared, since getpixel outside a bitmap
        // gives -1 and not a colour.
        ASSERT_EQ(ours->w, theirs->w);
        ASSERT_EQ(ours->h, theirs->h);
        // 5 and 6 bits are widened to 8 by rounding; the library goes through 5-6-5 and its own
        // tables, a few steps off (its 5-bit green 31 comes out as 251).
        const int slack = k.shape.bits == 16 ? 4 : 0;
        for (int y = 0; y < ours->h; y++) {
            for (int x = 0; x < ours->w; x++) {
                int a = getpixel(ours, x, y), b = getpixel(theirs, x, y);
                // Channels are compared one at a time: as whole numbers, a single step of red
                // would already differ by 65536.
                for (int shift : {16, 8, 0}) {
                    ASSERT_LE(abs((a >> shift & 255) - (b >> shift & 255)), slack) << x << "," << y;
                }
            }
        }
        // Each picture goes back the way it came: the library's own with destroy_bitmap, the one
        // from rm_load_bitmap with rm_destroy.
        destroy_bitmap(theirs);
        rm_destroy(ours);
    }
}

TEST_F(BmpTest, RunLengthPixelsLandWhereTheRunsSay) {
    // The 6 x 4 stream above, read as 8 bits with its palette: rows bottom-up, a jump leaves
    // pixels at 0.
    const std::string runs("\x03\x01\x00\x03\x02\x03\x04\x00\x00\x00\x00\x02\x02\x01\x02\x05\x00\x00\x06\x06\x00\x01",
                           22);
    std::string file = bmp_file({40, 6, 4, 8, 1, grey_ramp(8), {}}, runs);
    PALETTE pal;
    const char *why = nullptr;
    BITMAP *b = bmp_decode(reinterpret_cast<const uint8_t *>(file.data()), file.size(), pal, &why);
    ASSERT_NE(b, nullptr) << why;
    // The stream starts at the bottom row: three 1s, then the literals 2, 3, 4 and a padding byte.
    // After the row end, the jump 02 01 moves two right and one up, which leaves the whole of row
    // 2 and the first two pixels of row 1 at 0. Two 5s follow there, and after the next row end
    // six 6s fill the top row.
    const char *rows[4] = {"666666", "005500", "000000", "111234"};
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 6; x++) {
            EXPECT_EQ(b->line[y][x], rows[y][x] - '0') << x << "," << y;
        }
    }
    // Palette entries keep 6 bits of each component.
    EXPECT_EQ(pal[7].r, 63);
    // Entry 7 is the last of the eight ramp colours, with red 255 and green 0; 255 / 4 gives the
    // 63 above.
    EXPECT_EQ(pal[7].g, 0);
    destroy_bitmap(b);
}

TEST_F(BmpTest, DamagedAndAbsurdPicturesAreRefusedWithTheirReason) {
    const Shape rle8{40, 4, 2, 8, 1, grey_ramp(4), {}};
    // The sides multiply to exactly 16,777,216 pixels, which is still within the size limit, so
    // the reason must be the missing bytes: 54 of headers and 1946 of pixels make 2000. One row
    // more, in the 8192 x 2049 case, is refused for its size.
    std::string cut_icon = bmp_file({40, 8192, 2048, 24, 0, {}, {}}, std::string(1946, '\x40'));
    std::string far = bmp_file({40, 2, 2, 24, 0, {}, {}}, std::string(16, 0));
    // Byte 10 is the lowest byte of the pixel offset. It becomes 200 in a file of 70 bytes.
    far[10] = char(200);
    std::string no_masks = bmp_file({40, 2, 2, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}}, std::string(16, 0));
    no_masks[14] = 44; // a header too long to be followed by the masks, too short to hold them
    struct Case {
        const char *what;
        std::string file;
        const char *reason;
    };
    // The run-length cases use a picture 4 wide and 2 high. They break it with a run of 5, with 5
    // literals, with two row ends followed by a run on a third row, with a jump of 5 to the right,
    // and with a count byte that has no colour after it. The cut header announces 40 bytes, but
    // only 12 of them are there.
    const Case cases[] = {
        {"an icon that claims 8192 x 2048 in 2000 bytes", cut_icon, "the file ends before its pixels do"},
        {"a font cut to 200 bytes", bmp_file({40, 64, 64, 32, 0, {}, {}}, std::string(146, 1)),
         "the file ends before its pixels do"},
        {"a run past its row", bmp_file(rle8, std::string("\x05\x01\x00\x01", 4)), "a run goes past the end of its row"},
        {"literal pixels past their row", bmp_file(rle8, std::string("\x00\x05\x01\x02\x03\x04\x05\x00", 8)),
         "a run goes past the end of its row"},
        {"a run above the top row", bmp_file(rle8, std::string("\x00\x00\x00\x00\x01\x01\x00\x01", 8)),
         "a run goes past the end of its row"},
        {"a jump out of the picture", bmp_file(rle8, std::string("\x00\x02\x05\x00\x00\x01", 6)),
         "a jump goes past the picture"},
        {"runs that stop early", bmp_file(rle8, std::string("\x04\x01\x00\x00\x02", 5)), "the run-length pixels are cut"},
        {"pixels past the end of the file", far, "the pixels' offset is outside the file"},
        {"bit fields without their masks", no_masks, "bit fields without their masks"},
        {"no width", bmp_file({40, 0, 4, 24, 0, {}, {}}, ""), "no pixels"},
        {"negative width", bmp_file({40, -4, 4, 24, 0, {}, {}}, ""), "no pixels"},
        {"wider than 8192", bmp_file({40, 8193, 1, 8, 0, {}, {}}, ""), "larger than 8192 pixels a side or 16 million in all"},
        {"more than 16 million pixels", bmp_file({40, 8192, 2049, 1, 0, {}, {}}, ""),
         "larger than 8192 pixels a side or 16 million in all"},
        {"JPEG inside", bmp_file({40, 2, 2, 24, 4, {}, {}}, std::string(16, 0)), "an unsupported kind of compression"},
        {"7 bits a pixel", bmp_file({40, 2, 2, 7, 0, {}, {}}, std::string(16, 0)), "an unknown number of bits per pixel"},
        {"257 colours", bmp_file({40, 2, 2, 8, 0, grey_ramp(257), {}}, std::string(8, 0)),
         "more than 256 palette colours"},
        {"a cut header", std::string("BM\x10\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x02\0\0\0\x02\0\0\0", 26),
         "the header is cut"},
        {"a PCX picture", "\x0a\x05\x01\x08" + std::string(124, 0), "not a BMP picture"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir + "/bad.bmp";
        test_write_file(path, c.file);
        EXPECT_EQ(rm_load_bitmap(path.c_str(), nullptr), nullptr);
        // The log is read while it is still open, so the line has to be in the file by the time
        // the load returns.
        EXPECT_NE(test_read_file(dir + "/log.txt").find("Bad picture: " + path + " (" + c.reason + ")\n"),
                  std::string::npos);
    }
    // The file that overran the library's run-length reader.
    EXPECT_EQ(rm_load_bitmap(PELLAVINE_FIXTURES "/frame/rle8-overrun.bmp", nullptr), nullptr);
    // Only the end of the path is matched, because the fixture directory in front of it depends on
    // the build.
    EXPECT_NE(test_read_file(dir + "/log.txt").find("rle8-overrun.bmp (a run goes past the end of its row)"),
              std::string::npos);
    // A refused picture must leave nothing behind in the resource list.
    EXPECT_EQ(rm_count(), 0);
}

TEST_F(BmpTest, WrittenPicturesReadBackTheSame) {
    BITMAP *indexed = create_bitmap_ex(8, 5, 3);
    BITMAP *colour = create_bitmap_ex(32, 7, 2);
    PALETTE pal;
    // Palette components run from 0 to 63. The odd factors 5 and 11 take green and blue through
    // all 64 values in orders of their own, so the comparison further down shows that every 6-bit
    // value survives being written and read.
    for (int i = 0; i < 256; i++) {
        pal[i].r = uint8_t(i & 63);
        pal[i].g = uint8_t((i * 5) & 63);
        pal[i].b = uint8_t((i * 11) & 63);
    }
    for (int y = 0; y < indexed->h; y++) {
        for (int x = 0; x < indexed->w; x++) {
            indexed->line[y][x] = uint8_t(x * 50 + y);
        }
    }
    for (int y = 0; y < colour->h; y++) {
        for (int x = 0; x < colour->w; x++) {
            // Red changes along x, green along y and blue runs against red, so mirrored rows or
            // columns and swapped channels would all be noticed.
            putpixel(colour, x, y, makecol32(x * 36, y * 200, 255 - x));
        }
    }
    std::string path = dir + "/out.bmp";
    ASSERT_EQ(bmp_save(path.c_str(), indexed, pal), 1);
    std::string bytes = test_read_file(path);
    PALETTE back_pal;
    const char *why = nullptr;
    // Decoding from memory keeps the picture at 8 bits, so the indices themselves can be compared
    // and not just the colours they lead to.
    BITMAP *back = bmp_decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), back_pal, &why);
    ASSERT_NE(back, nullptr) << why;
    ASSERT_EQ(bitmap_color_depth(back), 8);
    for (int y = 0; y < indexed->h; y++) {
        for (int x = 0; x < indexed->w; x++) {
            EXPECT_EQ(back->line[y][x], indexed->line[y][x]);
        }
    }
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(back_pal[i].r, pal[i].r);
        EXPECT_EQ(back_pal[i].g, pal[i].g);
        EXPECT_EQ(back_pal[i].b, pal[i].b);
    }
    destroy_bitmap(back);

    // The same path is used again, so this save also has to replace an existing file. No palette
    // is passed for a 32-bit picture.
    ASSERT_EQ(bmp_save(path.c_str(), colour, nullptr), 1);
    bytes = test_read_file(path);
    back = bmp_decode(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), nullptr, &why);
    ASSERT_NE(back, nullptr) << why;
    for (int y = 0; y < colour->h; y++) {
        for (int x = 0; x < colour->w; x++) {
            EXPECT_EQ(getpixel(back, x, y), getpixel(colour, x, y));
        }
    }
    destroy_bitmap(back);
    // A failed write keeps the old picture.
    safe_file_fail_at(SAFE_FILE_WRITE);
    EXPECT_EQ(bmp_save(path.c_str(), indexed, pal), 0);
    // The bytes still hold the colour picture read back earlier, while the failed save was given
    // the indexed one; equality therefore shows that the file was not replaced or cut.
    EXPECT_EQ(test_read_file(path), bytes);
    destroy_bitmap(indexed);
    destroy_bitmap(colour);
}

} // namespace
