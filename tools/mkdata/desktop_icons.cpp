// The desktop's icons of the game (menus, launchers, the package): the steel ball leaving the red
// bat below a wall of lacquered bricks, on the navy of the screen-mode selector, as PNG pictures
// at every size the desktop asks for. They go to icons/, which the installation puts in hicolor.
#include <cmath>
#include <cstdio>
#include <png.h>
#include <string>
#include <vector>

#include "tools/mkdata/draw.h"
#include "tools/mkdata/mkdata.h"

namespace {

const int ICON_SIZES[] = {48, 64, 128, 256};

// The wall: four rows of bricks in colours of the default packs' legends.
const uint32_t ROW_COLOURS[] = {0xE23A3A, 0xF5862A, 0xFFD93A, 0x3DBB4E};

// The picture is designed on a 256 grid; s scales it to the icon's size.
Canvas draw_icon(int size) {
    const float s = size / 256.0f;
    Canvas c = canvas_make(size, size);
    Sdf panel = sdf_box(8 * s, 8 * s, 248 * s, 248 * s, 44 * s);
    canvas_fill(c, panel,
                paint_linear_stops(
                    0, 8 * s, 0, 248 * s,
                    {{0.0f, rgb_hex(0x16224A)}, {0.6f, rgb_hex(0x1E3468)}, {1.0f, rgb_hex(0x0E1834)}}));
    canvas_fill(c, sdf_ring(panel, std::max(0.75f, 2.5f * s)), paint_solid(rgb_hex(0x8CA8E8, 0.7f)));

    // Bricks: a lit top edge, the body in the legend colour and a darker foot.
    const float bw = 48, bh = 20, gap = 6, x0 = 128 - (4 * bw + 3 * gap) / 2, y0 = 40;
    for (int row = 0; row < 4; row++) {
        Rgba body = rgb_hex(ROW_COLOURS[row]);
        for (int col = 0; col < 4; col++) {
            // A gap in the wall where the ball broke through.
            if (row == 3 && col == 2) {
                continue;
            }
            float x = x0 + col * (bw + gap), y = y0 + row * (bh + gap);
            Sdf brick = sdf_box(x * s, y * s, (x + bw) * s, (y + bh) * s, 4 * s);
            canvas_fill(c, sdf_grow(brick, 1.5f * s), paint_solid(rgb_hex(0x0A1020, 0.8f)));
            canvas_fill(
                c, brick,
                paint_linear_stops(
                    0, y * s, 0, (y + bh) * s,
                    {{0.0f, rgba_lighten(body, 0.55f)}, {0.3f, body}, {1.0f, rgba_scale(body, 0.55f)}}));
            canvas_fill(c, sdf_box((x + 4) * s, (y + 3) * s, (x + bw - 4) * s, (y + 8) * s, 2.5f * s),
                        paint_solid(rgb_hex(0xFFFFFF, 0.35f)));
        }
    }

    // The ball with its trail, rising from the bat towards the gap.
    const float bx = 150, by = 150, br = 21;
    for (int i = 1; i <= 4; i++) {
        float t = i / 5.0f;
        canvas_fill(c, sdf_circle((bx - 60 * t) * s, (by + 52 * t) * s, (br - 8 * t) * s),
                    paint_solid(rgb_hex(0xC8DCFF, 0.25f * (1 - t))));
    }
    canvas_fill(c, sdf_circle(bx * s, by * s, (br + 2.5f) * s), paint_solid(rgb_hex(0x0A1020)));
    canvas_sphere(c, bx * s, by * s, br * s, rgb_hex(0xE4ECFA));

    // The bat, as on the selector.
    Sdf bat = sdf_box(52 * s, 206 * s, 180 * s, 226 * s, 10 * s);
    canvas_fill(c, sdf_grow(bat, 2.5f * s), paint_solid(rgb_hex(0x0A1020)));
    canvas_fill(c, bat,
                paint_linear_stops(
                    0, 206 * s, 0, 226 * s,
                    {{0.0f, rgb_hex(0xFFB0A0)}, {0.4f, rgb_hex(0xE84838)}, {1.0f, rgb_hex(0x801810)}}));
    canvas_fill(c, sdf_box(60 * s, 209 * s, 172 * s, 214 * s, 2.5f * s),
                paint_solid(rgb_hex(0xFFFFFF, 0.45f)));
    return c;
}

// Straight 8-bit RGBA rows of a canvas.
std::vector<uint8_t> rgba_rows(const Canvas &c) {
    std::vector<uint8_t> out(size_t(c.w) * c.h * 4);
    for (int i = 0; i < c.w * c.h; i++) {
        const float *p = &c.px[size_t(i) * 4];
        float a = clamp01(p[3]);
        for (int k = 0; k < 3; k++) {
            float v = a > 0 ? clamp01(p[k] / a) : 0.0f;
            out[size_t(i) * 4 + k] = uint8_t(std::lround(v * 255));
        }
        out[size_t(i) * 4 + 3] = uint8_t(std::lround(a * 255));
    }
    return out;
}

// A PNG file of 8-bit RGBA rows, with no time or text chunks, so each build writes the same bytes.
int write_png(const std::string &path, int w, int h, const std::vector<uint8_t> &rgba) {
    FILE *f = fopen(path.c_str(), "wb");
    if (!f) {
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) {
        png_write_row(png, &rgba[size_t(y) * w * 4]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return fclose(f) == 0;
}

int make_desktop_icons(const std::string &out) {
    for (int size : ICON_SIZES) {
        std::string relative =
            "icons/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/pellavine.png";
        mkdata_make_dirs(out, relative);
        Canvas c = draw_icon(size);
        if (!write_png(out + "/" + relative, size, size, rgba_rows(c))) {
            fprintf(stderr, "mkdata: cannot write %s\n", relative.c_str());
            return 0;
        }
    }
    return 1;
}

} // namespace

MKDATA_GENERATOR("desktop_icons", make_desktop_icons);
