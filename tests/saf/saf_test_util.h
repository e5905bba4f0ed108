// Helpers of the SAF test programs: maps from text, the SAF buffer, file bytes.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

#include "frame/log.h"
#include "saf/saf.h"
#include "tests/support/test_support.h"

// The library in memory and a 1280 x 960 SAF buffer, as a display would make them.
inline void saf_test_init() {
    test_init_allegro_memory();
    if (!saf_buffer) {
        BITMAP *like = create_bitmap_ex(32, 1280, 960);
        create_saf_buffer(like);
        destroy_bitmap(like);
    }
}

// An 8-bit map from rows of digits ('0' to '9'); other characters are value 0.
inline BITMAP *map_from_rows(const std::vector<std::string> &rows) {
    int h = int(rows.size());
    int w = h ? int(rows[0].size()) : 0;
    BITMAP *map = create_bitmap_ex(8, w, h);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            char c = rows[size_t(y)][size_t(x)];
            map->line[y][x] = uint8_t(c >= '0' && c <= '9' ? c - '0' : 0);
        }
    }
    return map;
}

inline std::vector<std::string> rows_of_map(BITMAP *map) {
    std::vector<std::string> rows;
    for (int y = 0; y < map->h; y++) {
        std::string row;
        for (int x = 0; x < map->w; x++) {
            row.push_back(char('0' + map->line[y][x]));
        }
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<uint8_t> bytes_of(const std::string &s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

// The pixels of a map in scan order (serpentine), as the run stream visits them.
inline std::vector<int> serpentine(BITMAP *map) {
    std::vector<int> out;
    for (int y = 0; y < map->h; y++) {
        for (int s = 0; s < map->w; s++) {
            out.push_back(map->line[y][(y & 1) ? map->w - 1 - s : s]);
        }
    }
    return out;
}

inline uint32_t pixel32(BITMAP *b, int x, int y) {
    return reinterpret_cast<uint32_t *>(b->line[y])[x];
}
inline void set_pixel32(BITMAP *b, int x, int y, uint32_t v) {
    reinterpret_cast<uint32_t *>(b->line[y])[x] = v;
}

// Inside a death test: the fatal path writes log.txt and config.ini, so it runs in dir, where
// the parent then reads the log.
inline void saf_fatal_in(const std::string &dir) {
    if (chdir(dir.c_str()) == 0) {
        log_open("log.txt");
    }
}
