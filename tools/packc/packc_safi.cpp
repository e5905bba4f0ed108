// Region pictures to SAF files: conversion to an area map, colour keys by region, the writer.
#include <allegro.h>
#include <vector>

#include "editor/convert.h"
#include "boards/brick_grid.h"
#include "frame/resources.h"
#include "frame/shutdown.h"
#include "saf/saf.h"
#include "tools/packc/packc.h"

static int fail(std::string *error, const std::string &what) {
    if (error) {
        *error = what;
    }
    return 0;
}

// Labels the areas of a map in the order the game binds keys to them: by their first pixel in
// rows 0 to h - 2, columns 0 to w - 2. Returns the number of areas; label 0 means none.
static int label_areas(BITMAP *map, std::vector<int> *label, std::vector<int> *first) {
    int w = map->w, h = map->h, n = 0;
    label->assign(size_t(w) * size_t(h), 0);
    first->clear();
    std::vector<int> stack;
    for (int y = 0; y < h - 1; y++) {
        for (int x = 0; x < w - 1; x++) {
            if ((*label)[size_t(y * w + x)]) {
                continue;
            }
            n++;
            first->push_back(y * w + x);
            int v = map->line[y][x];
            stack.assign(1, y * w + x);
            (*label)[size_t(y * w + x)] = n;
            while (!stack.empty()) {
                int p = stack.back();
                stack.pop_back();
                int px = p % w, py = p / w;
                const int nx[4] = {px - 1, px + 1, px, px}, ny[4] = {py, py, py - 1, py + 1};
                for (int i = 0; i < 4; i++) {
                    if (nx[i] < 0 || ny[i] < 0 || nx[i] >= w || ny[i] >= h) {
                        continue;
                    }
                    int q = ny[i] * w + nx[i];
                    if (!(*label)[size_t(q)] && map->line[ny[i]][nx[i]] == v) {
                        (*label)[size_t(q)] = n;
                        stack.push_back(q);
                    }
                }
            }
        }
    }
    return n;
}

// The game may draw a picture from its map doubled with smoothed edges, binding the keys to the
// doubled map's areas. Checks that every key still meets its own area there, and that no area
// escapes the binding at the last row or column. Returns an empty text when all is well.
static std::string check_binding(BITMAP *map, int key_count) {
    std::vector<int> label, first, dlabel, dfirst;
    int n = label_areas(map, &label, &first);
    if (n != key_count) {
        return "an area lies only in the last row or column (" + std::to_string(key_count) + " areas, " +
               std::to_string(n) + " bound)";
    }
    BITMAP *copy = rm_create_bitmap_ex(8, map->w, map->h);
    if (!copy) {
        return "out of memory";
    }
    blit(map, copy, 0, 0, 0, 0, map->w, map->h);
    BITMAP *doubled = double_area_map(copy, map->w * 2, map->h * 2);
    int dn = label_areas(doubled, &dlabel, &dfirst);
    std::string problem;
    for (int k = 0; k < dn && k < n && problem.empty(); k++) {
        int x = dfirst[size_t(k)] % doubled->w / 2, y = dfirst[size_t(k)] / doubled->w / 2;
        if (label[size_t(y * map->w + x)] != k + 1) {
            problem =
                "doubling changes the areas near (" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    }
    if (problem.empty() && dn != n) {
        problem = "doubling gives " + std::to_string(dn) + " areas instead of " + std::to_string(n);
    }
    rm_destroy(doubled);
    return problem;
}

static void set_colour(CKey *key, int row, int column, uint32_t rgb) {
    uint8_t *c = key->colours + ckey_colour_offset(row, column);
    c[0] = uint8_t(rgb >> 16);
    c[1] = uint8_t(rgb >> 8);
    c[2] = uint8_t(rgb);
    // A red byte of 0 marks an empty control colour in the editor; keep every colour visible there.
    if (c[0] == 0) {
        c[0] = 1;
    }
}

void packc_style_corners(SafKeyStyle *style, int w, int h, uint32_t tl, uint32_t tr, uint32_t bl,
                         uint32_t br) {
    style->grid_w = w;
    style->grid_h = h;
    for (int r = 0; r < h; r++) {
        for (int c = 0; c < w; c++) {
            uint32_t out = 0;
            for (int s = 0; s <= 16; s += 8) {
                int a = int((tl >> s) & 0xFF), b = int((tr >> s) & 0xFF);
                int d = int((bl >> s) & 0xFF), e = int((br >> s) & 0xFF);
                int fx = w > 1 ? c * 256 / (w - 1) : 0, fy = h > 1 ? r * 256 / (h - 1) : 0;
                int top = a + (b - a) * fx / 256, bottom = d + (e - d) * fx / 256;
                out |= uint32_t(top + (bottom - top) * fy / 256) << s;
            }
            style->colours[r * w + c] = out;
        }
    }
}

int packc_save_region_picture(BITMAP *region, const SafStyleFn &style, const std::string &path,
                              const int8_t (*bricks)[PACKC_GRID_W], std::string *error) {
    if (!region || bitmap_color_depth(region) != 8) {
        return fail(error, "not an 8-bit region picture");
    }
    // The conversion turns the picture into the area map; keep the region indices for the styles.
    BITMAP *indices = create_bitmap_ex(8, region->w, region->h);
    if (!indices) {
        return fail(error, "out of memory");
    }
    blit(region, indices, 0, 0, 0, 0, region->w, region->h);
    // The conversion selects areas in the SAF buffer, which a tool has no display to make.
    if (!saf_buffer || saf_buffer->w < region->w || saf_buffer->h < region->h) {
        BITMAP *like =
            create_bitmap_ex(8, region->w > 1280 ? region->w : 1280, region->h > 960 ? region->h : 960);
        create_saf_buffer(like);
        destroy_bitmap(like);
    }
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    if (!convert_bmp_to_safi(region, keys) || convert_values_needed > 4) {
        destroy_bitmap(indices);
        free_ckeys(keys);
        return fail(error, "the picture needs more than the five area values a file can hold");
    }
    for (int k = 1; k <= keys->count; k++) {
        CKey *key = &keys->key[k];
        SafKeyStyle s;
        int x = key->seed_x, y = key->seed_y;
        style(x, y, getpixel(indices, x, y), &s);
        int w = s.grid_w < 1 ? 1 : s.grid_w > SAF_GRID_MAX ? SAF_GRID_MAX : s.grid_w;
        int h = s.grid_h < 1 ? 1 : s.grid_h > SAF_GRID_MAX ? SAF_GRID_MAX : s.grid_h;
        key->grid_w = uint8_t(w);
        key->grid_h = uint8_t(h);
        for (int r = 0; r < h; r++) {
            for (int c = 0; c < w; c++) {
                set_colour(key, r, c, s.colours[r * w + c]);
            }
        }
        key->material = uint8_t(s.material < 0 || s.material > 4 ? 1 : s.material);
    }
    destroy_bitmap(indices);
    std::string problem = check_binding(region, keys->count);
    if (!problem.empty()) {
        free_ckeys(keys);
        return fail(error, problem);
    }
    int ok;
    if (bricks) {
        // The writer takes a board's bricks from safi_bricks while the editor flag is set.
        for (int r = 0; r < PACKC_GRID_H; r++) {
            for (int c = 0; c < PACKC_GRID_W; c++) {
                safi_bricks[c * SAFI_BRICKS_Y + r] = bricks[r][c];
            }
        }
        int old_mode = editor_mode, old_class = board_class;
        editor_mode = 1;
        board_class = 0;
        ok = save_safi(path.c_str(), region, keys, 7);
        editor_mode = old_mode;
        board_class = old_class;
    } else {
        ok = save_safi(path.c_str(), region, keys, 3);
    }
    free_ckeys(keys);
    return ok ? 1 : fail(error, "cannot write " + path);
}
