// Writing a pack folder: the scrambled configuration, the icon and the board files.
#include <allegro.h>
#include <cstdio>
#include <sys/stat.h>

#include "frame/bmp.h"
#include "frame/safe_file.h"
#include "frame/scrambler.h"
#include "tools/packc/packc.h"

static int fail(std::string *error, const std::string &what) {
    if (error) {
        *error = what;
    }
    return 0;
}

std::string packc_config_text(const PackSource &pack) {
    std::string text;
    char line[256];
    text += "[PACK]\n";
    snprintf(line, sizeof(line), "NUM_BOARDS = %d\n", int(pack.boards.size()));
    text += line;
    snprintf(line, sizeof(line), "ID = %d\n", pack.id);
    text += line;
    text += "NAME = " + pack.name + "\n";
    // The game reads COL as hexadecimal.
    snprintf(line, sizeof(line), "COL = %06X\n", unsigned(pack.colour & 0xFFFFFF));
    text += line;
    for (const PackBoard &b : pack.boards) {
        snprintf(line, sizeof(line), "\n[BOARD_%02d]\nNUM = %d\nMUSIC = %d\n", b.number, b.number, b.music);
        text += line;
        text += "NAME = " + b.name + "\n";
        text += "BACKGROUND = " + b.background + "\n";
        text += "BACKGROUND2 = " + b.background2 + "\n";
    }
    return text;
}

uint8_t packc_config_seed(const std::string &text) {
    // FNV-1a folded to a byte: the same text always gets the same seed.
    uint32_t h = 2166136261u;
    for (unsigned char c : text) {
        h = (h ^ c) * 16777619u;
    }
    return uint8_t(h ^ (h >> 8) ^ (h >> 16) ^ (h >> 24));
}

static uint32_t mix(uint32_t a, uint32_t b, int num, int den) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        int ca = int((a >> s) & 0xFF), cb = int((b >> s) & 0xFF);
        out |= uint32_t(ca + (cb - ca) * num / den) << s;
    }
    return out;
}

// The icon: a miniature of one board on a dark panel framed in the pack's colour.
static BITMAP *make_icon(const PackSource &pack) {
    const int size = 32;
    BITMAP *icon = create_bitmap_ex(32, size, size);
    if (!icon) {
        return nullptr;
    }
    const PackBoard &board = pack.boards[size_t(pack.icon_board - 1)];
    uint32_t frame = pack.colour;
    uint32_t top = mix(0x101828, pack.colour, 1, 6), bottom = 0x080A12;
    // The board area (19 x 24 cells of 32 x 20) keeps its shape: 30 x 24 pixels inside the frame.
    const int ix = 1, iy = 4, iw = 30, ih = 24;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            uint32_t c = mix(top, bottom, y, size - 1);
            if (x == 0 || y == 0 || x == size - 1 || y == size - 1) {
                // A bevelled frame: lit from the top left.
                c = (x == 0 || y == 0) ? mix(frame, 0xFFFFFF, 1, 3) : mix(frame, 0, 1, 3);
            } else if (x >= ix && x < ix + iw && y >= iy && y < iy + ih) {
                // Average an 8 x 8 sampling of the board, with dark mortar between bricks.
                int sum[3] = {0, 0, 0};
                for (int sy = 0; sy < 8; sy++) {
                    for (int sx = 0; sx < 8; sx++) {
                        int px = ((x - ix) * 8 + sx) * 608 / (iw * 8);
                        int py = ((y - iy) * 8 + sy) * 480 / (ih * 8);
                        int cc = px / PACKC_CELL_W, cr = py / PACKC_CELL_H;
                        uint32_t s = c;
                        int t = board.type[cr][cc];
                        if (packc_solid_type(t)) {
                            bool mortar = px % PACKC_CELL_W >= PACKC_CELL_W - 3 ||
                                          py % PACKC_CELL_H >= PACKC_CELL_H - 3;
                            s = mortar ? mix(board.colour[cr][cc], 0, 1, 2) : board.colour[cr][cc];
                        } else if (t != BRICK_BACK && t != BRICK_INV) {
                            s = t >= BRICK_GOLD_OFF ? 0xFFD84A : 0xE0E4EC; // stars
                        }
                        sum[0] += int((s >> 16) & 0xFF);
                        sum[1] += int((s >> 8) & 0xFF);
                        sum[2] += int(s & 0xFF);
                    }
                }
                c = uint32_t(sum[0] / 64) << 16 | uint32_t(sum[1] / 64) << 8 | uint32_t(sum[2] / 64);
            }
            putpixel(icon, x, y, int(c));
        }
    }
    return icon;
}

int packc_write_pack(const PackSource &pack, const std::string &out_dir, std::string *error) {
    if (pack.boards.empty()) {
        return fail(error, "the pack has no boards");
    }
    // The folder and any missing folders above it.
    for (size_t i = 1; i <= out_dir.size(); i++) {
        if (i == out_dir.size() || out_dir[i] == '/') {
            mkdir(out_dir.substr(0, i).c_str(), 0755);
        }
    }
    BITMAP *icon = make_icon(pack);
    std::string icon_path = out_dir + "/board_icon.bmp";
    if (!icon || !bmp_save(icon_path.c_str(), icon, nullptr)) {
        if (icon) {
            destroy_bitmap(icon);
        }
        return fail(error, "cannot write " + icon_path);
    }
    destroy_bitmap(icon);
    for (const PackBoard &b : pack.boards) {
        std::string path = out_dir + "/" + std::to_string(b.number) + ".safi";
        if (!packc_write_board(b, path, error)) {
            return 0;
        }
    }
    // The configuration comes last: a folder left half written by a failure has none, and the
    // game does not offer a pack without one.
    std::string text = packc_config_text(pack);
    std::string esf = esf_encode(text, packc_config_seed(text));
    std::string config_path = out_dir + "/config.esf";
    if (!write_file_whole(config_path.c_str(), esf.data(), esf.size())) {
        return fail(error, "cannot write " + config_path);
    }
    return 1;
}
