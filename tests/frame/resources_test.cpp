// The RM list: registration order, unlinking at every position, release of everything.
#include <allegro.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <climits>
#include <string>
#include <vector>

#include "frame/log.h"
#include "frame/resources.h"
#include "tests/support/test_support.h"

namespace {

// The list is global, so it is emptied on both sides of each test; counts and head or tail checks
// rely on starting from nothing.
class RmTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test_init_allegro_memory();
        rm_destroy_all();
    }
    void TearDown() override {
        // Takes out an allocator such as no_memory, so that later tests get their records again.
        rm_set_record_allocator(nullptr);
        rm_destroy_all();
    }
};

std::vector<void *> handles_on_list() {
    std::vector<void *> out;
    // The walk ends at rm_tail without reading its next pointer, so a wrong rm_tail shows up as a
    // list that is too short or too long.
    for (RmRecord *r = rm_head; r; r = (r == rm_tail) ? nullptr : r->next) {
        out.push_back(r->handle);
    }
    return out;
}

TEST_F(RmTest, NoneAndStrangersChangeNothing) {
    EXPECT_EQ(rm_destroy(nullptr), 0);
    BITMAP *tracked = rm_create_bitmap_ex(32, 4, 4);
    BITMAP *stranger = create_bitmap_ex(32, 4, 4);
    // With a record on the list the result is 1 even for a null or unknown handle, while the empty
    // list above gave 0: the value does not tell whether something was released.
    EXPECT_EQ(rm_destroy(nullptr), 1);
    EXPECT_EQ(rm_destroy(stranger), 1);
    EXPECT_EQ(handles_on_list(), std::vector<void *>{tracked});
    // The stranger was left alone: it is still a usable bitmap.
    putpixel(stranger, 1, 1, 0x123456);
    EXPECT_EQ(getpixel(stranger, 1, 1), 0x123456);
    destroy_bitmap(stranger);
}

TEST_F(RmTest, EmptyListDestroyReportsZero) {
    BITMAP *stranger = create_bitmap_ex(32, 2, 2);
    EXPECT_EQ(rm_destroy(stranger), 0);
    destroy_bitmap(stranger);
}

TEST_F(RmTest, UnlinkingAtEveryPosition) {
    // Remove the head, the middle and the tail of a list of three.
    for (int victim = 0; victim < 3; victim++) {
        // The round before left two survivors and the extra bitmap, so each victim needs a fresh
        // list.
        rm_destroy_all();
        std::vector<void *> all;
        for (int i = 0; i < 3; i++) {
            all.push_back(rm_create_bitmap_ex(32, 8, 8));
        }
        // For victim 1 the list goes from 0, 1, 2 to 0, 2; erasing the same index from the vector
        // gives the expected order.
        EXPECT_EQ(rm_destroy(all[victim]), 1);
        all.erase(all.begin() + victim);
        EXPECT_EQ(handles_on_list(), all) << "victim " << victim;
        EXPECT_EQ(rm_head->handle, all.front());
        EXPECT_EQ(rm_tail->handle, all.back());
        // Appending still goes to the tail.
        void *extra = rm_create_bitmap_ex(8, 2, 2);
        // After victim 2 this also shows that rm_tail had moved back to a live record.
        EXPECT_EQ(rm_tail->handle, extra);
    }
}

TEST_F(RmTest, OnlyRecordThenNewRegistration) {
    BITMAP *only = rm_create_bitmap_ex(32, 4, 4);
    // Removing the only record has to clear both ends; a stale rm_tail would have the next
    // registration append to a freed record.
    EXPECT_EQ(rm_destroy(only), 1);
    EXPECT_EQ(rm_head, nullptr);
    EXPECT_EQ(rm_tail, nullptr);
    BITMAP *next = rm_create_bitmap_ex(32, 4, 4);
    ASSERT_NE(rm_head, nullptr);
    EXPECT_EQ(rm_head, rm_tail);
    EXPECT_EQ(rm_head->handle, next);
}

TEST_F(RmTest, DestroyAllReleasesEveryKindOnce) {
    // Under the sanitizer build a double release or a leak of a record fails this test.
    for (int n : {0, 1, 2, 50}) {
        // With n = 50 this makes 16 samples (i = 2, 5, ... 47) and 34 bitmaps of both depths; n =
        // 0 covers releasing an empty list.
        for (int i = 0; i < n; i++) {
            if (i % 3 == 2) {
                rm_add_sample(create_sample(16, 0, 8000, 100));
            } else {
                rm_create_bitmap_ex(i % 2 ? 8 : 32, 3, 3);
            }
        }
        EXPECT_EQ(rm_count(), n);
        rm_destroy_all();
        EXPECT_EQ(rm_count(), 0);
        EXPECT_EQ(rm_head, nullptr);
        EXPECT_EQ(rm_tail, nullptr);
    }
    // A null sample gets no record, so the count stays at zero.
    rm_add_sample(nullptr);
    EXPECT_EQ(rm_count(), 0);
}

TEST_F(RmTest, FailedLoadRegistersNothing) {
    EXPECT_EQ(rm_load_bitmap("/nonexistent/picture.bmp", nullptr), nullptr);
    EXPECT_EQ(rm_load_sample("/nonexistent/sound.wav"), nullptr);
    EXPECT_EQ(rm_count(), 0);
}

// A BMP header of the given size and bit depth, with a few data bytes after it.
std::string bmp_header(int32_t w, int32_t h, int bits, uint32_t compression = 0, uint32_t colours = 0) {
    std::string b = "BM";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; i++) {
            // The lowest byte goes first, as BMP fields are little-endian: 70 becomes 46 00 00 00.
            b.push_back(char(v >> (8 * i)));
        }
    };
    auto u16 = [&](uint16_t v) {
        b.push_back(char(v));
        b.push_back(char(v >> 8));
    };
    // The 54 header bytes and 16 data bytes make the file size of 70; the 54 two fields on is the
    // offset of the pixels.
    u32(70);
    u32(0);
    u32(54);
    u32(40);
    u32(uint32_t(w));
    u32(uint32_t(h));
    u16(1);
    u16(uint16_t(bits));
    u32(compression);
    u32(0);
    u32(0);
    u32(0);
    u32(colours);
    u32(0);
    // The data is 16 bytes whatever the header claims. That is just enough for 2x2 at 24 bits,
    // where each 6-byte row is padded to 8.
    b += std::string(16, '\x7f');
    return b;
}

// Headers that claim what the file cannot hold, or that no reader could take, are refused with a
// log line.
TEST_F(RmTest, PictureHeadersTheReaderCannotTakeAreRefused) {
    std::string dir = test_make_temp_dir("badbmp");
    ASSERT_EQ(log_open((dir + "/log.txt").c_str()), 0);
    struct Case {
        int32_t w, h;
        int bits;
        uint32_t compression, colours;
        bool loads;
    };
    // The refused rows each bend the header in one way: huge, negative or zero sizes, an odd
    // depth, compression, or 257 colours where 256 still loads. At 5000x5000 and 8 bits the pixels
    // alone would take 25,000,000 bytes.
    const Case cases[] = {
        {2, 2, 24, 0, 0, true},          {2, 2, 8, 0, 256, true},      {0x7fffffff, 1, 32, 0, 0, false},
        {1, INT32_MIN, 32, 0, 0, false}, {-5, 4, 24, 0, 0, false},     {0, 4, 24, 0, 0, false},
        {9000, 2, 32, 0, 0, false},      {5000, 5000, 8, 0, 0, false}, {4, 4, 7, 0, 0, false},
        {2, 2, 8, 1, 0, false},          {2, 2, 8, 0, 257, false},
    };
    std::string path = dir + "/p.bmp";
    for (const Case &c : cases) {
        test_write_file(path, bmp_header(c.w, c.h, c.bits, c.compression, c.colours));
        BITMAP *b = rm_load_bitmap(path.c_str(), nullptr);
        EXPECT_EQ(b != nullptr, c.loads)
            << c.w << "x" << c.h << "x" << c.bits << " " << c.compression << " " << c.colours;
        // A refused picture leaves b null, which is harmless here; a loaded one is unlinked and
        // released before the next case.
        rm_destroy(b);
    }
    // A pixel offset past the end of the file would have the reader walk to it byte by byte.
    std::string far = bmp_header(2, 2, 24);
    // Bytes 10 to 13 hold the pixel offset, so setting the top one turns 54 into 0x47000036, far
    // beyond the 70 bytes present.
    far[13] = '\x47';
    test_write_file(dir + "/far.bmp", far);
    EXPECT_EQ(rm_load_bitmap((dir + "/far.bmp").c_str(), nullptr), nullptr);
    test_write_file(dir + "/short.bmp", "BM\x01");
    EXPECT_EQ(rm_load_bitmap((dir + "/short.bmp").c_str(), nullptr), nullptr);
    log_close();
    EXPECT_NE(test_read_file(dir + "/log.txt").find("Bad picture: " + path), std::string::npos);
}

// Fails only the allocation of list records; the bitmap itself is still loaded by the library.
void *no_memory(unsigned long) {
    return nullptr;
}

TEST_F(RmTest, OutOfMemoryForARecordIsLoggedAndTheResourceStillWorks) {
    std::string dir = test_make_temp_dir("rmlog");
    std::string log = dir + "/log.txt";
    ASSERT_EQ(log_open(log.c_str()), 0);
    rm_set_record_allocator(no_memory);
    BITMAP *b = rm_load_bitmap(PELLAVINE_FIXTURES "/frame/tiny.bmp", nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(rm_count(), 0);
    // A failed registration returns 0 and leaves the bitmap with the caller.
    EXPECT_EQ(rm_add("by hand", RM_BITMAP, b), 0);
    log_close();
    EXPECT_EQ(test_read_file(log),
              "Out of memory when trying to add to RM list: " PELLAVINE_FIXTURES "/frame/tiny.bmp\n"
              "Out of memory when trying to add to RM list: by hand\n");
    // No record points at b, so rm_destroy_all in TearDown would not release it.
    destroy_bitmap(b);
}

} // namespace
