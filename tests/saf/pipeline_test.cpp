// The whole picture pipeline on generated pictures, guarded by checksums of every stage: the
// inner loops may be made faster, but not one output pixel may change.
#include <gtest/gtest.h>

#include <cstdio>

#include "frame/resources.h"
#include "tests/saf/saf_sample.h"
#include "tests/saf/saf_test_util.h"

namespace {
// FNV-1a over n bytes starting from h, so one call can go on from the result of the last; with n =
// 0 it returns h unchanged.
uint64_t fnv(uint64_t h, const void *data, size_t n) {
    const uint8_t *p = static_cast<const uint8_t *>(data);
    for (size_t i = 0; i < n; i++) {
        h = (h ^ p[i]) * 0x100000001B3ull;
    }
    return h;
}

// Chains the rows into one hash, taking only the first w pixels of each, so a smaller picture
// inside a larger bitmap is summed without what lies beyond it. At 32 bits the hash covers all
// four bytes of a pixel.
uint64_t checksum(BITMAP *b, int w, int h) {
    uint64_t sum = 0xCBF29CE484222325ull;
    int bytes = bitmap_color_depth(b) / 8;
    for (int y = 0; y < h; y++) {
        sum = fnv(sum, b->line[y], size_t(w) * size_t(bytes));
    }
    return sum;
}

// The tests fill this by position, so the order of the fields is the order of the numbers there.
struct Sums {
    uint64_t doubled, drawn, antialiased, r800, r1024, r1280;
};

Sums run_pipeline(BITMAP *map, CKeyList *keys, bool doubled) {
    Sums s = {};
    BITMAP *work = rm_create_bitmap_ex(8, map->w, map->h);
    blit(map, work, 0, 0, 0, 0, map->w, map->h);
    if (doubled) {
        // Only the returned bitmap is used and destroyed from here on.
        work = double_area_map(work, 1280, 960);
    }
    s.doubled = checksum(work, work->w, work->h);
    BITMAP *pic = create_bitmap_ex(32, 1280, 960);
    clear_bitmap(pic);
    if (doubled) {
        // Seeds are positions in the map, so the keys must be bound again to the doubled one
        // before drawing.
        find_saf_areas(work, keys);
    }
    draw_saf(work, pic, keys, 0, 0, 0);
    s.drawn = checksum(pic, 1280, 960);
    // Blends pixels already in pic, so it has to follow draw_saf and the sum of the drawn stage.
    antialias_saf(work, pic, 0, 0);
    s.antialiased = checksum(pic, 1280, 960);
    BITMAP *out = create_bitmap_ex(32, 1280, 960);
    // Both tests expect r1280 to equal antialiased: at equal size the resize changes nothing.
    const int sizes[3][2] = {{800, 600}, {1024, 768}, {1280, 960}};
    uint64_t *dst[3] = {&s.r800, &s.r1024, &s.r1280};
    for (int i = 0; i < 3; i++) {
        clear_bitmap(out);
        resize_bitmap(pic, out, sizes[i][0], sizes[i][1]);
        *dst[i] = checksum(out, sizes[i][0], sizes[i][1]);
    }
    destroy_bitmap(out);
    destroy_bitmap(pic);
    rm_destroy(work);
    return s;
}

void expect_sums(const Sums &got, const Sums &want) {
    // Printed so that a deliberate change of the output can be taken over.
    printf("doubled 0x%016llxull drawn 0x%016llxull aa 0x%016llxull\n800 0x%016llxull 1024 0x%016llxull "
           "1280 0x%016llxull\n",
           (unsigned long long)got.doubled, (unsigned long long)got.drawn,
           (unsigned long long)got.antialiased, (unsigned long long)got.r800, (unsigned long long)got.r1024,
           (unsigned long long)got.r1280);
    // The checks carry on after a mismatch and stand in pipeline order, so the first to fail
    // points at the stage that changed.
    EXPECT_EQ(got.doubled, want.doubled);
    EXPECT_EQ(got.drawn, want.drawn);
    EXPECT_EQ(got.antialiased, want.antialiased);
    EXPECT_EQ(got.r800, want.r800);
    EXPECT_EQ(got.r1024, want.r1024);
    EXPECT_EQ(got.r1280, want.r1280);
}
} // namespace

TEST(Pipeline, BoardPictureAtDoubleSize) {
    saf_test_init();
    CKeyList *keys = nullptr;
    BITMAP *map = saf_sample::make_board(&keys);
    EXPECT_GT(keys->count, 440);
    Sums got = run_pipeline(map, keys, true);
    expect_sums(got, Sums{0x70ff7173772e6cb3ull, 0x50215485af9a7a3eull, 0xd375591e9b4282b0ull,
                          0x4e0381598238a866ull, 0xbe442200c6e4ffdbull, 0xd375591e9b4282b0ull});
    free_ckeys(keys);
    destroy_bitmap(map);
}

TEST(Pipeline, TitlePictureAtItsOwnSize) {
    saf_test_init();
    CKeyList *keys = nullptr;
    BITMAP *map = saf_sample::make_title(&keys);
    Sums got = run_pipeline(map, keys, false);
    expect_sums(got, Sums{0xcc25059ad19b18c4ull, 0x6f732f319c1ea71eull, 0x27164b597d270a04ull,
                          0x07ea71a823e57fe9ull, 0x110ddbfb3f751e02ull, 0x27164b597d270a04ull});
    free_ckeys(keys);
    destroy_bitmap(map);
}
