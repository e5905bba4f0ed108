// The RM list: a singly linked list of tracked bitmaps and samples, appended at the tail.
#include "frame/resources.h"

#include <allegro.h>
#include <cstdlib>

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

BITMAP *rm_load_bitmap(const char *file, RGB *palette) {
    char path[1024];
    platform_resolve_path(file, path, sizeof(path));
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
