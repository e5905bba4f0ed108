// The .safi reader: header, the area map, the colour keys, the bricks and the board class.
#include <allegro.h>
#include <cstdio>
#include <cstring>

#include "frame/display.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "platform/platform.h"
#include "saf/saf_local.h"

// Loads a SAFI picture in two passes over one byte buffer. After the magic and version, a dry run
// walks each tagged section and refuses the file if data is short or a map too big; the second
// pass then walks the same sections and fills the globals. The second pass hardly tests for
// missing bytes because the first has proved they are there, so a change to how one pass steps
// through a section must be made in the other too. Results land in last_area_map, last_ckeys,
// board_class and the section and brick tables here.
SafiSection safi_sections[SAFI_MAX_SECTIONS];
// Counts every section met, so it can exceed SAFI_MAX_SECTIONS; clamp it before using it to index
// safi_sections.
int safi_section_count = 0;
// Stored column by column: cell (x, y) is at x * SAFI_BRICKS_Y + y. It keeps its old contents when
// a file has no brick section.
int8_t safi_bricks[SAFI_BRICKS_X * SAFI_BRICKS_Y];
// Set to 1 only when the current load met a brick section, which tells fresh bricks from those of
// an earlier load.
int safi_bricks_read = 0;

namespace {
// Larger files are not pictures of this game; they are refused before being read whole.
constexpr long SAFI_MAX_FILE_BYTES = 64L * 1024 * 1024;

// A cursor over bytes it does not own. pos never passes size, which the subtraction in skip relies
// on.
struct Source {
    const uint8_t *data;
    size_t size;
    size_t pos;
};

// Returns 0 to 255, or -1 at the end without moving, so callers can tell a missing byte from a
// zero one.
int read_byte(Source &s) {
    return s.pos < s.size ? s.data[s.pos++] : -1;
}

// High byte first: 0x01 0x40 gives 1 * 256 + 64 = 320. The result is 0 to 65535, or -1 if either
// byte is missing.
int read_u16(Source &s) {
    int hi = read_byte(s);
    int lo = read_byte(s);
    if (hi < 0 || lo < 0) {
        return -1;
    }
    return hi * 256 + lo;
}

bool skip(Source &s, size_t n) {
    // Comparing with the bytes left, rather than adding n to pos, cannot overflow. On failure the
    // cursor goes to the end, so later reads fail too.
    if (s.size - s.pos < n) {
        s.pos = s.size;
        return false;
    }
    s.pos += n;
    return true;
}

// The largest map a file may bring: every map is rasterised through the SAF buffer.
void map_limit(int *w, int *h) {
    if (saf_buffer) {
        *w = saf_buffer->w;
        *h = saf_buffer->h;
    } else {
        *w = IMAGE_W;
        *h = IMAGE_H;
    }
}

// Both switches must be exactly 1; any other non-zero value leaves the map at its file size.
bool wants_double(int allow_double) {
    return allow_double == 1 && saf_double_resolution == 1;
}

// Skips one run of the stream; its count, or -1 when the data ends inside it.
int skip_run(Source &s) {
    int b = read_byte(s);
    if (b < 0) {
        return -1;
    }
    // The upper six bits hold the length less one: byte 11 gives (11 >> 2) + 1 = 3. Lengths 63 and
    // 64 are escapes for a longer count in the next one or two bytes, to which 62 is added, so
    // byte 248 followed by 10 means 72.
    int count = (b >> 2) + 1;
    if (count == 63) {
        int n = read_byte(s);
        return n < 0 ? -1 : n + 62;
    }
    if (count == 64) {
        int n = read_u16(s);
        return n < 0 ? -1 : n + 62;
    }
    return count;
}

// First pass: the whole file is checked before anything is changed, so that a damaged file
// leaves the loader slots, the key list it would merge into and the brick grid as they were.
bool check_file(Source s, const char *name, int allow_double) {
    for (;;) {
        int tag = read_byte(s);
        // Both a zero tag and the end of the data close the file, so a missing end tag is
        // accepted.
        if (tag <= 0) {
            return true;
        }
        switch (tag) {
            case SAFI_TAG_ALE: {
                int w = read_u16(s);
                int h = read_u16(s);
                if (w < 0 || h < 0) {
                    log_line("%s: truncated SAF ALE section", name);
                    return false;
                }
                int lw, lh;
                map_limit(&lw, &lh);
                // A map already exactly at the limit is not counted as doubled. With a 640 x 480
                // limit, 320 x 240 needs 640 x 480 and passes, while 400 x 300 would need 800 x
                // 600 and is refused.
                int64_t need_w = wants_double(allow_double) && !(w == lw && h == lh) ? 2 * int64_t(w) : w;
                int64_t need_h = wants_double(allow_double) && !(w == lw && h == lh) ? 2 * int64_t(h) : h;
                if (need_w > lw || need_h > lh) {
                    log_line("%s: area map of %d x %d is larger than the saf buffer of %d x %d", name, w, h,
                             lw, lh);
                    return false;
                }
                // 64 bits are needed, as 65535 x 65535 overflows an int. The walk stops once the
                // runs cover all but the last pixel: for 4 x 2, runs of 3 and 4 reach 7 and no
                // further run is read. It must end where ale_decode ends, or the next tag is taken
                // from the wrong byte.
                int64_t last = int64_t(w) * h - 1;
                int64_t at = 0;
                while (at < last) {
                    int count = skip_run(s);
                    if (count < 0) {
                        log_line("%s: truncated SAF ALE section", name);
                        return false;
                    }
                    at += count;
                }
                break;
            }
            case SAFI_TAG_CKEYS: {
                int n = read_u16(s);
                for (int i = 0; i < n; i++) {
                    int flag = read_byte(s);
                    // Only flag 1 is followed by a material byte; a missing one is turned into the
                    // same failure as a missing flag.
                    if (flag == 1 && read_byte(s) < 0) {
                        flag = -1;
                    }
                    int gw = read_byte(s);
                    int gh = read_byte(s);
                    // The sizes are stored less one, so 0 means one cell. skip comes last so that
                    // a size of -1 never reaches the multiplication.
                    if (n < 0 || flag < 0 || gw < 0 || gh < 0 || !skip(s, size_t(3) * (gw + 1) * (gh + 1))) {
                        log_line("%s: truncated SAF CKEYS section", name);
                        return false;
                    }
                }
                // A missing count of -1 never enters the loop, so it has to be caught here.
                if (n < 0) {
                    log_line("%s: truncated SAF CKEYS section", name);
                    return false;
                }
                break;
            }
            case SAFI_TAG_BRICKS: {
                int x = read_byte(s);
                int y = read_byte(s);
                if (x < 0 || y < 0 || !skip(s, size_t(x + 1) * (y + 1))) {
                    log_line("%s: truncated SAFI BRICKS section", name);
                    return false;
                }
                break;
            }
            case SAFI_TAG_CLASS:
                if (read_byte(s) < 0) {
                    log_line("%s: truncated board class section", name);
                    return false;
                }
                break;
            default:
                // Unknown tags are single bytes.
                break;
        }
    }
}

// A section's size is known only when the next one starts, so each call closes the previous entry.
// Sizes include the tag byte: a class section at 100 followed by a tag at 102 gets size 2.
void note_section(int tag, size_t offset) {
    // Equality is allowed so that the first section that finds no room still closes the last
    // stored entry.
    if (safi_section_count > 0 && safi_section_count <= SAFI_MAX_SECTIONS) {
        SafiSection &prev = safi_sections[safi_section_count - 1];
        prev.size = offset - prev.offset;
    }
    if (safi_section_count < SAFI_MAX_SECTIONS) {
        safi_sections[safi_section_count] = SafiSection{tag, offset, 1};
    }
    safi_section_count++;
}

// Closes the last entry, which has no following section to do it.
void end_sections(size_t offset) {
    if (safi_section_count > 0 && safi_section_count <= SAFI_MAX_SECTIONS) {
        SafiSection &prev = safi_sections[safi_section_count - 1];
        prev.size = offset - prev.offset;
    }
}

BITMAP *read_map(Source &s, int allow_double) {
    int w = read_u16(s);
    int h = read_u16(s);
    BITMAP *map = rm_create_bitmap_ex(8, w, h);
    if (!map) {
        return nullptr;
    }
    size_t used = 0;
    ale_decode(s.data + s.pos, s.size - s.pos, map, &used);
    // ale_decode reports how many bytes it consumed, which puts the cursor on the next tag.
    s.pos += used;
    if (wants_double(allow_double)) {
        int lw, lh;
        map_limit(&lw, &lh);
        map = double_area_map(map, lw, lh);
    }
    return map;
}

// Reads the file's keys into list; in merge mode only keys 1 to list's count are changed.
CKeyList *read_keys(Source &s, const char *name, int key_mode, BITMAP *file_map) {
    int n = read_u16(s);
    bool merge = (key_mode == 1);
    // Merging edits the list in last_ckeys in place; otherwise a new list is built and the caller
    // takes it over.
    CKeyList *list = merge ? last_ckeys : create_ckeys(n + 1);
    if (merge && !list) {
        log_line("%s: no colour key list to merge the keys into", name);
    }
    int dropped = 0;
    int cut = 0;
    for (int i = 1; i <= n; i++) {
        int flag = read_byte(s);
        int material = (flag == 1) ? read_byte(s) : -1;
        int gw = read_byte(s) + 1;
        int gh = read_byte(s) + 1;
        CKey *key = nullptr;
        if (merge) {
            // Keys are numbered from 1. Without a list to merge into, every key is dropped.
            key = (list && i <= list->count) ? &list->key[i] : nullptr;
        } else if (add_ckey(list, 0, 0, 0x7F7F7F)) {
            key = &list->key[list->count];
        }
        if (!key) {
            dropped++;
            // A dropped key's colours must still be stepped over, or the next key would start in
            // the middle of them.
            skip(s, size_t(3) * gw * gh);
            continue;
        }
        // A flag other than 0 or 1 leaves the material as it was.
        if (flag == 0) {
            key->material = MATERIAL_NORMAL;
        } else if (flag == 1) {
            key->material = uint8_t(material);
        }
        if (!key->colours) {
            // A merged key that never had colours.
            key->colours = static_cast<uint8_t *>(calloc(SAF_COLOUR_BYTES, 1));
            if (!key->colours) {
                dropped++;
                skip(s, size_t(3) * gw * gh);
                continue;
            }
        }
        for (int r = 0; r < gh; r++) {
            for (int c = 0; c < gw; c++) {
                uint8_t rgb[3];
                // Cells outside the table are read as well, to keep the cursor in step: a 20 x 5
                // grid consumes 300 bytes but stores 16 x 5 cells.
                rgb[0] = uint8_t(read_byte(s));
                rgb[1] = uint8_t(read_byte(s));
                rgb[2] = uint8_t(read_byte(s));
                // A key's table holds 16 x 16 colours; a larger grid keeps its top-left part.
                if (r < SAF_GRID_MAX && c < SAF_GRID_MAX) {
                    memcpy(key->colours + ckey_colour_offset(r, c), rgb, 3);
                }
            }
        }
        if (gw > SAF_GRID_MAX || gh > SAF_GRID_MAX) {
            cut++;
        }
        key->grid_w = uint8_t(gw > SAF_GRID_MAX ? SAF_GRID_MAX : gw);
        key->grid_h = uint8_t(gh > SAF_GRID_MAX ? SAF_GRID_MAX : gh);
    }
    if (dropped > 0) {
        log_line("%s: %d of %d colour keys dropped (no room in the key list)", name, dropped, n);
    }
    if (cut > 0) {
        log_line("%s: %d colour keys had a grid above 16 x 16; cut to 16 x 16", name, cut);
    }
    // file_map is set only if a map section came earlier in the same file; keys placed before the
    // map get no area search here.
    if (file_map && list) {
        find_saf_areas(file_map, list);
    }
    return list;
}

void read_bricks(Source &s) {
    log_verbose("Reading Brick Data");
    int last_x = read_byte(s);
    int last_y = read_byte(s);
    // A file grid smaller than the table leaves the remaining cells 0.
    memset(safi_bricks, 0, sizeof(safi_bricks));
    safi_bricks_read = 1;
    for (int y = 0; y <= last_y; y++) {
        for (int x = 0; x <= last_x; x++) {
            int type = read_byte(s);
            if (x < SAFI_BRICKS_X && y < SAFI_BRICKS_Y) {
                // The file runs row by row but the table column by column, so with 24 rows cell
                // (2, 3) goes to 2 * 24 + 3 = 51.
                safi_bricks[x * SAFI_BRICKS_Y + y] = int8_t(type);
            }
        }
    }
}
} // namespace

// Returns 1 on success and 0 on refusal. The section count and brick flag are reset first, so a
// refused file leaves both at 0.
int load_safi_memory(const uint8_t *data, size_t size, const char *name, int key_mode, int allow_double) {
    Source s = {data, size, 0};
    safi_section_count = 0;
    safi_bricks_read = 0;
    static const char magic[4] = {'S', 'A', 'F', 'I'};
    for (char letter : magic) {
        if (read_byte(s) != uint8_t(letter)) {
            log_line("%s: not a SAFI file", name);
            return 0;
        }
    }
    int version = read_byte(s);
    if (version < 0 || version > SAFI_VERSION) {
        log_line("%s: SAFI version %d is not known", name, version);
        return 0;
    }
    // The cursor is passed by value, so the second pass still starts just after the version byte.
    if (!check_file(s, name, allow_double)) {
        return 0;
    }
    BITMAP *map = nullptr;
    CKeyList *keys = nullptr;
    for (;;) {
        // Taken before the tag is read, so that the recorded section includes it.
        size_t offset = s.pos;
        int tag = read_byte(s);
        if (tag <= 0) {
            if (tag == 0) {
                note_section(SAFI_TAG_END, offset);
            }
            end_sections(s.pos);
            return 1;
        }
        note_section(tag, offset);
        switch (tag) {
            case SAFI_TAG_ALE: {
                BITMAP *next = read_map(s, allow_double);
                if (!next) {
                    log_line("%s: cannot make the area map", name);
                    end_sections(s.pos);
                    return 0;
                }
                // A second map in one file replaces the first, which nobody has taken.
                if (map) {
                    rm_destroy(map);
                }
                map = next;
                last_area_map = map;
                break;
            }
            case SAFI_TAG_CKEYS: {
                CKeyList *next = read_keys(s, name, key_mode, map);
                // A second key section replaces the first list. When merging, the list belongs to
                // last_ckeys and must not be freed.
                if (keys && keys != next && key_mode != 1) {
                    free_ckeys(keys);
                }
                keys = next;
                if (keys) {
                    last_ckeys = keys;
                }
                break;
            }
            case SAFI_TAG_BRICKS:
                read_bricks(s);
                break;
            case SAFI_TAG_CLASS:
                board_class = read_byte(s);
                break;
            default:
                break;
        }
    }
}

int load_safi(const char *path, int key_mode, int allow_double) {
    FILE *f = platform_fopen(path, "rb");
    if (!f) {
        log_fatal("cannot open file: %s", path);
    }
    std::vector<uint8_t> data;
    // Stays -1 if seeking fails, and ftell also gives -1 on error, so one test below covers both.
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) {
        size = ftell(f);
    }
    if (size < 0 || size > SAFI_MAX_FILE_BYTES || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        log_line("%s: cannot be read as a SAFI file (size %ld)", path, size);
        return 0;
    }
    data.resize(size_t(size));
    // An empty vector may have a null data pointer, so fread is not called for an empty file.
    size_t got = size > 0 ? fread(data.data(), 1, data.size(), f) : 0;
    fclose(f);
    // After a short read only the bytes that arrived are parsed, and the checking pass decides
    // whether they are enough.
    data.resize(got);
    return load_safi_memory(data.data(), data.size(), path, key_mode, allow_double);
}
