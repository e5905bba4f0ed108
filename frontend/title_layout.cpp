// The title's buttons and pack rows with their hit tests, the bottom-line settings, the maker's
// page and the rising sun's steps.
#include "frontend/title.h"

#include <allegro.h>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "boards/packs.h"
#include "frame/display.h"
#include "frame/input.h"
#include "frontend/fonts.h"
#include "frontend/widgets.h"
#include "platform/platform.h"
#include "saf/saf.h"

// Places the title's buttons and pack rows, finds the one under the pointer, turns the maker's
// address into a page to open and moves the rising sun. Positions are K and L units, turned into
// pixels at every draw and every hit test. Buttons and rows are drawn into screen_image and reach
// the screen only when to_screen is set, so a page can be built unseen while a hover shows at
// once. The table is indexed by button id, but title_button_at has the positions in its own
// numbers: whoever moves a button must change both.
const TitleButton title_buttons[TITLE_BUTTONS] = {
    {"Play", 2, 0xFFFFFF, 24, 22},          {"Options", 2, 0xFFFFFF, 24, 30},
    {"Exit", 2, 0xFFFFFF, 24, 38},          {"ABOUT", 0, 0xFFFFFF, 2, 29},
    {"CREDITS", 0, 0xFFFFFF, 2, 33},        {"POWERUP HELP", 0, 0xFFFFFF, 2, 37},
    {"SEE HIGHSCORES", 0, 0xFFFFFF, 2, 41}, {"OTHER GAMES", 0, 0xFFFFFF, 2, 45},
    {"GAME OPTIONS", 0, 0xFFFFFF, 51, 29},  {"GRAPHICS", 0, 0xFFFFFF, 51, 33},
    {"SOUND", 0, 0xFFFFFF, 51, 37},         {"CONTROLS", 0, 0xFFFFFF, 51, 41},
    {"STARTUP", 0, 0xFFFFFF, 51, 45},       {"DONE", 0, 0xFFFF00, 35, 50},
};

// The game has no page of its own to send players to: unless the maker sets one in config.ini,
// the bottom line names the game and its version, which opens no page.
const char *const TITLE_DEFAULT_WEB_ADDRESS = "PELLAVINE VERSION 1,1";
const char *const TITLE_DEFAULT_CREDIT_LINE = "GAME BY THE PELLAVINE TEAM";
char title_web_address[TITLE_LINE_SIZE] = "PELLAVINE VERSION 1,1";
char title_credit_line[TITLE_LINE_SIZE] = "GAME BY THE PELLAVINE TEAM";

// Font 1 has capitals only: a setting written in small letters is shown in capitals.
static void copy_setting(char *out, const char *text) {
    size_t n = 0;
    // At most 63 characters are kept, the rest is cut off, so there is always room for the closing
    // zero. The cast matters for letters outside ASCII, as toupper may not be given a negative
    // value.
    for (; text[n] && n + 1 < TITLE_LINE_SIZE; n++) {
        out[n] = char(toupper((unsigned char)text[n]));
    }
    out[n] = 0;
}

void read_title_settings() {
    copy_setting(title_web_address, get_config_string("TITLE", "WEB_ADDRESS", TITLE_DEFAULT_WEB_ADDRESS));
    copy_setting(title_credit_line, get_config_string("TITLE", "CREDIT_LINE", TITLE_DEFAULT_CREDIT_LINE));
}

int title_url_of(const char *address, char *out, size_t size) {
    static const char scheme[] = "https://";
    size_t n = strlen(scheme);
    // The scheme takes 8 characters, so with one more character and the closing zero the buffer
    // needs at least 10. This early refusal leaves out untouched; the later ones make it an empty
    // string.
    if (!address || !*address || size <= n + 1) {
        return 0;
    }
    memcpy(out, scheme, n);
    for (const char *p = address; *p; p++) {
        unsigned char c = (unsigned char)*p;
        char o;
        if (c == ',') {
            o = '.';
        } else if (isalnum(c) || c == '.' || c == '-' || c == '/') {
            o = char(tolower(c));
        } else {
            out[0] = 0;
            return 0;
        }
        // Keeps one place free for the closing zero. An address that is too long is refused, not
        // cut, since a shortened one could name another page.
        if (n + 1 >= size) {
            out[0] = 0;
            return 0;
        }
        out[n++] = o;
    }
    // A page must at least name a host.
    if (out[strlen(scheme)] == '.' || out[strlen(scheme)] == '/' || out[strlen(scheme)] == '-') {
        out[0] = 0;
        return 0;
    }
    out[n] = 0;
    return 1;
}

int open_url(const char *address) {
    char url[256];
    if (!title_url_of(address, url, sizeof(url))) {
        return 0;
    }
    return platform_open_url(url);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void draw_title_button(int id, int highlighted, int to_screen) {
    if (id < 0 || id >= TITLE_BUTTONS) {
        return;
    }
    if (id == TITLE_DONE) {
        draw_done_button(highlighted, to_screen);
        return;
    }
    const TitleButton &b = title_buttons[id];
    int x = layout_k(b.x);
    int t = layout_l(b.t);
    hide_cursor();
    if (id <= TITLE_EXIT) {
        int y = t + layout_l(2) - 1;
        // The background is put back even when a highlight follows. Brightening works on what is
        // there, so without this a repeated highlight would grow brighter and the text would be
        // drawn twice.
        blit(background_bitmap, screen_image, x, y, x, y, layout_k(18), layout_l(9));
        if (highlighted) {
            brighten_rect(screen_image, x, t + layout_l(2), layout_k(42) - 1, t + layout_l(9), 31);
        }
        int ty = t + layout_l(3) - (id == TITLE_PLAY ? 0 : 1);
        draw_text(screen_image, b.text, x + layout_k(1), ty, b.font, 255, b.colour);
        if (to_screen) {
            menu_copy_to_screen(x, t - 1, layout_k(42), layout_l(9) + 2);
        }
    } else {
        int y = t + layout_l(2);
        blit(background_bitmap, screen_image, x, y, x, y, layout_k(34), layout_l(4));
        if (highlighted) {
            // The two columns have different widths: the left bars end at 34 K, the right ones at
            // 79 K.
            int x2 = (id <= TITLE_OTHER_GAMES ? layout_k(34) : layout_k(79)) - 1;
            brighten_rect(screen_image, x, y, x2, t + layout_l(5.5) - 1, 31);
        }
        if (id <= TITLE_OTHER_GAMES) {
            draw_text(screen_image, b.text, x + layout_k(1), t + layout_l(3), b.font, 255, b.colour);
        } else {
            draw_text(screen_image, b.text, -(screen_w - layout_k(2)), t + layout_l(3), b.font, 255,
                      b.colour);
        }
        if (to_screen) {
            menu_copy_to_screen(x, t, layout_k(34), layout_l(5.5));
        }
    }
    // Pairs with hide_cursor above, which keeps the pointer out of the picture while the area
    // under it changes. The DONE button returns before both.
    show_cursor();
}

int title_button_at(int page, int x, int y) {
    if (page == TITLE_MAIN) {
        if (layout_k(24) <= x && x <= layout_k(42)) {
            for (int i = 0; i < 3; i++) {
                // 24 is the table's 22 plus the 2 L by which the bar lies below the button's top.
                // The steps of 8 L match the rows 22, 30 and 38.
                int top = layout_l(24) + i * layout_l(8);
                if (top - 1 <= y && y <= top + layout_l(7)) {
                    return TITLE_PLAY + i;
                }
            }
        }
        return -1;
    }
    if (page == TITLE_INFO_OPTIONS) {
        int first = -1;
        if (layout_k(2) <= x && x <= layout_k(34)) {
            first = TITLE_ABOUT;
        } else if (layout_k(51) <= x && x <= layout_k(79)) {
            first = TITLE_GAME_OPTIONS;
        }
        if (first >= 0) {
            for (int i = 0; i < 5; i++) {
                int top = layout_l(29) + i * layout_l(4);
                // The bands are 5.5 L high but only 4 L apart, so they overlap and the upper
                // button wins. With 10 pixels to the L, the first covers y 289 to 345 and the
                // second 329 to 385: y 335 gives the first.
                if (top - 1 <= y && y <= top + layout_l(5.5)) {
                    return first + i;
                }
            }
        }
        if (done_hit_at(x, y)) {
            return TITLE_DONE;
        }
        return -1;
    }
    return -1;
}

int title_button_hit() {
    return title_button_at(title_page, input_mouse_x(), input_mouse_y());
}

// ---------------------------------------------------------------------------------------------
// Pack rows

int pack_rows() {
    int rows = 0;
    for (int n = 0; n < NUM_BOARD_PACKS; n++) {
        // A board_count of -1 marks a slot without a pack. Here and in pack_of_row the test must
        // be the same, or rows and packs no longer match.
        if (board_packs[n].board_count != -1) {
            rows++;
        }
    }
    return rows;
}

int pack_of_row(int row) {
    if (row < 0) {
        return -1;
    }
    // Counts the row down over the present packs. With packs in slots 0, 2 and 5, row 1 passes
    // slot 0, becomes 0 and returns slot 2. A row past the last pack gives -1.
    for (int n = 0; n < NUM_BOARD_PACKS; n++) {
        if (board_packs[n].board_count != -1) {
            if (row == 0) {
                return n;
            }
            row--;
        }
    }
    return -1;
}

static int row_y(int row) {
    return layout_l(29) + row * layout_l(2.5);
}

// The icon with its shadow, the name and the board count, as the page and the rows draw them.
void title_draw_pack_entry(int pack, int y) {
    const BoardPack &p = board_packs[pack];
    int x = layout_k(17);
    int icon = screen_w / 40;
    // The shadow is a black square one pixel right of and below the icon, so only its right and
    // lower edges stay visible. A pack without an icon shows the black square alone.
    rectfill(screen_image, x + 1, y + 2, x + icon, y + icon + 1, 0);
    if (p.icon) {
        // A plain copy without scaling: the icon must already be screen_w / 40 pixels in size.
        blit(p.icon, screen_image, 0, 0, x, y + 1, icon, icon);
    }
    draw_text(screen_image, p.name, layout_k(20), y + 1, 0, 255, p.colour);
    char count[16];
    snprintf(count, sizeof(count), "%02d", p.board_count);
    draw_text(screen_image, count, layout_k(59), y + 1, 0, 255, 0xFFFFFF);
}

void draw_pack_row(int row, int highlighted, int to_screen) {
    int pack = pack_of_row(row);
    if (pack < 0) {
        return;
    }
    int y = row_y(row);
    int x = layout_k(16);
    int top = y - layout_l(0.5) + 2;
    hide_cursor();
    if (highlighted) {
        // Unlike the buttons, a highlighted row is not restored first. Two highlighted draws in a
        // row would brighten it twice, so callers should draw a row only when its state changes.
        brighten_rect(screen_image, x, top, layout_k(65), y + layout_l(2.5) - 1, 32);
    } else {
        blit(background_bitmap, screen_image, x, top, x, top, layout_k(52), layout_l(3) - 2);
    }
    // Drawn after the bar or the restored background, since both cover the old icon and text.
    title_draw_pack_entry(pack, y);
    if (to_screen) {
        menu_copy_to_screen(x, top, layout_k(52), layout_l(3) - 2);
    }
    show_cursor();
}

int pack_row_at(int x, int y) {
    if (!(layout_k(17) < x && x < layout_k(63))) {
        return -1;
    }
    for (int i = 0; i < 10; i++) {
        int top = layout_l(29) - layout_l(0.5) + i * layout_l(2.5);
        // The bands meet without overlapping: the lower bound counts, the upper one belongs to the
        // next row. Each starts half an L above the row's text, as the highlight roughly does.
        if (top <= y && y < top + layout_l(2.5)) {
            return i;
        }
    }
    return -1;
}

int pack_row_hit() {
    return pack_row_at(input_mouse_x(), input_mouse_y());
}

// ---------------------------------------------------------------------------------------------
// The rising sun

void sun_rise_start(SunRise *sun, int sw) {
    // Positions come from the width passed in, not from screen_w, so the rise can be worked out
    // for any screen size.
    sun->y = layout_l_at(sw, 58);
    sun->final_y = layout_l_at(sw, 1);
    if (sw >= 1280) {
        sun->speed = 300;
    } else if (sw >= 1024) {
        sun->speed = 240;
    } else if (sw >= 800) {
        sun->speed = 210;
    } else {
        sun->speed = 185;
    }
}

void sun_rise_step(SunRise *sun) {
    // The division drops the fraction: a speed of 300 moves 9 pixels per step, and after 13 steps
    // it has fallen to 287, which moves 8.
    sun->y -= sun->speed / 32;
    // The speed never drops below 32, one pixel per step. title_rise_sun depends on this, as its
    // loop ends only once the sun has reached final_y.
    sun->speed = sun->speed - 1 > 32 ? sun->speed - 1 : 32;
}
