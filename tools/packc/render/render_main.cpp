// packc-render GAME_DIR OUT_DIR: draws every board and SAF picture of a game folder as BMPs, the
// way the game composes them (background, board picture, borders, bricks), for looking at them.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "frame/bricks.h"
#include "frame/resources.h"
#include "frame/scrambler.h"
#include "saf/saf.h"

namespace {

std::string out_dir;
int W = 640, Hc = 480;

bool exists(const std::string &p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0;
}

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
    BITMAP *sub = create_sub_bitmap(b, 0, 0, w, h);
    std::string path = out_dir + "/" + name + "_" + std::to_string(W) + ".bmp";
    save_bmp(path.c_str(), sub, nullptr);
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
    saf_rect = SafRect{0, work->w - 1, 0, work->h - 1};
    if (plain_gradient) {
        gradient_rect(work, keys, 1, 0, 0);
    } else {
        draw_saf(map, work, keys, 0, 0, 0);
    }
    antialias_saf(map, work, 0, 0);
    resize_bitmap(work, shown, W, Hc);
    save(shown, W, Hc, name);
    destroy_bitmap(work);
    destroy_bitmap(shown);
    release(map, keys);
}

// ----- The board pipeline and brick look, after the game's board render and brick drawing.
CKeyList *border_keys = nullptr;
BITMAP *icons = nullptr, *explode = nullptr;
int playfield_left, playfield_top;

void borders(BITMAP *pic) {
    int b = W / 40 - 1;
    saf_rect = SafRect{0, b, playfield_top + 1, Hc - 1};
    gradient_rect(pic, border_keys, 1, 0, 0);
    saf_rect = SafRect{W - b - 1, W - 1, playfield_top + 1, Hc - 1};
    gradient_rect(pic, border_keys, 1, 0, 0);
}

struct Cell {
    int L, T, R, B, x0, y0;
};

Cell cell_rect(int c, int r) {
    int64_t bw = int64_t(W) * 65536 / 20, bh = int64_t(Hc) * 65536 / 24;
    int64_t x0 = int64_t(playfield_left) * 65536 + c * bw, y0 = int64_t(playfield_top + 1) * 65536 + r * bh;
    return Cell{int(x0 >> 16), int(y0 >> 16), int((x0 + bw) >> 16), int((y0 + bh) >> 16), int(x0), int(y0)};
}

bool solid(int t) {
    return !(t == 0 || t == 5 || (t >= 19 && t <= 24));
}

void icon(BITMAP *dst, int row, int k, const Cell &cell, bool masked) {
    if (!icons) {
        return;
    }
    int iw = W / 20, ih = W / 32;
    int cx = cell.L + int((int64_t(W) * 65536 / 20) >> 17),
        cy = cell.T + int((int64_t(Hc) * 65536 / 24) >> 17);
    if (masked) {
        masked_blit(icons, dst, k * iw, row * ih, cx - iw / 2, cy - ih / 2, iw, ih);
    } else {
        blit(icons, dst, k * iw, row * ih, cx - iw / 2, cy - ih / 2, iw, ih);
    }
}

void cell_background(BITMAP *screen_image, BITMAP *background, int c, int r) {
    Cell cell = cell_rect(c, r);
    blit(background, screen_image, cell.L, cell.T, cell.L, cell.T, cell.R - cell.L, cell.B - cell.T);
    int d = int((int64_t(Hc) * 65536 / 24) / 2), s = 128; // SHADOWS STRONG
    if (r > 0 && solid(brick_cell(c, r - 1).type)) {
        darken_rect(screen_image, (cell.x0 + d) >> 16, cell.T, cell.R - 1, ((cell.y0 + d) >> 16) - 1, s);
    }
    if (c > 0 && solid(brick_cell(c - 1, r).type)) {
        darken_rect(screen_image, cell.L, (cell.y0 + d) >> 16, ((cell.x0 + d) >> 16) - 1, cell.B - 1, s);
    }
    if (c > 0 && r > 0 && solid(brick_cell(c - 1, r - 1).type)) {
        darken_rect(screen_image, cell.L, cell.T, ((cell.x0 + d) >> 16) - 1, ((cell.y0 + d) >> 16) - 1, s);
    }
}

void draw_brick(BITMAP *screen_image, BITMAP *background, int c, int r) {
    int t = brick_cell(c, r).type;
    Cell cell = cell_rect(c, r);
    if (!solid(t)) {
        cell_background(screen_image, background, c, r);
        if (t >= 19 && t <= 24) {
            icon(screen_image, 1, t - 19, cell, true);
        }
        return;
    }
    int A0 = 96, A1 = 96, f = 1;
    if (t == 2) {
        A0 = A1 = 64, f = 4;
    } else if (t == 3) {
        A0 = A1 = 48, f = 6;
    } else if (t == 4) {
        A0 = 128, A1 = 1, f = 12;
        rectfill(screen_image, cell.L, cell.T, cell.R - 1, cell.B - 1, 0x6F6F6F);
    } else if (t >= 7 && t <= 10) {
        A0 = 96, A1 = 16, f = 4;
        icon(screen_image, 0, t - 7, cell, true);
    } else if (t == 16) {
        icon(screen_image, 0, 4, cell, true);
    }
    int n = f * W / 1024;
    if (n < 1) {
        n = 1;
    }
    int A = A0;
    for (int i = 0; i < n; i++) {
        int a = 2 * A; // BRICK EDGES STRONG
        brighten_rect(screen_image, cell.L + i, cell.T + i, cell.R - 1 - i, cell.T + i, a);
        darken_rect(screen_image, cell.L + i, cell.B - 1 - i, cell.R - 1 - i, cell.B - 1 - i, a);
        brighten_rect(screen_image, cell.L + i, cell.T + i + 1, cell.L + i, cell.B - 1 - i, a);
        darken_rect(screen_image, cell.R - 1 - i, cell.T + i, cell.R - 1 - i, cell.B - 2 - i, a);
        A -= (A0 - A1) / n;
    }
    if (t == 6 && explode) {
        blit(explode, screen_image, 0, 0, cell.L, cell.T, cell.R - cell.L, cell.B - cell.T);
    } else if (t >= 11 && t <= 15) {
        icon(screen_image, 0, t - 6, cell, true);
    } else if (t == 17) {
        icon(screen_image, 0, 10, cell, true);
    } else if (t == 18) {
        rectfill(screen_image, cell.L, cell.T, cell.R - 1, cell.B - 1, 0x6F6F6F);
        icon(screen_image, 0, 11, cell, false);
    } else if (t == 25 || t == 26) {
        icon(screen_image, 1, t - 19, cell, false);
    }
}

void render_board(int pack, int board) {
    char section[16];
    snprintf(section, sizeof(section), "BOARD_%02d", board);
    int num = get_config_int(section, "NUM", -1);
    std::string bg = get_config_string(section, "BACKGROUND", "*");
    std::string path = "boardpacks/pack" + std::to_string(pack) + "/" + std::to_string(num) + ".safi";
    BITMAP *board_map, *bg_map;
    CKeyList *board_keys, *bg_keys;
    clear_brick_grid();
    if (!load(path, 7, W != 640, &board_map, &board_keys)) {
        return;
    }
    if (!load("background/" + bg + ".safi", 3, W != 640, &bg_map, &bg_keys)) {
        release(board_map, board_keys);
        return;
    }
    BITMAP *work = work_picture();
    BITMAP *background = create_bitmap_ex(32, 1280, 960), *screen_image = create_bitmap_ex(32, 1280, 960);
    draw_saf(bg_map, work, bg_keys, 0, 0, 0);
    antialias_saf(bg_map, work, 0, 0);
    resize_bitmap(work, background, W, Hc);
    borders(background);
    int ox = W == 640 ? 16 : 32, oy = W == 640 ? 16 : 32;
    draw_saf(board_map, work, board_keys, ox, oy, 1);
    antialias_saf(board_map, work, ox, oy);
    resize_bitmap(work, screen_image, W, Hc);
    borders(screen_image);
    for (int r = 0; r < NUM_BRICKS_Y; r++) {
        for (int c = 0; c < NUM_BRICKS_X; c++) {
            draw_brick(screen_image, background, c, r);
        }
    }
    char name[64];
    snprintf(name, sizeof(name), "pack%d_board%02d", pack, board);
    save(screen_image, W, Hc, name);
    destroy_bitmap(work);
    destroy_bitmap(background);
    destroy_bitmap(screen_image);
    release(board_map, board_keys);
    release(bg_map, bg_keys);
}

void render_packs() {
    for (int pack = 0; pack <= 9; pack++) {
        std::string esf = "boardpacks/pack" + std::to_string(pack) + "/config.esf";
        FILE *f = fopen(esf.c_str(), "rb");
        if (!f) {
            continue;
        }
        std::vector<uint8_t> bytes;
        int ch;
        while ((ch = fgetc(f)) != EOF) {
            bytes.push_back(uint8_t(ch));
        }
        fclose(f);
        std::string text = esf_decode(bytes.data(), bytes.size(), nullptr);
        set_config_data(text.c_str(), int(text.size()));
        int n = get_config_int("PACK", "NUM_BOARDS", 0);
        for (int b = 1; b <= n; b++) {
            set_config_data(text.c_str(), int(text.size()));
            render_board(pack, b);
        }
    }
}

// The bat of this size class over a grey panel, the sun as the title shows it, the status bar.
void render_sprites() {
    int size_class = W == 640 ? 1 : 4;
    BITMAP *map, *keys_map;
    CKeyList *keys, *bat_keys;
    if (load("gfx/bat2.safi", 0, 0, &keys_map, &bat_keys)) {
        rm_destroy(keys_map);
        if (load("gfx/bat_" + std::to_string(size_class) + ".safi", 0, 0, &map, &keys)) {
            find_saf_areas(map, bat_keys);
            BITMAP *pic = create_bitmap_ex(32, map->w * 3, map->h * 3);
            clear_to_color(pic, 0x404858);
            BITMAP *bat = create_bitmap_ex(32, map->w, map->h);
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
        int sw = map->w * W / 2560, sh = map->h * W / 2560;
        BITMAP *sun = create_bitmap_ex(32, sw, sh);
        resize_bitmap(full, sun, sw, sh);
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
        int key = getpixel(sun, 0, 0), K = W * 32 / 5, L = W * 34 / 5;
        for (int y = 0; y < sh; y++) {
            for (int x = 0; x < sw; x++) {
                if (getpixel(sun, x, y) != key) {
                    putpixel(shown, K / 512 + x, L / 512 + y, getpixel(sun, x, y));
                }
            }
        }
        BITMAP *text = load_bitmap("gfx/title/title.bmp", nullptr);
        if (text) {
            int tw = text->w * W / 1280, th = text->h * W / 1280;
            BITMAP *scaled = create_bitmap_ex(32, tw, th);
            resize_bitmap(text, scaled, tw, th);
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
        saf_rect = SafRect{0, W - 1, 0, h};
        gradient_rect(pic, keys, 1, 0, 0);
        save(pic, W, h + 1, "status");
        destroy_bitmap(pic);
        release(map, keys);
    }
    if (load("gfx/completed.safi", 3, 1, &map, &keys)) {
        BITMAP *work = create_bitmap_ex(32, 1280, 960), *shown = create_bitmap_ex(32, 1280, 960);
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
        playfield_left = W / 40;
        playfield_top = W / 40;
        int size_class = W == 640 ? 1 : 4;
        BITMAP *m;
        if (!load("gfx/left_border.safi", 0, 0, &m, &border_keys)) {
            return 1;
        }
        rm_destroy(m);
        icons = load_bitmap(("gfx/brick_icons_" + std::to_string(size_class) + ".bmp").c_str(), nullptr);
        explode = load_bitmap(("Gfx/explode_brick" + std::to_string(size_class) + ".bmp").c_str(), nullptr);
        render_packs();
        const char *names[] = {"dawn", "lagoon", "aurora", "forest", "crystal", "dunes", "nebula", "peaks"};
        for (const char *n : names) {
            render_plain_picture(std::string("background/") + n + ".safi", std::string("bg_") + n, false);
            render_plain_picture(std::string("background/") + n + "_plain.safi",
                                 std::string("bg_") + n + "_plain", true);
        }
        render_plain_picture("background/title.safi", "title", false);
        render_plain_picture("background/title2.safi", "title2", false);
        render_sprites();
        free_ckeys(border_keys);
        if (icons) {
            destroy_bitmap(icons);
        }
        if (explode) {
            destroy_bitmap(explode);
        }
    }
    return 0;
}
END_OF_MAIN()
