// pellavine-tool safi: information, rendering, the area map and conversion of pictures.
#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include "editor/convert.h"
#include "frame/log.h"
#include "frame/resources.h"
#include "saf/saf.h"
#include "tools/pellavine-tool/tool.h"

namespace {
const char *section_name(int tag) {
    switch (tag) {
        case SAFI_TAG_END:
            return "end";
        case SAFI_TAG_ALE:
            return "SAF ALE";
        case SAFI_TAG_CKEYS:
            return "SAF CKEYS";
        case SAFI_TAG_BRICKS:
            return "SAFI BRICKS";
        case SAFI_TAG_CLASS:
            return "board class";
        default:
            return "unknown, skipped";
    }
}

// Reads a picture file as the game does. The reader's complaints go to standard error; a file
// that cannot be opened is reported here, so the game's fatal path is never taken.
bool load_safi_file(const char *path, int allow_double) {
    // Every command that reads a .safi file comes through here. The results are left in globals:
    // last_area_map, last_ckeys, board_class and the section table.
    std::vector<uint8_t> data;
    if (!tool_read_file(path, &data)) {
        return false;
    }
    // The globals are reset first, so that after loading a null pointer or a class of 0 reflects
    // this file and not an earlier one.
    board_class = 0;
    saf_double_resolution = allow_double ? 1 : 0;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    log_file = stderr;
    int ok = load_safi_memory(data.data(), data.size(), path, allow_double ? 3 : 0, allow_double);
    // The log is switched off before the result is tested, so both outcomes leave log_file null.
    log_file = nullptr;
    if (!ok) {
        tool_error("%s was rejected (see the reason above)", path);
        return false;
    }
    return true;
}

bool has_section(int tag) {
    // The count can be larger than the table, so it is capped before indexing. A section past
    // SAFI_MAX_SECTIONS is counted but has no entry to find.
    int n = safi_section_count < SAFI_MAX_SECTIONS ? safi_section_count : SAFI_MAX_SECTIONS;
    for (int i = 0; i < n; i++) {
        if (safi_sections[i].tag == tag) {
            return true;
        }
    }
    return false;
}

// The file is read twice: here for its size and version byte, and again inside load_safi_file for
// its contents.
int safi_info(const char *path) {
    std::vector<uint8_t> data;
    if (!tool_read_file(path, &data)) {
        return 1;
    }
    if (!load_safi_file(path, 0)) {
        return 1;
    }
    printf("file: %s (%zu bytes)\n", path, data.size());
    printf("header: SAFI, version %d\n", data[4]);
    int n = safi_section_count < SAFI_MAX_SECTIONS ? safi_section_count : SAFI_MAX_SECTIONS;
    for (int i = 0; i < n; i++) {
        printf("section %d: tag %d (%s) at byte %zu, %zu bytes\n", i + 1, safi_sections[i].tag,
               section_name(safi_sections[i].tag), safi_sections[i].offset, safi_sections[i].size);
    }
    // Printed only when the file has more sections than the table holds, so the list above is
    // known to be cut short.
    if (safi_section_count > n) {
        printf("... %d sections in all\n", safi_section_count);
    }
    if (last_area_map) {
        BITMAP *map = last_area_map;
        // The map is ordered by key, so area values print in ascending order, and values that no
        // pixel has are left out.
        std::map<int, long> counts;
        for (int y = 0; y < map->h; y++) {
            for (int x = 0; x < map->w; x++) {
                counts[map->line[y][x]]++;
            }
        }
        printf("area map: %d x %d\n", map->w, map->h);
        for (auto &[value, count] : counts) {
            printf("  value %d: %ld pixels\n", value, count);
        }
    } else {
        printf("area map: none\n");
    }
    if (last_ckeys) {
        printf("colour keys: %d\n", last_ckeys->count);
        // Keys are numbered from 1 up to and including count, so entry 0 is not printed.
        for (int k = 1; k <= last_ckeys->count; k++) {
            const CKey &key = last_ckeys->key[k];
            // The name is printed from the eleventh character of its material_text entry. A
            // material number beyond the table gives "?" instead of reading past it.
            const char *material = key.material < NUM_MATERIALS ? material_text[key.material] + 10 : "?";
            printf("  key %d: material %d (%s), grid %d x %d, area at (%d, %d)\n", k, key.material, material,
                   key.grid_w, key.grid_h, key.seed_x, key.seed_y);
            for (int r = 0; r < key.grid_h; r++) {
                printf("    row %d:", r);
                for (int c = 0; c < key.grid_w; c++) {
                    // Each grid cell is three bytes, printed in order as one hexadecimal colour.
                    // The bytes 255, 128, 0 give #FF8000.
                    const uint8_t *p = key.colours + ckey_colour_offset(r, c);
                    printf(" #%02X%02X%02X", p[0], p[1], p[2]);
                }
                printf("\n");
            }
        }
    } else {
        printf("colour keys: none\n");
    }
    // The section is looked up because the value alone cannot tell a stored class 0 from the 0 set
    // before loading.
    if (has_section(SAFI_TAG_CLASS)) {
        printf("board class: %d\n", board_class);
    }
    if (has_section(SAFI_TAG_BRICKS)) {
        printf("bricks (%d columns x %d rows, type codes):\n", SAFI_BRICKS_X, SAFI_BRICKS_Y);
        for (int r = 0; r < SAFI_BRICKS_Y; r++) {
            printf("  ");
            for (int c = 0; c < SAFI_BRICKS_X; c++) {
                // Bricks are stored column by column but printed row by row: column 2, row 3 is at
                // 2 * SAFI_BRICKS_Y + 3.
                printf("%3d", safi_bricks[c * SAFI_BRICKS_Y + r]);
            }
            printf("\n");
        }
    }
    return 0;
}

bool parse_size(const char *text, int *w, int *h) {
    char x = 0;
    char rest = 0;
    // Exactly three conversions must succeed; the fourth is there to catch trailing text.
    // "800x600" gives 3 and passes, "800x600a" gives 4 and "800x" gives 2, so both fail. Each side
    // must be from 1 to 8192. A refused text may already have changed w and h.
    return sscanf(text, "%d%c%d%c", w, &x, h, &rest) == 3 && (x == 'x' || x == 'X') && *w > 0 && *h > 0 &&
           *w <= 8192 && *h <= 8192;
}

int safi_render(int argc, char **argv) {
    const char *in = argv[0];
    const char *out = argv[1];
    // Zero stands for no --size given. It cannot clash with a user's value, since parse_size
    // refuses 0.
    int w = 0, h = 0;
    bool doubled = false;
    for (int i = 2; i < argc; i++) {
        if (!strcmp(argv[i], "--double")) {
            doubled = true;
        } else if (!strcmp(argv[i], "--size") && i + 1 < argc) {
            // The index has already moved on when the message is built, so it shows the bad size
            // and not the word --size.
            if (!parse_size(argv[++i], &w, &h)) {
                return tool_error("--size wants WIDTHxHEIGHT, as 800x600, not '%s'", argv[i]);
            }
        } else {
            return tool_error("safi render: unknown option '%s'", argv[i]);
        }
    }
    if (!load_safi_file(in, doubled ? 1 : 0)) {
        return 1;
    }
    // Drawing needs both the areas and their colours. When both are missing, the message names the
    // area map.
    if (!last_area_map || !last_ckeys) {
        return tool_error("%s has no %s", in, last_area_map ? "colour keys" : "area map");
    }
    BITMAP *map = last_area_map;
    BITMAP *picture = create_bitmap_ex(32, map->w, map->h);
    if (!picture) {
        return tool_error("out of memory");
    }
    // Allegro does not clear a new bitmap's memory, so it is cleared before drawing.
    clear_bitmap(picture);
    // The picture is drawn at the area map's own size and then smoothed, because antialias_saf
    // works on the pixels already drawn. Scaling to the requested size comes last.
    draw_saf(map, picture, last_ckeys, 0, 0, 0);
    antialias_saf(map, picture, 0, 0);
    if (w == 0) {
        w = map->w;
        h = map->h;
    }
    BITMAP *result = create_bitmap_ex(32, w, h);
    if (!result) {
        return tool_error("out of memory");
    }
    clear_bitmap(result);
    resize_bitmap(picture, result, w, h);
    // With no palette the picture is written as 24-bit BMP.
    bool saved = tool_save_picture(out, result, nullptr);
    destroy_bitmap(result);
    destroy_bitmap(picture);
    return saved ? 0 : 1;
}

int safi_map(const char *in, const char *out) {
    if (!load_safi_file(in, 0)) {
        return 1;
    }
    if (!last_area_map) {
        return tool_error("%s has no area map", in);
    }
    // Pixel values are the area values; the palette only makes them easy to tell apart.
    PALETTE pal;
    memset(pal, 0, sizeof(PALETTE));
    // Components run from 0 to 63, the range of an Allegro palette. Values 0 to 4 have a shade
    // each, and higher ones share the last, so value 7 looks like value 4 while its pixel still
    // holds 7.
    const int shades[5][3] = {{0, 0, 0}, {63, 16, 16}, {16, 63, 16}, {16, 16, 63}, {63, 63, 16}};
    for (int i = 0; i < 256; i++) {
        const int *c = shades[i < 5 ? i : 4];
        pal[i].r = uint8_t(c[0]);
        pal[i].g = uint8_t(c[1]);
        pal[i].b = uint8_t(c[2]);
    }
    return tool_save_picture(out, last_area_map, pal) ? 0 : 1;
}

// A true-colour picture becomes an 8-bit one with a palette of its own colours.
BITMAP *to_palette_picture(BITMAP *picture, PALETTE pal, const char *path) {
    // Maps each packed colour to its palette index. Indices are given in order of first
    // appearance, row by row from the top left, and the caller must destroy the returned bitmap.
    std::map<int, int> index;
    BITMAP *out = create_bitmap_ex(8, picture->w, picture->h);
    memset(pal, 0, sizeof(PALETTE));
    for (int y = 0; y < picture->h; y++) {
        for (int x = 0; x < picture->w; x++) {
            int c = getpixel(picture, x, y);
            int r = getr_depth(bitmap_color_depth(picture), c);
            int g = getg_depth(bitmap_color_depth(picture), c);
            int b = getb_depth(bitmap_color_depth(picture), c);
            // Eight bits per component make one key: red 16, green 32, blue 48 become 0x102030.
            int key = r << 16 | g << 8 | b;
            auto it = index.find(key);
            if (it == index.end()) {
                // Tested before adding, so 256 colours fit as indices 0 to 255 and the 257th stops
                // the conversion. The partial bitmap is destroyed here.
                if (index.size() == 256) {
                    tool_error("%s has more than 256 colours; reduce it to a palette picture first", path);
                    destroy_bitmap(out);
                    return nullptr;
                }
                int i = int(index.size());
                it = index.emplace(key, i).first;
                // Palette entries hold 6 bits per component, as the editor's pictures do.
                pal[i].r = uint8_t(r >> 2);
                pal[i].g = uint8_t(g >> 2);
                pal[i].b = uint8_t(b >> 2);
            }
            out->line[y][x] = uint8_t(it->second);
        }
    }
    return out;
}

// The writer logs its progress; only its last line, the one that says what failed, is shown.
int save_with_reason(const char *out, BITMAP *picture, CKeyList *keys) {
    char *text = nullptr;
    size_t size = 0;
    // The log is collected in memory. If the stream cannot be opened, log_file is null and a
    // failed save has no reason to show.
    log_file = open_memstream(&text, &size);
    int ok = save_safi(out, picture, keys, 3);
    if (log_file) {
        // Closing the stream brings text and size up to date, so it must come before they are
        // read. The buffer then belongs to this function, which frees it below.
        fclose(log_file);
    }
    log_file = nullptr;
    if (!ok && text) {
        std::string lines(text, size);
        // The search starts before the final newline, or it would find that one. In "ab\nbad\n" it
        // starts at index 5, finds the newline at 2 and prints from 3: "bad". A single-line log
        // has no earlier newline and is printed whole.
        size_t start = lines.size() > 1 ? lines.rfind('\n', lines.size() - 2) : std::string::npos;
        fputs(lines.c_str() + (start == std::string::npos ? 0 : start + 1), stderr);
    }
    free(text);
    return ok;
}

int safi_from_picture(const char *in, const char *out) {
    // Opened only to see whether it can be, so a missing file gets its own message and does not
    // reach load_picture.
    FILE *probe = fopen(in, "rb");
    if (!probe) {
        return tool_error("cannot open %s", in);
    }
    fclose(probe);
    // The game's own checked reader; its reason goes to standard error.
    PALETTE pal;
    log_file = stderr;
    BITMAP *picture = load_picture(in, pal);
    log_file = nullptr;
    if (!picture) {
        return tool_error("%s was refused (see the reason above)", in);
    }
    if (picture->w > saf_buffer->w || picture->h > saf_buffer->h) {
        destroy_bitmap(picture);
        return tool_error("%s is %d x %d; pictures can be at most %d x %d", in, picture->w, picture->h,
                          saf_buffer->w, saf_buffer->h);
    }
    if (bitmap_color_depth(picture) != 8) {
        // The conversion below gets an 8-bit picture with its palette, so other depths are reduced
        // first. This overwrites pal, and the source picture is destroyed whether or not the
        // reduction succeeds.
        BITMAP *indexed = to_palette_picture(picture, pal, in);
        destroy_bitmap(picture);
        if (!indexed) {
            return 1;
        }
        picture = indexed;
    }
    CKeyList *keys = create_ckeys(SAF_MAX_KEYS);
    int ok = convert_bmp_to_safi(picture, keys, pal);
    int status = 0;
    // A failure with the key list full is put down to the number of areas; any other failure is
    // reported as too many area values.
    if (!ok && keys->count >= SAF_MAX_KEYS) {
        status = tool_error("%s has more than %d areas", in, SAF_MAX_KEYS);
    } else if (!ok || convert_values_needed > 4) {
        // convert_values_needed is the highest value used, one less than how many there are. At 4
        // the picture needs five values and passes; at 5 the message says 6.
        std::string needed = ok ? std::to_string(convert_values_needed + 1) : std::string("more than 31");
        status = tool_error("%s needs %s area values; a .safi file holds five (0 to 4). Give areas that "
                            "meet many others fewer neighbours, or merge small ones.",
                            in, needed.c_str());
    } else if (!save_with_reason(out, picture, keys)) {
        status = tool_error("cannot write %s", out);
    } else {
        printf("%s: %d x %d, %d areas, %d area values\n", out, picture->w, picture->h, keys->count,
               convert_values_needed + 1);
    }
    // From the creation of the keys on, every outcome sets status and comes down to here, so keys
    // and picture are freed once.
    free_ckeys(keys);
    destroy_bitmap(picture);
    return status;
}
} // namespace

static int safi_dispatch(int argc, char **argv) {
    if (argc == 2 && !strcmp(argv[0], "info")) {
        return safi_info(argv[1]);
    }
    if (argc >= 3 && !strcmp(argv[0], "render")) {
        // The command word is dropped, so safi_render sees the input at argv[0], the output at
        // argv[1] and options from argv[2].
        return safi_render(argc - 1, argv + 1);
    }
    if (argc == 3 && !strcmp(argv[0], "map")) {
        return safi_map(argv[1], argv[2]);
    }
    if (argc == 3 && !strcmp(argv[0], "from-picture")) {
        return safi_from_picture(argv[1], argv[2]);
    }
    return tool_error("usage: pellavine-tool safi info FILE | safi render FILE OUT.bmp [--size WxH] "
                      "[--double] | safi map FILE OUT.bmp | safi from-picture IN.bmp OUT.safi");
}

int safi_command(int argc, char **argv) {
    tool_init_library();
    // The status is kept until the clean-up is done, so the commands can return early and leave
    // the loader's area map and keys to be released here.
    int status = safi_dispatch(argc, argv);
    // The reader's results and the SAF buffer are released as the game releases them.
    free_ckeys(last_ckeys);
    last_ckeys = nullptr;
    last_area_map = nullptr;
    // The global pointers are cleared along with the release, so none is left pointing at a bitmap
    // that is gone.
    saf_buffer = nullptr;
    rm_destroy_all();
    return status;
}
