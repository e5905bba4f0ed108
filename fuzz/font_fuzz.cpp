// Fuzz target: a font picture of any bytes, loaded as the game loads its fonts, scanned for
// proportional glyph boxes and drawn with every character code.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <unistd.h>

#include "frame/display.h"
#include "frame/resources.h"
#include "frontend/fonts.h"
#include "fuzz/fuzz_support.h"

static BITMAP *dest = nullptr;

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzz_start_library();
    fuzz_enter_temp_dir("font");
    dest = create_bitmap_ex(32, 320, 64);
    screen_w = 640;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Reading a picture of millions of pixels byte by byte is slow under the sanitizers; the
    // header check that guards such sizes is exercised all the same on smaller ones.
    if (size >= 26) {
        bool os2 = data[14] == 12;
        auto u16 = [&](size_t at) { return long(data[at] | data[at + 1] << 8); };
        auto i32 = [&](size_t at) { return long(int32_t(uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16)); };
        long w = os2 ? u16(18) : i32(18);
        long h = os2 ? u16(20) : i32(22);
        if (w < -256 || w > 256 || h < -256 || h > 256) {
            return 0;
        }
    }
    FILE *f = fopen("font.bmp", "wb");
    if (!f) {
        return 0;
    }
    fwrite(data, 1, size, f);
    fclose(f);
    BITMAP *picture = rm_load_bitmap("font.bmp", nullptr);
    if (!picture || bitmap_color_depth(picture) != 32 || picture->w > 4096 || picture->h > 4096) {
        rm_destroy_all();
        return 0;
    }
    char text[96];
    for (int i = 0; i < 95; i++) {
        text[i] = char(32 + i);
    }
    text[95] = 0;
    for (int n : {2, 0}) {
        if (prepare_font(n, picture, 640)) {
            draw_text(dest, text, 0, 0, n, 255, 0xFFFFFF);
            draw_text(dest, text, -300, 20, n, 128, 0x00FF00);
        }
    }
    draw_text_centred(dest, text, 0, 40, 0, 255, 0xFF0000);
    rm_destroy_all();
    for (FontRecord &r : font_table) {
        r.bitmap = nullptr;
    }
    return 0;
}
