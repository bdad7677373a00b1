#!/usr/bin/python3
"""Renders the glyph tables of platform/font_glyphs.cpp to a PNG sheet for
looking at the artwork:  sheet.py OUT.png [first_index count]"""
import re
import sys

from PIL import Image

SRC = __file__.rsplit("/", 3)[0] + "/platform/font_glyphs.cpp"


def tables():
    text = open(SRC, encoding="utf-8").read()
    out = {}
    for m in re.finditer(r"const (\w+) (\w+)\[[^\]]*\](?:\[(\d+)\])? = \{(.*?)\n\};", text, re.S):
        name, body = m.group(2), m.group(4)
        if m.group(3):
            rows = re.findall(r"\{([^{}]*)\}", body)
            out[name] = [[int(v, 16) for v in re.findall(r"0x[0-9A-F]+", r)] for r in rows]
        else:
            out[name] = [int(v, 16) for v in re.findall(r"0x[0-9A-F]+", body)]
    return out


def draw(img, x, y, rows, w, scale):
    for i, r in enumerate(rows):
        for j in range(w):
            if r >> j & 1:
                for a in range(scale):
                    for b in range(scale):
                        img.putpixel((x + j * scale + b, y + i * scale + a), 0)


def main():
    t = tables()
    scale = 3
    first = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 0
    cols = 32
    if count:
        n = count
        rows_needed = (n + cols - 1) // cols
        img = Image.new("L", (cols * 11 * scale, rows_needed * 20 * scale + 10), 255)
        for k in range(n):
            i = first + k
            x = (k % cols) * 11 * scale
            y = (k // cols) * 20 * scale
            draw(img, x, y, t["g_glyph8x8"][i], 8, scale)
            draw(img, x, y + 10 * scale, t["g_glyph5x5"][i], 5, scale)
    else:
        img = Image.new("L", (32 * 11 * scale, 4 * 3 * 14 * scale), 255)
        y = 0
        for name, w, h in (("g_font4x4", 4, 4), ("g_font5x5", 5, 5), ("g_font8x8", 8, 8),
                           ("g_font8x10", 8, 10)):
            for c in range(32, 128):
                x = ((c - 32) % 32) * 11 * scale
                yy = y + ((c - 32) // 32) * (h + 3) * scale
                draw(img, x, yy, t[name][c], w, scale)
            y += 3 * (h + 3) * scale + 6
    img.save(sys.argv[1])


main()
