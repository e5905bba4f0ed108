// The RM list: a singly linked list of tracked bitmaps and samples, appended at the tail.
#include "frame/resources.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame/bmp.h"
#include "frame/log.h"
#include "platform/platform.h"

// Tracks bitmaps and samples on a linked list so that they can be destroyed singly or all
// together, and loads them from files. The rm_ creators and loaders append what they obtain
// through rm_add, while load_picture stays off the list. Both pointers are null when the list is
// empty; otherwise walks stop at rm_tail. A listed handle is released through rm_destroy, since
// destroying it directly would leave a record that rm_destroy_all destroys again.
RmRecord *rm_head = nullptr;
RmRecord *rm_tail = nullptr;

static void *default_alloc(unsigned long size) {
    return malloc(size);
}
static void *(*record_alloc)(unsigned long) = default_alloc;

// Records are released with free, so a replacement has to hand out memory that free accepts.
void rm_set_record_allocator(void *(*alloc)(unsigned long size)) {
    record_alloc = alloc ? alloc : default_alloc;
}

// The description is used only in the failure message and is not stored. When no record can be
// had, the list and the handle stay as they were and 0 is returned.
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

// Any kind other than RM_BITMAP is destroyed as a sample, so the kind given to rm_add has to match
// the handle.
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

// The whole file, or false when it cannot be opened or read. A picture file larger than the
// largest picture the reader takes is not read at all.
static bool read_picture_file(const char *path, std::vector<uint8_t> *data, const char **why) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        *why = nullptr; // a missing file: the caller decides whether that is worth a line
        return false;
    }
    // Four bytes for each pixel of the largest picture, plus 65,536 bytes. The size is tested
    // before the buffer is made, so an oversized file costs no memory.
    const long MAX_FILE_BYTES = long(BMP_MAX_PIXELS) * 4 + 64 * 1024;
    long size = fseek(f, 0, SEEK_END) == 0 ? ftell(f) : -1;
    if (size < 0 || size > MAX_FILE_BYTES || fseek(f, 0, SEEK_SET) != 0) {
        fclose(f);
        *why = size < 0 ? "cannot be read" : "larger than any picture the game takes";
        return false;
    }
    data->resize(size_t(size));
    bool ok = fread(data->data(), 1, data->size(), f) == data->size();
    fclose(f);
    *why = ok ? nullptr : "cannot be read";
    return ok;
}

BITMAP *load_picture(const char *file, RGB *palette) {
    char path[1024];
    platform_resolve_path(file, path, sizeof(path));
    std::vector<uint8_t> data;
    const char *why = nullptr;
    // When resolving leaves an empty path, the name is tried as it was given.
    if (!read_picture_file(path[0] ? path : file, &data, &why)) {
        if (why) {
            log_line("Bad picture: %s (%s)", file, why);
        }
        return nullptr;
    }
    PALETTE own;
    // Decoding and depth conversion both take a palette, so a local one serves when the caller
    // wants none.
    RGB *pal = palette ? palette : own;
    BITMAP *b = bmp_decode(data.data(), data.size(), pal, &why);
    if (!b) {
        log_line("Bad picture: %s (%s)", file, why);
        return nullptr;
    }
    // Made into the depth the library's colour conversion asks for, as its own loader does.
    int depth = bitmap_color_depth(b);
    int wanted = _color_load_depth(depth, 0);
    if (wanted != depth) {
        b = _fixup_loaded_bitmap(b, pal, wanted);
        if (!b) {
            log_line("Bad picture: %s (%s)", file, "no memory for the picture");
            return nullptr;
        }
    }
    // With no 8-bit side there is no picture palette to hand back, so the caller gets the generic
    // 3-3-2 one, as for a 24-bit picture made into 32 bits.
    if (palette && depth != 8 && wanted != 8) {
        generate_332_palette(palette);
    }
    return b;
}

BITMAP *rm_load_bitmap(const char *file, RGB *palette) {
    BITMAP *b = load_picture(file, palette);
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

// A result of 1 does not prove that something was destroyed: a null or unlisted handle also gives
// 1 while the list has records. 0 means the list was empty.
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
            // Removing the last record moves the tail back to the one before it. For a sole record
            // prev is null, so head and tail both end up null.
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
        // The successor is read before the record is freed, as r->next is gone afterwards.
        RmRecord *next = (r == rm_tail) ? nullptr : r->next;
        destroy_resource(r);
        free(r);
        r = next;
    }
    // Both are reset so that the list can be filled again and a second call finds nothing to
    // destroy.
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
