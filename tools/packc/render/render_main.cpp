// packc-render GAME_DIR OUT_DIR: draws every SAF picture of a game folder that is not a board
// (backgrounds, title pictures, sun, bat, status bar, pack completed) as the game draws them, as
// BMPs for looking at them. Boards are drawn by the game's own code: pellavine-tool board render.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "frame/bmp.h"
#include "frame/resources.h"
#include "saf/saf.h"

namespace {

// Draws the pictures of a game folder into BMP files, once for a 640 x 480 screen and once for
// 1280 x 960. main sets W and Hc for each pass, and the render functions take sizes, scale and
// file names from them. A typical picture is read by load, filled and smoothed in a work bitmap,
// scaled, written by save and freed by release. Game files are opened by relative paths, so main
// enters the game folder before the first load.
std::string out_dir;
int W = 640, Hc = 480;

bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

// The reader leaves its result in two globals; on success both pointers move to the caller and the
// globals are cleared, so the caller owns them and frees them with release. On failure *map and
// *keys are not set and must not be used.
bool load(const std::string &path, int mode, int allow_double, BITMAP **map, CKeyList **keys) {
    if (!exists(path) || !load_safi(path.c_str(), mode, allow_double)) {
        fprintf(stderr, "packc-render: cannot read %s\n", path.c_str());
        return false;
    }
    *map = last_area_map;
    *keys = last_ckeys;
    last_area_map = nullptr;
    last_ckeys = nullptr;
    return true;
}

void release(BITMAP *map, CKeyList *keys) {
    // The reader made the map through the resource list.
    if (map) {
        rm_destroy(map);
    }
    free_ckeys(keys);
}

void save(BITMAP *b, int w, int h, const std::string &name) {
    // The sub-bitmap shares the pixels of b, so cropping copies nothing, but b must stay alive
    // until it is destroyed. W in the name keeps the two passes apart, as in bg_dawn_640.bmp and
    // bg_dawn_1280.bmp.
    BITMAP *sub = create_sub_bitmap(b, 0, 0, w, h);
    std::string path = out_dir + "/" + name + "_" + std::to_string(W) + ".bmp";
    bmp_save(path.c_str(), sub, nullptr);
    destroy_bitmap(sub);
}

BITMAP *work_picture() {
    return create_bitmap_ex(32, W == 640 ? 640 : 1280, W == 640 ? 480 : 960);
}

// A picture drawn whole, as the title and highscore backgrounds are.
void render_plain_picture(const std::string &path, const std::string &name, bool plain_gradient) {
    BITMAP *map;
    CKeyList *keys;
    if (!load(path, 3, W != 640, &map, &keys)) {
        return;
    }
    BITMAP *work = work_picture();
    BITMAP *shown = create_bitmap_ex(32, 1280, 960);
    // The bounds are inclusive, hence the - 1: a 640 x 480 work picture gives 0 to 639 and 0 to
    // 479.
    saf_rect = SafRect{0, work->w - 1, 0, work->h - 1};
    if (plain_gradient) {
        gradient_rect(work, keys, 1, 0, 0);
    } else {
        draw_saf(map, work, keys, 0, 0, 0);
    }
    // Smoothing needs the finished fill, and also uses the map when the fill was a plain gradient.
    antialias_saf(map, work, 0, 0);
    resize_bitmap(work, shown, W, Hc);
    save(shown, W, Hc, name);
    destroy_bitmap(work);
    destroy_bitmap(shown);
    release(map, keys);
}

// The bat of this size class over a grey panel, the sun as the title shows it, the status bar.
void render_sprites() {
    int size_class = W == 640 ? 1 : 4;
    BITMAP *map, *keys_map;
    CKeyList *keys, *bat_keys;
    if (load("gfx/bat2.safi", 0, 0, &keys_map, &bat_keys)) {
        // Only the keys of bat2.safi are wanted; the shape comes from the bat file of the size
        // class, so this map goes at once while bat_keys lives on until after the drawing.
        rm_destroy(keys_map);
        if (load("gfx/bat_" + std::to_string(size_class) + ".safi", 0, 0, &map, &keys)) {
            // These keys were read with a different map, so they are matched to this one before
            // draw_saf uses the two together.
            find_saf_areas(map, bat_keys);
            BITMAP *pic = create_bitmap_ex(32, map->w * 3, map->h * 3);
            clear_to_color(pic, 0x404858);
            BITMAP *bat = create_bitmap_ex(32, map->w, map->h);
            // Magenta is the library's mask colour at 32 bits: pixels that draw_saf leaves
            // untouched are skipped by masked_blit and show the grey panel.
            clear_to_color(bat, 0xFF00FF);
            draw_saf(map, bat, bat_keys, 0, 0, 1);
            masked_blit(bat, pic, 0, 0, map->w, map->h, map->w, map->h);
            save(pic, pic->w, pic->h, "bat");
            destroy_bitmap(bat);
            destroy_bitmap(pic);
            release(map, keys);
        }
        free_ckeys(bat_keys);
    }
    if (load("gfx/title/sun.safi", 3, 1, &map, &keys)) {
        BITMAP *full = create_bitmap_ex(32, map->w, map->h);
        draw_saf(map, full, keys, 0, 0, 0);
        antialias_saf(map, full, 0, 0);
        // The scale is a quarter at W 640 and a half at 1280: a map 400 wide gives 100 or 200
        // pixels.
        int sw = map->w * W / 2560, sh = map->h * W / 2560;
        BITMAP *sun = create_bitmap_ex(32, sw, sh);
        resize_bitmap(full, sun, sw, sh);
        // The top left pixel stands for the background, and every pixel of exactly that colour is
        // left out of the copy below.
        int key = getpixel(sun, 0, 0);
        BITMAP *pic = create_bitmap_ex(32, sw + 20, sh + 20);
        clear_to_color(pic, 0x1C2058);
        for (int y = 0; y < sh; y++) {
            for (int x = 0; x < sw; x++) {
                if (getpixel(sun, x, y) != key) {
                    putpixel(pic, x + 10, y + 10, getpixel(sun, x, y));
                }
            }
        }
        save(pic, pic->w, pic->h, "sun");
        destroy_bitmap(pic);
        destroy_bitmap(sun);
        destroy_bitmap(full);
        release(map, keys);
    }
    // The title screen as it stands after its opening: background, sun and lettering.
    BITMAP *title_map;
    CKeyList *title_keys;
    if (exists("gfx/title/title.bmp") &&
        load("background/title2.safi", 3, W != 640, &title_map, &title_keys) &&
        load("gfx/title/sun.safi", 3, 1, &map, &keys)) {
        BITMAP *work = work_picture(), *shown = create_bitmap_ex(32, 1280, 960);
        draw_saf(title_map, work, title_keys, 0, 0, 0);
        antialias_saf(title_map, work, 0, 0);
        resize_bitmap(work, shown, W, Hc);
        BITMAP *full = create_bitmap_ex(32, map->w, map->h);
        draw_saf(map, full, keys, 0, 0, 0);
        antialias_saf(map, full, 0, 0);
        int sw = map->w * W / 2560, sh = map->h * W / 2560;
        BITMAP *sun = create_bitmap_ex(32, sw, sh);
        resize_bitmap(full, sun, sw, sh);
        // K and L are positions in 1/512 pixel. At W 640 they are 4096 and 4352, which puts the
        // sun at 8, 8; at 1280 they are 8192 and 8704, giving 16, 17.
        int key = getpixel(sun, 0, 0), K = W * 32 / 5, L = W * 34 / 5;
        for (int y = 0; y < sh; y++) {
            for (int x = 0; x < sw; x++) {
                if (getpixel(sun, x, y) != key) {
                    putpixel(shown, K / 512 + x, L / 512 + y, getpixel(sun, x, y));
                }
            }
        }
        BITMAP *text = load_picture("gfx/title/title.bmp", nullptr);
        if (text) {
            int tw = text->w * W / 1280, th = text->h * W / 1280;
            BITMAP *scaled = create_bitmap_ex(32, tw, th);
            resize_bitmap(text, scaled, tw, th);
            // Multiplying before dividing keeps the fraction of L: at W 640 the lettering starts
            // at y = 7 * 4352 / 512 = 59, where 7 * 8 would give 56.
            tinted_blit(scaled, shown, 1, 1, 23 * K / 512, 7 * L / 512, tw - 2, th - 2, 255, 0xFFFF00);
            destroy_bitmap(scaled);
            destroy_bitmap(text);
        }
        save(shown, W, Hc, "title_screen");
        destroy_bitmap(sun);
        destroy_bitmap(full);
        destroy_bitmap(work);
        destroy_bitmap(shown);
        release(map, keys);
        release(title_map, title_keys);
    }
    if (load("gfx/status.safi", 0, 0, &map, &keys)) {
        int h = W / 40;
        BITMAP *pic = create_bitmap_ex(32, W + 1, h + 1);
        // The bottom bound h is inclusive, so the bar has h + 1 rows: 17 at W 640 and 33 at 1280.
        // The spare column of pic lies outside the bounds and is not saved.
        saf_rect = SafRect{0, W - 1, 0, h};
        gradient_rect(pic, keys, 1, 0, 0);
        save(pic, W, h + 1, "status");
        destroy_bitmap(pic);
        release(map, keys);
    }
    if (load("gfx/completed.safi", 3, 1, &map, &keys)) {
        BITMAP *work = create_bitmap_ex(32, 1280, 960), *shown = create_bitmap_ex(32, 1280, 960);
        // This picture is composed at 1280 x 960 in both passes and shrunk only at the end. The
        // gradient goes down first because draw_saf then draws over it.
        saf_rect = SafRect{0, 1279, 0, 959};
        gradient_rect(work, keys, 1, 0, 0);
        draw_saf(map, work, keys, 0, 0, 1);
        antialias_saf(map, work, 0, 0);
        resize_bitmap(work, shown, W, Hc);
        save(shown, W, Hc, "completed");
        destroy_bitmap(work);
        destroy_bitmap(shown);
        release(map, keys);
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: packc-render GAME_DIR OUT_DIR\n");
        return 2;
    }
    out_dir = argv[2];
    mkdir(out_dir.c_str(), 0755);
    // A relative output path must be made absolute before the chdir below, or the BMPs would be
    // looked for under the game folder.
    if (out_dir[0] != '/') {
        char cwd[4096];
        if (getcwd(cwd, sizeof(cwd))) {
            out_dir = std::string(cwd) + "/" + out_dir;
        }
    }
    if (chdir(argv[1]) != 0) {
        fprintf(stderr, "packc-render: no folder %s\n", argv[1]);
        return 1;
    }
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // These shifts fix the pixel layout as 0x00RRGGBB, which the colour constants above rely on,
    // so they are set before any bitmap is drawn.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    saf_reset_state();
    BITMAP *like = create_bitmap_ex(8, 1280, 960);
    create_saf_buffer(like);
    destroy_bitmap(like);
    saf_double_resolution = 1;
    const int sizes[2][2] = {{640, 480}, {1280, 960}};
    for (auto &size : sizes) {
        W = size[0];
        Hc = size[1];
        const char *names[] = {"dawn", "lagoon", "aurora", "forest", "crystal", "dunes", "nebula", "peaks"};
        for (const char *n : names) {
            render_plain_picture(std::string("background/") + n + ".safi", std::string("bg_") + n, false);
            render_plain_picture(std::string("background/") + n + "_plain.safi",
                                 std::string("bg_") + n + "_plain", true);
        }
        render_plain_picture("background/title.safi", "title", false);
        render_plain_picture("background/title2.safi", "title2", false);
        render_sprites();
    }
    // A picture that cannot be read is reported by load and skipped, and does not change the exit
    // status.
    return 0;
}
END_OF_MAIN()
