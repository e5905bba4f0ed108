// artpreview GAME_DIR OUT_DIR: puts the game folder's sprites, icons and items on a play-like
// scene at each screen width, drawn the way the game draws them (masked and translucent blits,
// tinted particles, scaled items, bevelled bricks), and the title, highscore and intro pictures as
// shown.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/bmp.h"
#include "frame/resources.h"
#include "saf/saf.h"

namespace {

// Set once by main before anything is loaded. Every path to a picture or ramp is built from it.
std::string game_dir;

// Returns a bitmap that the caller destroys, or null after naming the file on standard error, so
// callers only have to give up.
BITMAP *load(const std::string &relative) {
    std::string path = game_dir + "/" + relative;
    BITMAP *b = load_picture(path.c_str(), nullptr);
    if (!b) {
        fprintf(stderr, "artpreview: cannot load %s\n", path.c_str());
    }
    return b;
}

// Reads 256 colours of three bytes each, red first, as 0xRRGGBB. A file that is absent or shorter
// than 768 bytes is no error here: the ramp stays white and the scene is still drawn.
std::vector<int> load_ramp(const std::string &relative) {
    std::vector<int> ramp(256, 0xFFFFFF);
    FILE *f = fopen((game_dir + "/" + relative).c_str(), "rb");
    if (!f) {
        return ramp;
    }
    unsigned char rgb[768];
    if (fread(rgb, 1, 768, f) == 768) {
        for (int i = 0; i < 256; i++) {
            ramp[i] = (rgb[3 * i] << 16) | (rgb[3 * i + 1] << 8) | rgb[3 * i + 2];
        }
    }
    fclose(f);
    return ramp;
}

// Mixes each component separately, giving a at t = 0 and b at t = n; n must not be 0. The
// differences are signed, so a component can fall: 224 towards 112 at t = 10 of 20 gives 224 - 56
// = 168.
int lerp_colour(int a, int b, int t, int n) {
    int r = ((a >> 16) & 0xFF) + (((b >> 16) & 0xFF) - ((a >> 16) & 0xFF)) * t / n;
    int g = ((a >> 8) & 0xFF) + (((b >> 8) & 0xFF) - ((a >> 8) & 0xFF)) * t / n;
    int bl = (a & 0xFF) + ((b & 0xFF) - (a & 0xFF)) * t / n;
    return (r << 16) | (g << 8) | bl;
}

// Pixel edges of a grid cell. R and B lie just outside it, so drawing goes up to R - 1 and B - 1
// and neighbouring cells share an edge value.
struct Cell {
    int L, T, R, B;
};

// What the drawing helpers share at one screen width. scene fills it in and destroys the two
// bitmaps at its end; the helpers only borrow them.
struct Scene {
    int W, Hc, sc, left, top;
    BITMAP *screen;
    BITMAP *icons;
    int iw, ih;
    Cell cell(int c, int r) const {
        // Positions are in 1/65536 of a pixel and cut to whole pixels only at the end, so
        // fractions don't add up across the row. At W = 640 a cell is 32 x 20, and cell(1, 2) is
        // 48, 57, 80, 77. At W = 1024 a column is about 51.2 pixels, so some cells are 51 wide and
        // others 52, with no gaps between them.
        int64_t bw = static_cast<int64_t>(W) * 65536 / 20, bh = static_cast<int64_t>(Hc) * 65536 / 24;
        int64_t x0 = static_cast<int64_t>(left) * 65536 + c * bw,
                y0 = static_cast<int64_t>(top + 1) * 65536 + r * bh;
        return {static_cast<int>(x0 >> 16), static_cast<int>(y0 >> 16), static_cast<int>((x0 + bw) >> 16),
                static_cast<int>((y0 + bh) >> 16)};
    }
};

void icon(Scene &s, int c, int r, int row, int k, int how) {
    Cell e = s.cell(c, r);
    // The icon is centred on the cell, since its size is rounded apart from the cell's and may
    // differ by a pixel. k picks the column of the icon sheet and row its line.
    int cx = (e.L + e.R) / 2, cy = (e.T + e.B) / 2;
    int x = cx - s.iw / 2, y = cy - s.ih / 2;
    if (how == 0) {
        masked_blit(s.icons, s.screen, k * s.iw, row * s.ih, x, y, s.iw, s.ih);
    } else if (how == 1) {
        blit(s.icons, s.screen, k * s.iw, row * s.ih, x, y, s.iw, s.ih);
    } else {
        tinted_blit(s.icons, s.screen, k * s.iw, row * s.ih, x, y, s.iw, s.ih, 255, 0xFFFFFF);
    }
}

void bevel(Scene &s, int c, int r, int a0, int a1, int f) {
    Cell e = s.cell(c, r);
    // f is the width of the edge at a screen width of 1024, scaled to the current one and at least
    // 1. For f = 12 at 640 this gives 7.
    int n = f * s.W / 1024;
    if (n < 1) {
        n = 1;
    }
    int a = a0;
    for (int i = 0; i < n; i++) {
        // Each pass draws one ring, a pixel further in. The left strip starts one row below the
        // top strip and the right one ends one row above the bottom strip, so the top left corner
        // is only brightened and the bottom right one only darkened.
        brighten_rect(s.screen, e.L + i, e.T + i, e.R - 1 - i, e.T + i, a);
        darken_rect(s.screen, e.L + i, e.B - 1 - i, e.R - 1 - i, e.B - 1 - i, a);
        brighten_rect(s.screen, e.L + i, e.T + i + 1, e.L + i, e.B - 1 - i, a);
        darken_rect(s.screen, e.R - 1 - i, e.T + i, e.R - 1 - i, e.B - 2 - i, a);
        // The strength drops by equal whole steps. From 128 towards 1 in 7 rings the step is 18,
        // giving 128, 110, 92 and so on to 20; the last ring stays above a1.
        a -= (a0 - a1) / n;
    }
}

// A brick of a colour with a vertical gradient, as a board picture would give it.
void brick_paint(Scene &s, int c, int r, int colour) {
    Cell e = s.cell(c, r);
    for (int y = e.T; y < e.B; y++) {
        // Runs from the full colour at the top towards half of it at the bottom: the inner call
        // mixes one part of two with black, so red 0xE0 heads for 0x70.
        hline(s.screen, e.L, y, e.R - 1,
              lerp_colour(colour, lerp_colour(colour, 0, 1, 2), y - e.T, e.B - e.T));
    }
}

// Draws one brick type the way the brick drawing does.
void brick(Scene &s, int c, int r, int type, int colour, BITMAP *explode, int frame_w) {
    // These types are an icon alone, with no body or bevel, so the background shows through and
    // colour doesn't matter. Types 19 to 24 take columns 0 to 5 of the sheet's second line.
    if (type >= 19 && type <= 24) {
        icon(s, c, r, 1, type - 19, 0);
        return;
    }
    if (type == 100) {
        icon(s, c, r, 1, 8, 2);
        return;
    }
    brick_paint(s, c, r, colour);
    Cell e = s.cell(c, r);
    int a0 = 96, a1 = 96, f = 1;
    if (type == 2) {
        a0 = a1 = 64, f = 4;
    } else if (type == 3) {
        a0 = a1 = 48, f = 6;
    } else if (type == 4) {
        a0 = 128, a1 = 1, f = 12;
        // Covers the gradient just painted with flat grey, before the wide bevel goes on top.
        rectfill(s.screen, e.L, e.T, e.R - 1, e.B - 1, 0x6F6F6F);
    } else if (type >= 7 && type <= 10) {
        a0 = 96, a1 = 16, f = 4;
        // The types share the sheet's first line: 7 to 10 use columns 0 to 3, 16 uses 4, 11 to 15
        // use 5 to 9, 17 uses 10 and 18 uses 11.
        icon(s, c, r, 0, type - 7, 0);
    } else if (type == 16) {
        icon(s, c, r, 0, 4, 0);
    }
    bevel(s, c, r, a0, a1, f);
    if (type == 6) {
        // An opaque copy the size of the cell, so nothing of the body or bevel painted earlier
        // remains.
        blit(explode, s.screen, 0, 0, e.L, e.T, e.R - e.L, e.B - e.T);
    } else if (type >= 11 && type <= 15) {
        icon(s, c, r, 0, type - 6, 0);
    } else if (type == 17) {
        icon(s, c, r, 0, 10, 0);
    } else if (type == 18) {
        // The grey fill wipes out the bevel as well, and the icon is then copied opaque.
        rectfill(s.screen, e.L, e.T, e.R - 1, e.B - 1, 0x6F6F6F);
        icon(s, c, r, 0, 11, 1);
    } else if (type == 25 || type == 26) {
        // Carries on the second line after types 19 to 24: 25 uses column 6 and 26 uses column 7.
        icon(s, c, r, 1, type - 19, 1);
    }
    (void)frame_w;
}

// Draws and saves the scene for one size; sc is 1 to 4 and also picks the size variant of the
// sprite files. Returns 1 when the scene is done and 0 as soon as a needed picture can't be
// loaded.
int scene(int sc, const std::string &out_dir) {
    const int widths[5] = {0, 640, 800, 1024, 1280};
    const int heights[5] = {0, 480, 600, 768, 960};
    Scene s{};
    s.sc = sc;
    s.W = widths[sc];
    s.Hc = heights[sc];
    // 19 columns of W / 20 leave half a column free on each side. For 1024 that is 25.6, which the
    // division cuts to 25, so one is added to round it up to 26.
    s.left = s.W / 40 + (s.W == 1024 ? 1 : 0);
    s.top = s.W / 40;
    s.screen = create_bitmap_ex(32, s.W, s.Hc);
    // A board-like background: dark on the left, light on the right, so that the sprites are
    // seen against both.
    for (int y = 0; y < s.Hc; y++) {
        for (int x = 0; x < s.W; x++) {
            int dark = lerp_colour(0x101838, 0x3A2250, y, s.Hc);
            int light = lerp_colour(0xB8C8D8, 0xE8D8B0, y, s.Hc);
            // Writes pixels straight into the row, which works because the bitmap was created with
            // 32 bits per pixel.
            reinterpret_cast<uint32_t *>(s.screen->line[y])[x] = x < s.W / 2 ? dark : light;
        }
    }
    char name[96];
    snprintf(name, sizeof name, "gfx/brick_icons_%d.bmp", sc);
    s.icons = load(name);
    s.iw = s.W / 20;
    s.ih = s.W / 32;
    snprintf(name, sizeof name, "Gfx/explode_brick%d.bmp", sc);
    BITMAP *explode = load(name);
    if (!s.icons || !explode) {
        return 0;
    }
    const int colours[6] = {0xE04848, 0x48A0E0, 0x50C060, 0xE0B040, 0xA060D0, 0x40C8C0};
    // Row 1: the special bricks; row 3: more of them; row 5: stars and the rest.
    int row1[] = {7, 8, 9, 10, 16, 11, 12, 13, 14, 15, 17, 18, 6, 25, 26, 1, 2, 3, 4};
    for (int c = 0; c < 19; c++) {
        brick(s, c, 1, row1[c], colours[c % 6], explode, 0);
        // Row 3 runs through the same list backwards, so a type on the dark half in one row is on
        // the light half in the other: type 7 is in column 0 of row 1 and column 18 of row 3. The
        // colours are shifted by three as well.
        brick(s, c, 3, row1[18 - c], colours[(c + 3) % 6], explode, 0);
    }
    // A 0 leaves a gap. The group 19 to 24 and 100 appears twice, from column 0 and from column 8,
    // to reach both sides of the background.
    int row5[] = {19, 20, 21, 22, 23, 24, 100, 0, 19, 20, 21, 22, 23, 24, 100, 0, 5, 0, 0};
    for (int c = 0; c < 19; c++) {
        if (row5[c] && row5[c] != 5) { // an invisible brick shows nothing
            brick(s, c, 5, row5[c], 0, explode, 0);
        }
    }
    // Balls, with their reflections as the game draws them, and bullets.
    int y = s.cell(0, 8).T;
    for (int look = 0; look < 3; look++) {
        snprintf(name, sizeof name, "gfx/ball_%d%d.bmp", look + 1, sc);
        BITMAP *b = load(name);
        if (!b) {
            return 0;
        }
        // Each sprite is drawn twice, once on the dark half and once on the light one. The bands
        // of bullets and particles do the same.
        for (int k = 0; k < 2; k++) {
            int x = (k == 0 ? s.W / 8 : s.W * 5 / 8) + look * b->w * 3;
            masked_blit(b, s.screen, 0, 0, x, y, b->w, b->h);
            // The reflection goes nine ball widths to the right and two heights down, clear of the
            // solid balls, which are three widths apart.
            trans_masked_blit(b, s.screen, 0, 0, x + b->w * 9 + look * b->w * 0, y + b->h * 2, b->w, b->h,
                              126);
        }
        destroy_bitmap(b);
    }
    y += s.ih * 2;
    for (int kind = 0; kind < 6; kind++) {
        snprintf(name, sizeof name, "gfx/bullet_%d%d.bmp", kind + 1, sc);
        BITMAP *b = load(name);
        if (!b) {
            return 0;
        }
        for (int k = 0; k < 2; k++) {
            int x = (k == 0 ? s.W / 10 : s.W * 6 / 10) + kind * s.W / 30;
            masked_blit(b, s.screen, 0, 0, x, y, b->w, b->h);
        }
        destroy_bitmap(b);
    }
    // Particles at several ages, coloured as the game colours them.
    y += s.ih * 2;
    std::vector<int> fire = load_ramp("gfx/fireball_ramp.pal");
    std::vector<int> ice = load_ramp("gfx/collect_ramp.pal");
    for (int kind = 0; kind < 4; kind++) {
        snprintf(name, sizeof name, "gfx/particle_%d%d.bmp", kind + 1, sc);
        BITMAP *b = load(name);
        if (!b) {
            return 0;
        }
        for (int k = 0; k < 2; k++) {
            for (int age = 0; age < 5; age++) {
                // Gives 255, 205, 155, 105 and 55. The value is both the place in the colour ramp
                // and the strength of the tint, so older particles change colour and fade
                // together.
                int life = 255 - age * 50;
                int colour = kind == 0 ? fire[life] : kind == 3 ? ice[life] : kind == 2 ? 0xFFFF00 : 0xFFFFFF;
                // Each kind takes five places of W / 48, one for each age. The four kinds fill 20
                // places, which from W / 16 on still end before the middle of the screen.
                int x = (k == 0 ? s.W / 16 : s.W * 9 / 16) + (kind * 5 + age) * s.W / 48;
                tinted_blit(b, s.screen, 0, 0, x, y, b->w, b->h, life, colour);
            }
        }
        destroy_bitmap(b);
    }
    // Items, scaled to W / 20 as the game loads them, copied opaque.
    y += s.ih * 2;
    int item = s.W / 20;
    // One work bitmap serves all items. An item is W / 20 on a side, at most 64 at a width of
    // 1280, so 64 x 64 is just large enough; a wider screen would need more.
    BITMAP *scaled = create_bitmap_ex(32, 64, 64);
    std::vector<BITMAP *> items;
    for (int i = 0; i <= 28; i++) {
        snprintf(name, sizeof name, "powerups/powerup%d.bmp", i);
        BITMAP *b = load(name);
        if (!b) {
            return 0;
        }
        BITMAP *r = create_bitmap_ex(32, item, item);
        clear_to_color(scaled, 0);
        resize_bitmap(b, scaled, item, item);
        blit(scaled, r, 0, 0, 0, 0, item, item);
        destroy_bitmap(b);
        // The scaled copies are kept, because the bottom bar uses some of them again. They are
        // destroyed only after it has been drawn.
        items.push_back(r);
    }
    for (int i = 0; i <= 28; i++) {
        // 15 items to a row with a quarter of an item between them, so the 29 items make rows of
        // 15 and 14.
        int x = s.left + (i % 15) * (item + item / 4);
        int yy = y + (i / 15) * (item + item / 4);
        blit(items[i], s.screen, 0, 0, x, yy, item, item);
    }
    // The bottom bar: EXTRA letters (two collected) and the crystal slots, stretched to Hc / 30.
    int bar = s.Hc - s.top;
    rectfill(s.screen, 0, bar, s.W - 1, s.Hc - 1, 0x202C50);
    int cc = s.Hc / 30;
    for (int i = 0; i < 5; i++) {
        // Item 28 goes under every letter as the empty place. A collected letter is then drawn
        // over it, here the first and the third (items 16 and 18).
        masked_stretch_blit(items[28], s.screen, 0, 0, item, item, s.left + i * cc, bar, cc, cc);
        if (i == 0 || i == 2) {
            masked_stretch_blit(items[16 + i], s.screen, 0, 0, item, item, s.left + i * cc, bar, cc, cc);
        }
    }
    int right = s.W - s.left - 1;
    for (int i = 0; i < 3; i++) {
        BITMAP *b = items[i == 2 ? 28 : 22 + i];
        // Three slots, two slot widths apart, with the last one ending at right. At 640, where
        // right is 623 and cc is 16, they start at 544, 576 and 608, and the last covers 608 to
        // 623.
        masked_stretch_blit(b, s.screen, 0, 0, item, item, right - 5 * cc + 1 + 2 * cc * i, bar, cc, cc);
    }
    // The pointer over the bricks.
    snprintf(name, sizeof name, "gfx/cursor_%d.bmp", sc);
    BITMAP *cur = load(name);
    // A cursor that can't be loaded is only reported by load; the scene is still saved, unlike
    // with the other sprites.
    if (cur) {
        masked_blit(cur, s.screen, 0, 0, s.W / 2 + s.W / 64, s.cell(0, 2).T, cur->w, cur->h);
        destroy_bitmap(cur);
    }
    for (BITMAP *b : items) {
        destroy_bitmap(b);
    }
    destroy_bitmap(scaled);
    snprintf(name, sizeof name, "%s/scene_%d.bmp", out_dir.c_str(), s.W);
    bmp_save(name, s.screen, nullptr);
    destroy_bitmap(s.screen);
    destroy_bitmap(s.icons);
    destroy_bitmap(explode);
    return 1;
}

// A SAF picture of the game folder drawn whole (from its map doubled when allowed), anti-aliased
// and resized to w x h, as the title screen draws its backgrounds and its sun; none when the file
// cannot be read.
BITMAP *render_saf(const std::string &relative, int allow_double, int work_w, int work_h, int w, int h) {
    if (!load_safi((game_dir + "/" + relative).c_str(), 3, allow_double)) {
        fprintf(stderr, "artpreview: cannot read %s\n", relative.c_str());
        return nullptr;
    }
    // load_safi hands over its result through the globals last_area_map and last_ckeys. This
    // function takes them over, frees both after drawing and sets them to null, so that no stale
    // pointer is left for the next load.
    BITMAP *map = last_area_map;
    BITMAP *work = create_bitmap_ex(32, work_w, work_h);
    clear_to_color(work, 0);
    draw_saf(map, work, last_ckeys, 0, 0, 0);
    antialias_saf(map, work, 0, 0);
    free_ckeys(last_ckeys);
    rm_destroy(map);
    last_area_map = nullptr;
    last_ckeys = nullptr;
    BITMAP *out = create_bitmap_ex(32, w, h);
    resize_bitmap(work, out, w, h);
    destroy_bitmap(work);
    return out;
}

// The title screen at a width as it stands once the sun has risen and the lettering has faded
// in, and the highscore page's background with the sun where the name entry puts it.
int title(const std::string &out_dir) {
    BITMAP *t = load("gfx/title/title.bmp");
    BITMAP *logo = load("gfx/title/mornwick.bmp");
    if (!t || !logo) {
        return 0;
    }
    // 1280 x 960 is the largest work size that the loop below draws at.
    BITMAP *like = create_bitmap_ex(8, 1280, 960);
    create_saf_buffer(like);
    destroy_bitmap(like);
    saf_double_resolution = 1;
    for (int sw : {640, 1280}) {
        // k and l are the units of the layout across and down, so one set of factors fits both
        // widths: 8 and 8 at 640, 16 and 17 at 1280.
        const int sh = sw * 3 / 4, k = sw / 80, l = sw * 34 / 5 / 512;
        const int work_w = sw == 640 ? 640 : 1280, work_h = sw == 640 ? 480 : 960;
        // Drawn at 600 x 600 for both widths and then reduced, to 150 pixels at 640 and 300 at
        // 1280.
        BITMAP *sun = render_saf("gfx/title/sun.safi", 1, 600, 600, 600 * sw / 2560, 600 * sw / 2560);
        if (!sun) {
            return 0;
        }
        // The sun's surroundings have no mask colour of their own. The corner pixel stands for
        // them, and each pixel equal to it becomes 0xFF00FF, which masked_blit skips. This comes
        // after the resizing, which would otherwise blend the mask colour into the sun's edge.
        const int corner = getpixel(sun, 0, 0);
        for (int y = 0; y < sun->h; y++) {
            for (int x = 0; x < sun->w; x++) {
                if (getpixel(sun, x, y) == corner) {
                    putpixel(sun, x, y, 0xFF00FF);
                }
            }
        }
        const char *names[2] = {"background/title2.safi", "background/title.safi"};
        for (int page = 0; page < 2; page++) {
            // The map is doubled only for the 1280 page; at 640 it is drawn at its own size. The
            // work size matches the page in both cases, so it has to change together with that
            // flag.
            BITMAP *scr = render_saf(names[page], sw != 640, work_w, work_h, sw, sh);
            if (!scr) {
                return 0;
            }
            masked_blit(sun, scr, 0, 0, page == 0 ? k : 30 * k, l, sun->w, sun->h);
            if (page == 0) {
                BITMAP *text = create_bitmap_ex(32, t->w * sw / 1280, t->h * sw / 1280);
                // Gives resize_bitmap a source with the same 32-bit depth as its target; blit does
                // the conversion.
                BITMAP *t32 = create_bitmap_ex(32, t->w, t->h);
                blit(t, t32, 0, 0, 0, 0, t->w, t->h);
                resize_bitmap(t32, text, text->w, text->h);
                // Leaves out a border of one pixel all round the lettering: it starts at (1, 1)
                // and is two pixels smaller each way.
                tinted_blit(text, scr, 1, 1, 23 * k, 7 * l, text->w - 2, text->h - 2, 255, 0xFFFF00);
                destroy_bitmap(t32);
                destroy_bitmap(text);
            }
            std::string name =
                std::string(page == 0 ? "title_" : "highscores_") + std::to_string(sw) + ".bmp";
            bmp_save((out_dir + "/" + name).c_str(), scr, nullptr);
            destroy_bitmap(scr);
        }
        destroy_bitmap(sun);
    }
    BITMAP *scr = create_bitmap_ex(32, 1280, 480);
    // The intro: the logo scaled to the width, centred on white, at 640 x 480.
    clear_to_color(scr, 0xFFFFFF);
    BITMAP *small = create_bitmap_ex(32, logo->w, logo->h);
    // Keeps the logo's proportions at a width of 640. The result lands in the top left of small,
    // which has the logo's own size, so the logo has to be at least 640 pixels wide to fit.
    int h = logo->h * 640 / logo->w;
    resize_bitmap(logo, small, 640, h);
    BITMAP *intro = create_bitmap_ex(32, 640, 480);
    clear_to_color(intro, 0xFFFFFF);
    blit(small, intro, 0, 0, 0, 240 - h / 2, 640, h);
    bmp_save((out_dir + "/intro_640.bmp").c_str(), intro, nullptr);
    destroy_bitmap(intro);
    destroy_bitmap(small);
    destroy_bitmap(scr);
    destroy_bitmap(t);
    destroy_bitmap(logo);
    return 1;
}

} // namespace

// Exit status 2 means wrong arguments, 1 that some picture could not be made and 0 that all were.
int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: artpreview GAME_DIR OUT_DIR\n");
        return 2;
    }
    game_dir = argv[1];
    set_uformat(U_ASCII);
    // SYSTEM_NONE needs no display: everything is drawn into memory bitmaps and saved.
    install_allegro(SYSTEM_NONE, &errno, atexit);
    // Colours are written as 0xRRGGBB numbers throughout, also straight into bitmap rows, so
    // Allegro's 32-bit layout must match before the first bitmap is loaded or drawn.
    _rgb_r_shift_32 = 16;
    _rgb_g_shift_32 = 8;
    _rgb_b_shift_32 = 0;
    set_color_depth(32);
    int ok = 1;
    for (int sc = 1; sc <= 4; sc++) {
        // The result is only collected, so a size that fails doesn't keep the others or the title
        // pictures from being made.
        ok &= scene(sc, argv[2]);
    }
    ok &= title(argv[2]);
    return ok ? 0 : 1;
}
END_OF_MAIN()
