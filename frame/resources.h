// The RM list: every bitmap and sample the game makes or loads, released at shutdown.
#pragma once

#include <cstdint>

struct BITMAP;
struct SAMPLE;
struct RGB;

constexpr uint8_t RM_BITMAP = 0;
constexpr uint8_t RM_SAMPLE = 1;

struct RmRecord {
    void *handle;
    uint8_t kind;
    RmRecord *next;
};

extern RmRecord *rm_head;
extern RmRecord *rm_tail;

BITMAP *rm_create_bitmap(int w, int h);
BITMAP *rm_create_bitmap_ex(int depth, int w, int h);
// Loads a BMP picture through the checked reader of frame/bmp.h and makes it into the depth the
// library's colour conversion asks for, as the library's own loader would; the path is resolved
// without regard to case. A damaged or absurd picture is refused with one log line ("Bad
// picture: ..."); a missing file returns none without one.
BITMAP *rm_load_bitmap(const char *file, RGB *palette);
// The same checked loader without the RM list, for the tools: the caller destroys the bitmap.
BITMAP *load_picture(const char *file, RGB *palette);
SAMPLE *rm_load_sample(const char *file);
void rm_add_sample(SAMPLE *sample);

int rm_add(const char *description, uint8_t kind, void *handle);
int rm_destroy(void *handle);
void rm_destroy_all();

// Number of records on the list (tests and the developer statistics).
int rm_count();
// Replaces the record allocator, so that tests can make it fail; none restores the default.
void rm_set_record_allocator(void *(*alloc)(unsigned long size));
