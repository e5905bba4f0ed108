// flood_select: the selected region, its bounding box, the neighbour table and the mask clearing.
#include <gtest/gtest.h>

#include <queue>
#include <random>

#include "tests/saf/saf_test_util.h"

namespace {
// The mask as rows of '.' and '#' over the map's size.
std::vector<std::string> mask_rows(int w, int h, int value = 4) {
    // Reads only the top-left w x h part of the shared buffer. A pixel that is neither 0 nor the
    // wanted value becomes '?', which no expected mask contains, so a stray mark fails the
    // comparison instead of passing as background.
    std::vector<std::string> rows;
    for (int y = 0; y < h; y++) {
        std::string row;
        for (int x = 0; x < w; x++) {
            int v = saf_buffer->line[y][x];
            row.push_back(v == value ? '#' : (v == 0 ? '.' : '?'));
        }
        rows.push_back(row);
    }
    return rows;
}

// The 4-connected region by a plain breadth-first search.
std::vector<std::string> reference_region(BITMAP *map, int sx, int sy) {
    // The result doubles as the visited set. A pixel is marked when it is queued, not when it is
    // taken out, so it enters the queue at most once and the search ends.
    std::vector<std::string> rows(size_t(map->h), std::string(size_t(map->w), '.'));
    int s = map->line[sy][sx];
    std::queue<std::pair<int, int>> todo;
    todo.push({sx, sy});
    rows[size_t(sy)][size_t(sx)] = '#';
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
        for (int i = 0; i < 4; i++) {
            int nx = x + dx[i], ny = y + dy[i];
            if (nx >= 0 && ny >= 0 && nx < map->w && ny < map->h && rows[size_t(ny)][size_t(nx)] == '.' &&
                map->line[ny][nx] == s) {
                rows[size_t(ny)][size_t(nx)] = '#';
                todo.push({nx, ny});
            }
        }
    }
    return rows;
}
} // namespace

TEST(FloodSelect, Shapes) {
    saf_test_init();
    struct Case {
        const char *what;
        std::vector<std::string> rows;
        int x, y;
        std::vector<std::string> mask;
        SafRect rect;
    };
    // The rectangle is listed as x1, x2, y1, y2 with both ends included: the inner hole covers
    // columns 1 to 3 of row 1 alone, hence {1, 3, 1, 1}. The shapes make the fill turn back on
    // itself. From the right arm of the U it must go down, left and up again, and the spiral's
    // one-pixel path winds inward to (3, 2).
    std::vector<Case> cases = {
        {"U shape with both arms up",
         {"1001", "1001", "1111", "0000"},
         0,
         0,
         {"#..#", "#..#", "####", "...."},
         {0, 3, 0, 2}},
        {"U reached from the right arm",
         {"10010", "10010", "11110"},
         3,
         0,
         {"#..#.", "#..#.", "####."},
         {0, 3, 0, 2}},
        {"diagonal touch", {"10", "01"}, 0, 0, {"#.", ".."}, {0, 0, 0, 0}},
        {"last row and column", {"0001", "0001", "1111"}, 3, 2, {"...#", "...#", "####"}, {0, 3, 0, 2}},
        {"inner hole", {"22222", "20002", "22222"}, 1, 1, {".....", ".###.", "....."}, {1, 3, 1, 1}},
        {"spiral",
         {"111111", "000001", "111101", "100001", "111111"},
         0,
         0,
         {"######", ".....#", "####.#", "#....#", "######"},
         {0, 5, 0, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BITMAP *map = map_from_rows(c.rows);
        flood_select(map, nullptr, c.x, c.y, 4);
        EXPECT_EQ(mask_rows(map->w, map->h), c.mask);
        EXPECT_EQ(saf_rect.x1, c.rect.x1);
        EXPECT_EQ(saf_rect.x2, c.rect.x2);
        EXPECT_EQ(saf_rect.y1, c.rect.y1);
        EXPECT_EQ(saf_rect.y2, c.rect.y2);
        // The same seed again gives the same mask and rectangle.
        flood_select(map, nullptr, c.x, c.y, 4);
        EXPECT_EQ(mask_rows(map->w, map->h), c.mask);
        EXPECT_EQ(saf_rect.x2, c.rect.x2);
        destroy_bitmap(map);
    }
}

TEST(FloodSelect, MatchesAPlainSearchOnRandomMaps) {
    saf_test_init();
    // The fixed seed makes a failing round repeatable.
    std::mt19937 rng(99);
    for (int round = 0; round < 200; round++) {
        int w = 1 + int(rng() % 60), h = 1 + int(rng() % 40);
        BITMAP *map = create_bitmap_ex(8, w, h);
        // With only two or three values, neighbours often match, which gives large, ragged regions
        // instead of single pixels.
        int values = 2 + int(rng() % 2);
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                map->line[y][x] = uint8_t(rng() % values);
            }
        }
        int sx = int(rng() % w), sy = int(rng() % h);
        flood_select(map, nullptr, sx, sy, 4);
        std::vector<std::string> want = reference_region(map, sx, sy);
        ASSERT_EQ(mask_rows(w, h), want) << "round " << round;
        // The expected box is taken from the reference mask. The seed pixel belongs to its own
        // region, so these start values, outside the largest map of 60 x 40, are sure to be
        // replaced.
        int x1 = 9999, x2 = -1, y1 = 9999, y2 = -1;
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (want[size_t(y)][size_t(x)] == '#') {
                    x1 = std::min(x1, x), x2 = std::max(x2, x), y1 = std::min(y1, y), y2 = std::max(y2, y);
                }
            }
        }
        ASSERT_EQ(saf_rect.x1, x1);
        ASSERT_EQ(saf_rect.x2, x2);
        ASSERT_EQ(saf_rect.y1, y1);
        ASSERT_EQ(saf_rect.y2, y2);
        destroy_bitmap(map);
    }
}

TEST(FloodSelect, SeedOutsideChangesNothing) {
    saf_test_init();
    BITMAP *map = map_from_rows({"0110", "0110"});
    // A valid fill first leaves a mask and a box over columns 1 and 2, so there is something to
    // lose. A seed outside the map must be turned down before the previous rectangle is cleared,
    // or the mask would vanish.
    flood_select(map, nullptr, 1, 0, 4);
    SafRect before = saf_rect;
    std::vector<std::string> mask = mask_rows(4, 2);
    // One seed past each side of the 4 x 2 map; x = 4 and y = 2 are the first positions beyond the
    // last column and row.
    const int seeds[][2] = {{-1, 0}, {4, 0}, {0, 2}, {0, -1}};
    for (const auto &s : seeds) {
        flood_select(map, nullptr, s[0], s[1], 4);
        EXPECT_EQ(mask_rows(4, 2), mask);
        EXPECT_EQ(saf_rect.x1, before.x1);
        EXPECT_EQ(saf_rect.x2, before.x2);
    }
    destroy_bitmap(map);
}

TEST(FloodSelect, NeighbourTableAndRightEdge) {
    saf_test_init();
    // The seed's region is columns 2 and 3 in both rows. The table is indexed by the values of the
    // second map: 6 and 3 lie just left of the region, 7 and 4 at its first column. The 8 and 5 in
    // column 3 are inside the region but stay unrecorded.
    BITMAP *map = map_from_rows({"0011", "2211"});
    BITMAP *nb = map_from_rows({"5678", "9345"});
    flood_select(map, nb, 2, 0, 254);
    EXPECT_EQ(mask_rows(4, 2, 254), (std::vector<std::string>{"..##", "..##"}));
    std::vector<int> seen;
    // Walks the whole table in rising order, so the list comes out sorted, and an entry must be
    // either 1 or -1.
    for (int v = 0; v < SAF_NEIGHBOUR_VALUES; v++) {
        if (saf_neighbours[v] == 1) {
            seen.push_back(v);
        } else {
            EXPECT_EQ(saf_neighbours[v], -1);
        }
    }
    // The left stops (6 and 3) and the pixels where runs were started; nothing beyond the edge.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 6, 7}));
    destroy_bitmap(map);
    destroy_bitmap(nb);
}

TEST(FloodSelect, ClearsThePreviousRectangleOrAllAfterARightEdgeOfZero) {
    saf_test_init();
    // The order of the three fills matters, because a fill clears by the rectangle that the one
    // before it left. The 0s join through the last row, so the first rectangle spans columns 0 to
    // 3, while the 1s fill column 0 alone.
    BITMAP *map = map_from_rows({"1000", "1000", "0000"});
    flood_select(map, nullptr, 2, 0, 4); // the 0s: right x 3
    saf_buffer->line[100][100] = 9;      // outside the previous rectangle: kept
    flood_select(map, nullptr, 0, 0, 4); // column 0: right x 0
    EXPECT_EQ(saf_buffer->line[100][100], 9);
    EXPECT_EQ(saf_rect.x2, 0);
    flood_select(map, nullptr, 0, 0, 4); // after right x 0 the whole buffer is cleared
    EXPECT_EQ(saf_buffer->line[100][100], 0);
    destroy_bitmap(map);
}
