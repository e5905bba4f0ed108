// The RM list: a singly linked list of tracked bitmaps and samples, appended at the tail.
#include "frame/resources.h"

#include <allegro.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "frame/log.h"
#include "platform/platform.h"

RmRecord *rm_head = nullptr;
RmRecord *rm_tail = nullptr;

static void *default_alloc(unsigned long size) {
    return malloc(size);
}
static void *(*record_alloc)(unsigned long) = default_alloc;

void rm_set_record_allocator(void *(*alloc)(unsigned long size)) {
    record_alloc = alloc ? alloc : default_alloc;
}

int rm_add(const char *description, uint8_t kind, void *handle) {
    RmRecord *r = static_cast<RmRecord *>(record_alloc(sizeof(RmRecord)));
    if (!r) {
        log_text("Out of memory when trying to add to RM list: %s\n", description ? description : "");
        return 0;
    }
    r->handle = handle;
    r->kind = kind;
    r->next = nullptr;
    if (rm_tail) {
        rm_tail->next = r;
    } else {
        rm_head = r;
    }
    rm_tail = r;
    return 1;
}

static void destroy_resource(RmRecord *r) {
    if (r->kind == RM_BITMAP) {
        destroy_bitmap(static_cast<BITMAP *>(r->handle));
    } else {
        destroy_sample(static_cast<SAMPLE *>(r->handle));
    }
}

BITMAP *rm_create_bitmap(int w, int h) {
    BITMAP *b = create_bitmap(w, h);
    if (b) {
        rm_add("create_bitmap", RM_BITMAP, b);
    }
    return b;
}

BITMAP *rm_create_bitmap_ex(int depth, int w, int h) {
    BITMAP *b = create_bitmap_ex(depth, w, h);
    if (b) {
        rm_add("create_bitmap_ex", RM_BITMAP, b);
    }
    return b;
}

// The library's BMP reader trusts the header's sizes and overruns its own picture on absurd
// ones; pictures come from downloaded board packs too, so check the header first.
static bool bmp_header_ok(const char *path) {
    const char *dot = strrchr(path, '.');
    if (!dot || strcasecmp(dot, ".bmp") != 0) {
        return true; // other types go to the library as they are
    }
    FILE *f = fopen(path, "rb");
    if (!f) {
        return true; // the library reports the missing file
    }
    uint8_t h[50];
    size_t n = fread(h, 1, sizeof(h), f);
    long file_size = (fseek(f, 0, SEEK_END) == 0) ? ftell(f) : -1;
    fclose(f);
    auto u16 = [&](int at) { return uint32_t(h[at] | h[at + 1] << 8); };
    auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
    if (n < 26 || h[0] != 'B' || h[1] != 'M') {
        return false;
    }
    int64_t w, ht;
    uint32_t bits;
    uint32_t info = u32(14);
    if (info == 12) {
        w = u16(18);
        ht = u16(20);
        bits = u16(24);
    } else if (info >= 40 && n >= 50) {
        w = int32_t(u32(18));
        ht = int32_t(u32(22));
        bits = u16(28);
        // Run-length coded pixels and palettes of more than 256 colours also make the reader
        // write past its buffers; the game's pictures are plain (or bit-field) pixels.
        uint32_t compression = u32(30);
        uint32_t colours_used = u32(46);
        if ((compression != 0 && compression != 3) || colours_used > 256) {
            return false;
        }
    } else {
        return false;
    }
    // The reader walks byte by byte to the pixels' offset, so an offset past the end of the
    // file would keep it busy for as many bytes as the offset says.
    uint32_t pixels_at = u32(10);
    if (file_size < 0 || pixels_at < 14 + info || pixels_at > uint32_t(file_size)) {
        return false;
    }
    if (ht < 0) {
        ht = -ht;
    }
    // The game's largest pictures are a screen or a strip of frames: 8192 pixels a side and
    // 16 million in all leave plenty of room.
    const int64_t MAX_SIDE = 8192;
    bool bits_ok = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    return bits_ok && w > 0 && ht > 0 && w <= MAX_SIDE && ht <= MAX_SIDE && w * ht <= 16 * 1024 * 1024;
}

BITMAP *rm_load_bitmap(const char *file, RGB *palette) {
    char path[1024];
    platform_resolve_path(file, path, sizeof(path));
    if (!bmp_header_ok(path[0] ? path : file)) {
        log_line("Bad picture header: %s", file);
        return nullptr;
    }
    BITMAP *b = load_bitmap(path[0] ? path : file, palette);
    if (b) {
        rm_add(file, RM_BITMAP, b);
    }
    return b;
}

SAMPLE *rm_load_sample(const char *file) {
    char path[1024];
    platform_resolve_path(file, path, sizeof(path));
    SAMPLE *s = load_sample(path[0] ? path : file);
    if (s) {
        rm_add(file, RM_SAMPLE, s);
    }
    return s;
}

void rm_add_sample(SAMPLE *sample) {
    if (sample) {
        rm_add("decoded sample", RM_SAMPLE, sample);
    }
}

int rm_destroy(void *handle) {
    if (!handle) {
        return rm_head ? 1 : 0;
    }
    if (!rm_head) {
        return 0;
    }
    RmRecord *prev = nullptr;
    for (RmRecord *r = rm_head; r; r = (r == rm_tail) ? nullptr : r->next) {
        if (r->handle == handle) {
            if (prev) {
                prev->next = r->next;
            } else {
                rm_head = r->next;
            }
            if (r == rm_tail) {
                rm_tail = prev;
            }
            if (!rm_head) {
                rm_tail = nullptr;
            }
            destroy_resource(r);
            free(r);
            return 1;
        }
        prev = r;
    }
    return 1;
}

void rm_destroy_all() {
    RmRecord *r = rm_head;
    while (r) {
        RmRecord *next = (r == rm_tail) ? nullptr : r->next;
        destroy_resource(r);
        free(r);
        r = next;
    }
    rm_head = nullptr;
    rm_tail = nullptr;
}

int rm_count() {
    int n = 0;
    for (RmRecord *r = rm_head; r; r = (r == rm_tail) ? nullptr : r->next) {
        n++;
    }
    return n;
}
