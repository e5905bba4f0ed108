#!/usr/bin/env python3
"""Draws sample lines with the game's three font pictures the way the game's text drawing does
at a 1280-wide screen (cells, proportional boxes found by the separator scan, black shadow,
tinted coverage), so the fonts can be looked at. Writes a PPM picture.
Usage: text-preview.py GAME_DIR OUT.ppm"""
import struct
import sys

MAGENTA = 0xFF00FF


def load_bmp(path):
    data = open(path, 'rb').read()
    off = struct.unpack_from('<I', data, 10)[0]
    w, h = struct.unpack_from('<ii', data, 18)
    bpp = struct.unpack_from('<H', data, 28)[0]
    step = bpp // 8
    stride = (w * step + 3) & ~3
    rows = []
    for y in range(abs(h)):
        src = (abs(h) - 1 - y) if h > 0 else y
        base = off + src * stride
        row = []
        for x in range(w):
            b, g, r = data[base + x * step], data[base + x * step + 1], data[base + x * step + 2]
            row.append((r << 16) | (g << 8) | b)
        rows.append(row)
    return w, abs(h), rows


def prop_boxes(w, h, rows):
    boxes = {}
    code, opened, y = 32, False, 0
    sx = top = 0
    while y < h:
        row_max = 0
        for x in range(w):
            p = rows[y][x]
            if not opened and p != MAGENTA:
                opened, sx, top = True, x, y
            elif opened and p == MAGENTA:
                height = 0
                yy = top
                while yy < h and rows[yy][x - 1] != MAGENTA:
                    height += 1
                    yy += 1
                if code <= 254:
                    boxes[code] = [sx, top, x - sx + 1, height + 1]
                row_max = max(row_max, height)
                code += 1
                opened = False
        y += row_max + 1
    for c in (ord('F'), ord('f')):
        if c in boxes:
            boxes[c][2] = int(boxes[c][2] * 0.75)
    return boxes


def tint(dest, W, H, font, sx, sy, bw, bh, dx, dy, colour):
    fw, fh, rows = font
    cr, cg, cb = colour >> 16, (colour >> 8) & 255, colour & 255
    for y in range(bh):
        for x in range(bw):
            if sy + y >= fh or sx + x >= fw:
                continue
            s = rows[sy + y][sx + x]
            if s == MAGENTA:
                s = 0
            if s == 0:
                continue
            tx, ty = dx + x, dy + y
            if 0 <= tx < W and 0 <= ty < H:
                k = 255 - (s & 255)
                d = dest[ty][tx]
                dest[ty][tx] = (cr + (d[0] - cr) * k // 256, cg + (d[1] - cg) * k // 256, cb + (d[2] - cb) * k // 256)


CELLS = {}
for i, c in enumerate('ABCDEFGHIJKLMNOPQRSTUVWXYZ'):
    CELLS[c] = i
CELLS.update({',': 26, '!': 27, '*': 40, '{': 40, '=': 41, '}': 41})
for i in range(10):
    CELLS[str(i)] = 30 + i


def draw_text(dest, W, H, fonts, boxes, text, x, y, n, colour):
    cell, spacing = 32 * 256, 2 * 256
    if n == 1:
        cell, spacing = cell // 2, max(1, spacing // 2)
    pen = x * 256
    adv = cell
    for ch in text:
        c = ord(ch)
        if 33 <= c <= 127:
            if n < 2:
                k = CELLS.get(ch)
                if k is not None and ch != '_':
                    box = (k * cell // 256, 0, cell // 256, cell // 256)
                else:
                    box = None
            else:
                box = boxes.get(c)
                if box:
                    adv = box[2] * 256
            if box and ch != '_':
                tint(dest, W, H, fonts[n], box[0], box[1], box[2], box[3], pen // 256 + 1, y + 1, 0)
                tint(dest, W, H, fonts[n], box[0], box[1], box[2], box[3], pen // 256, y, colour)
        pen += (adv if n == 2 else cell) + spacing


def main():
    game, out = sys.argv[1], sys.argv[2]
    fonts = [load_bmp(f'{game}/Gfx/Fonts/font_{n}.bmp') for n in range(3)]
    boxes = prop_boxes(*fonts[2])
    W, H = 1280, 420
    dest = [[(int(20 + 40 * y / H), int(40 + 60 * y / H), int(90 + 80 * y / H)) for x in range(W)] for y in range(H)]
    draw_text(dest, W, H, fonts, boxes, 'Play  Options  Exit  Information', 16, 8, 2, 0xFFFFFF)
    draw_text(dest, W, H, fonts, boxes, 'Choose pack to see scores for', 16, 84, 2, 0x7FFFFF)
    draw_text(dest, W, H, fonts, boxes, 'Loading Board Pack  {[(0123456789)]}? @#$%&', 16, 160, 2, 0x9FFFFF)
    draw_text(dest, W, H, fonts, boxes, 'THE QUICK BROWN FOX, JUMPS OVER!', 16, 240, 0, 0xFFFFFF)
    draw_text(dest, W, H, fonts, boxes, 'BOARD 01   000123450   * X 6 = 3000', 16, 280, 0, 0xFFFF00)
    draw_text(dest, W, H, fonts, boxes, 'NAME  BOARDS  THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG, 0123456789!', 16, 330, 1, 0xFFFFFF)
    draw_text(dest, W, H, fonts, boxes, 'WWW,MORNWICK,COM   * = {}', 16, 360, 1, 0xFFFF00)
    with open(out, 'wb') as f:
        f.write(b'P6 %d %d 255\n' % (W, H))
        f.write(bytes(v for row in dest for px in row for v in px))
    print(len(boxes), 'proportional boxes')


main()
