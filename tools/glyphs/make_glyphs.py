#!/usr/bin/python3
"""Builds platform/font_glyphs.cpp from the glyph artwork in art/.

Run on purpose after changing the artwork:  /usr/bin/python3 tools/glyphs/make_glyphs.py
The ideographs come from the Misaki Gothic 8 x 8 font (Debian package
fonts-misaki, free licence, see MISAKI-LICENSE beside this script); every
other glyph is drawn in art/ or composed here from those drawings.
"""
import os
import sys
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
OUT = os.path.join(ROOT, "platform", "font_glyphs.cpp")
MISAKI = "/usr/share/fonts/truetype/misaki/misaki_gothic.ttf"


# ---- artwork files ---------------------------------------------------------------
def key_of(tok):
    if tok.startswith("U+") and len(tok) > 2:
        return int(tok[2:], 16)
    if len(tok) == 1:
        return ord(tok)
    raise ValueError("bad key " + tok)


def load_art(name):
    """{key: rows}; a key line is ':X' or ':U+XXXX' (optionally ':U+XXXX name')."""
    art = {}
    cur = None
    path = os.path.join(HERE, "art", name)
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("#") and cur is None:
            continue
        if line.startswith(":") and len(line) >= 2:
            tok = line[1:].split()[0] if line[1:].strip() else None
            if line[1:2] in (" ",):
                tok = " "
            cur = key_of(tok if tok else line[1])
            if cur in art:
                raise ValueError("%s: duplicate %r" % (name, line))
            art[cur] = []
            continue
        if cur is None or line == "":
            continue
        if set(line) <= set(".#"):
            art[cur].append(line)
    return art


def load_sections(name):
    """{section: {key: rows}} from a file whose sections start with '@name'."""
    out = {}
    cur = None
    key = None
    for line in open(os.path.join(HERE, "art", name), encoding="utf-8"):
        line = line.rstrip("\n")
        if line.startswith("@"):
            cur = out.setdefault(line[1:].strip(), {})
            key = None
        elif line.startswith(":") and cur is not None:
            key = key_of(line[1:].split()[0])
            cur[key] = []
        elif key is not None and line and set(line) <= set(".#"):
            cur[key].append(line)
    return out


def norm(rows, w, h):
    out = []
    for r in rows[:h]:
        if len(r) > w:
            raise ValueError("row too wide: %r" % r)
        out.append(r.ljust(w, "."))
    while len(out) < h:
        out.append("." * w)
    return out


def blank(w, h):
    return ["." * w for _ in range(h)]


def ink(g):
    return any("#" in r for r in g)


def bbox_x(g):
    cols = [j for r in g for j, c in enumerate(r) if c == "#"]
    return (min(cols), max(cols)) if cols else (0, len(g[0]) - 1)


def bbox_y(g):
    rows = [i for i, r in enumerate(g) if "#" in r]
    return (min(rows), max(rows)) if rows else (0, len(g) - 1)


def overlay(g, mark, x, y):
    g = [list(r) for r in g]
    for i, r in enumerate(mark):
        for j, c in enumerate(r):
            if c == "#":
                yy, xx = y + i, x + j
                if 0 <= yy < len(g) and 0 <= xx < len(g[0]):
                    g[yy][xx] = "#"
    return ["".join(r) for r in g]


def drop_rows(g, first, last, count):
    """Removes count rows from g[first..last] (inclusive), each time the row
    most like a neighbour, so that the shape keeps its strokes."""
    body = g[first:last + 1]
    for _ in range(count):
        best, bi = None, None
        for i in range(len(body)):
            d = []
            if i > 0:
                d.append(sum(a != b for a, b in zip(body[i], body[i - 1])))
            if i + 1 < len(body):
                d.append(sum(a != b for a, b in zip(body[i], body[i + 1])))
            score = min(d) if d else 99
            # Keep the outer rows: they carry the tops and feet of letters.
            if i == 0 or i == len(body) - 1:
                score += 3
            if best is None or score < best:
                best, bi = score, i
        del body[bi]
    return body


def shift_down(g, n):
    w = len(g[0])
    return ["." * w] * n + g[: len(g) - n]


def shift_x(g, n):
    out = []
    for r in g:
        if n > 0:
            out.append(("." * n + r)[: len(r)])
        elif n < 0:
            out.append((r[-n:] + "." * (-n)))
        else:
            out.append(r)
    return out


# ---- ASCII faces -------------------------------------------------------------------
def ascii_font(art, w, h, upper_for_lower):
    font = []
    for c in range(128):
        k = c
        if upper_for_lower and ord("a") <= c <= ord("z"):
            k = c - 32
        font.append(norm(art[k], w, h) if k in art else blank(w, h))
    return font


def make_8x10(g8):
    """8 x 10 from 8 x 8: rows 1 and 5 doubled give taller capitals and
    bodies; the descender row stays the last."""
    r = g8
    return [r[0], r[1], r[1], r[2], r[3], r[4], r[5], r[5], r[6], r[7]]


# ---- accents -------------------------------------------------------------------------
MARKS8 = {  # two rows above the body (rows 0..1)
    "grave": ["#.", ".#"],
    "acute": [".#", "#."],
    "circumflex": [".#.", "#.#"],
    "caron": ["#.#", ".#."],
    "tilde": [".##.#", "#.##."],
    "diaeresis": ["#.#", "..."],
    "ring": ["##", "##"],
    "macron": ["#####"],
    "breve": ["#..#", ".##."],
    "dot": ["#", "."],
    "doubleacute": [".#.#", "#.#."],
}
MARKS5 = {  # one row above the body (row 0)
    "grave": ["#.."],
    "acute": ["..#"],
    "circumflex": [".#."],
    "caron": ["#.#"],
    "tilde": ["##.#"],
    "diaeresis": ["#..#"],
    "ring": [".#."],
    "macron": ["###"],
    "breve": ["#..#"],
    "dot": ["#"],
    "doubleacute": [".#.#"],
}
COMBINING = {
    0x300: "grave", 0x301: "acute", 0x302: "circumflex", 0x303: "tilde", 0x304: "macron",
    0x306: "breve", 0x307: "dot", 0x308: "diaeresis", 0x30A: "ring", 0x30B: "doubleacute",
    0x30C: "caron", 0x327: "cedilla", 0x328: "ogonek",
}


def decompose(cp):
    d = unicodedata.decomposition(chr(cp))
    if not d or d.startswith("<"):
        return None
    parts = [int(x, 16) for x in d.split()]
    base, marks = parts[0], parts[1:]
    # Nested decompositions (for example U+01D5) are not needed in this range.
    names = [COMBINING[m] for m in marks if m in COMBINING]
    if len(names) != len(marks):
        return None
    return base, names


def place_mark(g, mark, rows_y):
    x0, x1 = bbox_x(g)
    mw = max(len(r) for r in mark)
    x = (x0 + x1 + 1) // 2 - mw // 2
    if mw % 2 == 0 and (x1 - x0) % 2 == 0:
        x = (x0 + x1) // 2 - mw // 2 + 1
    return overlay(g, [r for r in mark], x, rows_y)


def compose8(base_glyph, marks, lower):
    g = list(base_glyph)
    above = [m for m in marks if m not in ("cedilla", "ogonek")]
    below = [m for m in marks if m in ("cedilla", "ogonek")]
    if above:
        y0, _ = bbox_y(g)
        if y0 < 2:
            if "caron" in above and lower:
                # d, l and t take the caron as an apostrophe beside the stem.
                _, x1 = bbox_x(g)
                g = overlay(g, ["#", "#"], min(x1 + 1, 7), 0)
                above = [m for m in above if m != "caron"]
            if above:
                body = drop_rows(g, 0, 6, 2)
                g = ["." * 8, "." * 8] + body + [g[7]]
        for m in above:
            g = place_mark(g, MARKS8[m], 0)
    for m in below:
        x0, x1 = bbox_x(g)
        if m == "cedilla":
            x = (x0 + x1) // 2
            g = overlay(g, ["##"], x - 1, 7)
        else:
            g = overlay(g, ["##"], x1 - 1, 7)
    return g


def compose5(base_glyph, marks):
    g = list(base_glyph)
    above = [m for m in marks if m not in ("cedilla", "ogonek")]
    below = [m for m in marks if m in ("cedilla", "ogonek")]
    if above or below:
        body = drop_rows(g, 0, 4, 1)
        if above:
            g = ["." * 5] + body
        else:
            g = body + ["." * 5]
    for m in above:
        g = place_mark(g, MARKS5[m], 0)
    for m in below:
        x0, x1 = bbox_x(g)
        if m == "cedilla":
            g = overlay(g, ["#"], (x0 + x1) // 2, 4)
        else:
            g = overlay(g, ["#"], x1, 4)
    return g


# ---- ideographs ------------------------------------------------------------------------
def misaki_glyphs(chars):
    from PIL import Image, ImageDraw, ImageFont

    font = ImageFont.truetype(MISAKI, 8)
    out = {}
    for ch in chars:
        im = Image.new("1", (8, 8), 0)
        d = ImageDraw.Draw(im)
        d.fontmode = "1"
        d.text((0, 0), ch, font=font, fill=1)
        rows = ["".join("#" if im.getpixel((x, y)) else "." for x in range(8)) for y in range(8)]
        if ink(rows):
            out[ord(ch)] = rows
    return out


def downscale_5(g8):
    """A 5 x 5 stand-in for glyphs that are always drawn from the 8 x 8 table."""
    out = []
    for i in range(5):
        row = ""
        for j in range(5):
            ys = range(i * 8 // 5, (i + 1) * 8 // 5 + (1 if (i + 1) * 8 % 5 else 0))
            xs = range(j * 8 // 5, (j + 1) * 8 // 5 + (1 if (j + 1) * 8 % 5 else 0))
            n = sum(1 for y in ys for x in xs if y < 8 and x < 8 and g8[y][x] == "#")
            row += "#" if n >= 2 else "."
        out.append(row)
    return out


# ---- output ------------------------------------------------------------------------------
def row_bytes(g):
    vals = []
    for r in g:
        v = 0
        for j, c in enumerate(r):
            if c == "#":
                v |= 1 << j
        vals.append(v)
    return vals


def emit_table(f, decl, glyphs, labels):
    f.write(decl + " = {\n")
    for g, lab in zip(glyphs, labels):
        f.write("    {%s}, // %s\n" % (", ".join("0x%02X" % v for v in row_bytes(g)), lab))
    f.write("};\n\n")


def label(cp):
    if cp < 32 or cp == 127:
        return "U+%04X" % cp
    ch = chr(cp)
    if ch == "\\":
        return "U+005C backslash"
    return "U+%04X %s" % (cp, ch if unicodedata.category(ch)[0] != "Z" else "space")



CYR_LATIN_UPPER = {0x405: "S", 0x406: "I", 0x408: "J", 0x410: "A", 0x412: "B", 0x415: "E",
                   0x41A: "K", 0x41C: "M", 0x41D: "H", 0x41E: "O", 0x420: "P", 0x421: "C",
                   0x422: "T", 0x425: "X"}
CYR_LATIN_LOWER = {0x430: "a", 0x435: "e", 0x43E: "o", 0x440: "p", 0x441: "c", 0x443: "y",
                   0x445: "x", 0x455: "s", 0x456: "i", 0x458: "j"}


def load_opt(name):
    return load_art(name) if os.path.exists(os.path.join(HERE, "art", name)) else {}


def lower_from_upper8(g):
    """A small letter drawn as its capital brought down to the x-height
    (rows 2..6): the usual shape of most Cyrillic small letters."""
    body = drop_rows(g, 0, 6, 2)
    return ["." * 8, "." * 8] + body + [g[7]]


def box8():
    return ["########", "#......#", "#......#", "#......#", "#......#", "#......#",
            "#......#", "########"]


def build(codes, f8, f5):
    lat8, lat5 = load_opt("latin8.txt"), load_opt("latin5.txt")
    cyr8, cyr5 = load_opt("cyrillic8.txt"), load_opt("cyrillic5.txt")
    kana8 = load_opt("kana8.txt")
    jamo8 = load_opt("jamo8.txt")
    narrow = load_opt("jamo_narrow.txt")
    parts = load_sections("hangul_parts.txt")
    wide8 = load_opt("wide8.txt")
    g8, g5, missing = {}, {}, []

    def base8(cp):
        if cp < 128:
            return f8[cp]
        if cp in lat8:
            return norm(lat8[cp], 8, 8)
        if cp in cyr8:
            return norm(cyr8[cp], 8, 8)
        if cp in g8:
            return g8[cp]
        return None

    def base5(cp):
        if cp < 128:
            return f5[cp]
        for t in (lat5, cyr5):
            if cp in t:
                return norm(t[cp], 5, 5)
        if cp in g5:
            return g5[cp]
        return None

    dotless = {ord("i"): 0x131, ord("j"): 0x237}

    def latin_like(cp, art8, art5):
        if cp in art8:
            g8[cp] = norm(art8[cp], 8, 8)
        if cp in art5:
            g5[cp] = norm(art5[cp], 5, 5)
        dec = decompose(cp)
        if dec:
            base, marks = dec
            lower = unicodedata.category(chr(base)) == "Ll"
            b8 = base8(dotless.get(base, base) if any(m not in ("cedilla", "ogonek") for m in marks) else base)
            if cp not in g8 and b8:
                g8[cp] = compose8(b8, marks, lower)
            b5 = base5(base)
            if cp not in g5 and b5:
                g5[cp] = compose5(b5, marks)

    # Latin, capitals first so that nothing depends on order.
    for cp in range(0xA0, 0x180):
        latin_like(cp, lat8, lat5)
    # Cyrillic: capitals drawn, small letters mostly derived from them.
    for cp, ch in CYR_LATIN_UPPER.items():
        g8[cp] = f8[ord(ch)]
        g5[cp] = f5[ord(ch)]
    for cp in range(0x400, 0x430):
        latin_like(cp, cyr8, cyr5)
    for cp in range(0x430, 0x460):
        up = cp - 0x20 if cp < 0x450 else cp - 0x50
        if cp in cyr8:
            g8[cp] = norm(cyr8[cp], 8, 8)
        elif cp in CYR_LATIN_LOWER:
            g8[cp] = f8[ord(CYR_LATIN_LOWER[cp])]
        latin_like(cp, cyr8, cyr5)
        if cp not in g8 and up in g8:
            g8[cp] = lower_from_upper8(g8[up])
        if cp not in g5:
            if cp in CYR_LATIN_LOWER:
                g5[cp] = f5[ord(CYR_LATIN_LOWER[cp])]
            elif up in g5:
                g5[cp] = g5[up]
    g8[0x2014] = ["........"] * 3 + ["########"] + ["........"] * 4
    g5[0x2014] = [".....", ".....", "#####", ".....", "....."]

    # Kana and CJK symbols; voiced marks are composed.
    for cp in range(0x3000, 0x3100):
        if cp in kana8:
            g8[cp] = norm(kana8[cp], 8, 8)
    for cp in range(0x3000, 0x3100):
        if cp in g8:
            continue
        d = unicodedata.decomposition(chr(cp)).split()
        if len(d) == 2 and not d[0].startswith("<"):
            b, m = int(d[0], 16), int(d[1], 16)
            if b in g8 and m in (0x3099, 0x309A):
                mark = ["#.#", "#.#"] if m == 0x3099 else [".#.", "#.#", ".#."]
                # Clear a one-pixel margin round the mark in the top-right corner.
                g = [list(r) for r in g8[b]]
                for y in range(len(mark) + 1):
                    for x in range(4, 8):
                        g[y][x] = "."
                g8[cp] = overlay(["".join(r) for r in g], mark, 5, 0)
    import hangul

    for cp in range(0x3130, 0x3190):
        if cp in jamo8:
            g8[cp] = norm(jamo8[cp], 8, 8)
        else:
            g = hangul.cluster(chr(cp), {k: norm(v, 8, 8) for k, v in jamo8.items()}, narrow)
            if g:
                g8[cp] = g
    for cp in range(0xFF01, 0xFF61):
        if cp in wide8:
            g8[cp] = norm(wide8[cp], 8, 8)
        elif cp - 0xFEE0 < 127:
            g8[cp] = f8[cp - 0xFEE0]
            g5[cp] = f5[cp - 0xFEE0]

    ideo = [c for c in codes if 0x4E00 <= c <= 0x9FFF]
    g8.update(misaki_glyphs("".join(chr(c) for c in ideo)))

    if parts:
        for c in codes:
            if 0xAC00 <= c <= 0xD7A3:
                g = hangul.compose(c, parts)
                if g:
                    g8[c] = g

    for c in codes:
        if c not in g8:
            missing.append(c)
            g8[c] = box8()
        if c not in g5:
            g5[c] = downscale_5(g8[c])
    return g8, g5, missing


def main():
    sys.path.insert(0, HERE)
    import glyph_sets

    a8 = load_art("ascii8.txt")
    a5 = load_art("ascii5.txt")
    a4 = load_art("ascii4.txt")
    f8 = ascii_font(a8, 8, 8, False)
    f5 = ascii_font(a5, 5, 5, True)
    f4 = ascii_font(a4, 4, 4, True)
    f10 = [make_8x10(g) for g in f8]

    from PIL import ImageFont  # noqa: F401 (the ideographs need it)
    avail = set(misaki_glyphs([c for c in glyph_sets.IDEOGRAPHS]).keys())
    codes = sorted(glyph_sets.fixed_ranges() + glyph_sets.ideograph_selection(avail)
                   + glyph_sets.hangul_selection())
    assert len(codes) == 1576, len(codes)
    assert codes == sorted(set(codes))

    g8, g5, missing = build(codes, f8, f5)
    if missing:
        print("no artwork for %d code points, e.g. %s" % (
            len(missing), " ".join("U+%04X" % c for c in missing[:12])))
        sys.exit(1)

    with open(OUT, "w", encoding="utf-8") as f:
        f.write("// clang-format off\n")
        f.write("// Glyph data of the built-in fonts. Generated by tools/glyphs/make_glyphs.py\n")
        f.write("// from the artwork in tools/glyphs/art; edit that and run the tool again.\n")
        f.write("// The ideographs are converted from the Misaki Gothic 8 x 8 font\n")
        f.write("// (tools/glyphs/MISAKI-LICENSE).\n")
        f.write('#include "platform/font.h"\n\n')
        labels = [label(c) for c in range(128)]
        emit_table(f, "const uint8_t g_font4x4[128][4]", f4, labels)
        emit_table(f, "const uint8_t g_font5x5[128][5]", f5, labels)
        emit_table(f, "const uint8_t g_font8x8[128][8]", f8, labels)
        emit_table(f, "const uint8_t g_font8x10[128][10]", f10, labels)
        f.write("const uint16_t g_glyph_codes[GLYPH_SET_COUNT] = {\n")
        for i in range(0, len(codes), 12):
            f.write("    " + ", ".join("0x%04X" % c for c in codes[i:i + 12]) + ",\n")
        f.write("};\n\n")
        labs = [label(c) for c in codes]
        emit_table(f, "const uint8_t g_glyph8x8[GLYPH_SET_COUNT][8]", [g8[c] for c in codes], labs)
        emit_table(f, "const uint8_t g_glyph5x5[GLYPH_SET_COUNT][5]", [g5[c] for c in codes], labs)
    print("wrote", OUT)


if __name__ == "__main__":
    main()
