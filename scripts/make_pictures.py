#!/usr/bin/env python3
"""Writes the editor's toolbar faces, icons and desktop pictures into resources/.

The toolbar faces and the 16 and 32 pixel icons are kept here as pixel maps, one character per
pixel, so they can be read and changed as text. The launcher's larger sizes are drawn from
shapes laid out anew for each size, so the notebook's edges fall on whole pixels at each one.
Run from anywhere: python3 scripts/make_pictures.py
The output is the same, byte for byte, on every run.
"""

import os
import struct
import zlib

# The sixteen colours of a classic display, in the order of its palette. '.' is the button face
# in a toolbar symbol and transparent in an icon.
LEGEND = [
    ("k", (0, 0, 0)),          # black
    ("R", (127, 0, 0)),        # dark red
    ("E", (0, 127, 0)),        # dark green
    ("Y", (127, 127, 0)),      # olive
    ("B", (0, 0, 127)),        # navy
    ("M", (127, 0, 127)),      # purple
    ("C", (0, 127, 127)),      # teal
    ("g", (191, 191, 191)),    # light grey, the button face
    ("d", (127, 127, 127)),    # dark grey, the button shadow
    ("r", (255, 0, 0)),        # red
    ("e", (0, 255, 0)),        # green
    ("y", (255, 255, 0)),      # yellow
    ("b", (0, 0, 255)),        # blue
    ("m", (255, 0, 255)),      # magenta
    ("c", (0, 255, 255)),      # cyan
    ("w", (255, 255, 255)),    # white
]
COLOUR = dict(LEGEND)
INDEX = {ch: i for i, (ch, _) in enumerate(LEGEND)}
FACE, SHADOW, HIGHLIGHT, OUTLINE = "g", "d", "w", "k"

BUTTON_W, BUTTON_H = 24, 22
SYMBOL_W, SYMBOL_H = 16, 15
SYMBOL_X, SYMBOL_Y = 4, 3  # where the symbol sits on a raised face

# Toolbar symbols, 16 x 15.
SYMBOLS = {
    "FileNew": [
        "...kkkkkkkk.....",
        "...kwwwwwwkk....",
        "...kwwwwwwkgk...",
        "...kwwwwwwkggk..",
        "...kwwwwwwkkkkk.",
        "...kwwwwwwwwwwk.",
        "...kwbbbbbbbbwk.",
        "...kwwwwwwwwwwk.",
        "...kwbbbbbbbbwk.",
        "...kwwwwwwwwwwk.",
        "...kwbbbbbbbbwk.",
        "...kwwwwwwwwwwk.",
        "...kwbbbbbbbbwk.",
        "...kwwwwwwwwwwk.",
        "...kkkkkkkkkkkk.",
    ],
    "FileOpen": [
        "........kkk.....",
        ".......k...k....",
        "......k.....k...",
        "..........kkkkk.",
        "...........kkk..",
        ".kkkk.......k...",
        "kwyyyk..........",
        "kyyyyykkkkkk....",
        "kyYYYYYYYYYk....",
        "kyYYYYYYYYYk....",
        "kyYYkkkkkkkkkkk.",
        "kyYkwyyyyyyyyk..",
        "kykwyyyyyyyyk...",
        "kkwyyyyyyyyk....",
        "kkkkkkkkkkk.....",
    ],
    "Save": [
        ".kkkkkkkkkkkk...",
        ".kBBgggggkkgBk..",
        ".kBBgggggkkgBBk.",
        ".kBBgggggkkgBBk.",
        ".kBBggggggggBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBBBBBBBBBBBBk.",
        ".kBwwwwwwwwwwBk.",
        ".kBwddddddddwBk.",
        ".kBwwwwwwwwwwBk.",
        ".kBwddddddddwBk.",
        ".kBwwwwwwwwwwBk.",
        ".kBBBBBBBBBBBBk.",
        ".kkkkkkkkkkkkkk.",
        "................",
    ],
    "Cut": [
        "....k......k....",
        "....k......k....",
        "....kk....kk....",
        ".....k....k.....",
        ".....kk..kk.....",
        "......k..k......",
        "......kkkk......",
        ".......kk.......",
        "......BkkB......",
        ".....BB..BB.....",
        "..BBBB....BBBB..",
        ".B...B....B...B.",
        ".B...B....B...B.",
        ".B...B....B...B.",
        "..BBB......BBB..",
    ],
    "Copy": [
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwwwwwkwk.......",
        "kwddddkkkk......",
        "kwwwwwkkkkkkk...",
        "kwdddwkwwwwwkk..",
        "kwwwwwkwwwwwkwk.",
        "kwddddkwddddkkkk",
        "kwwwwwkwwwwwwwwk",
        "kwdddwkwddddddwk",
        "kkkkkkkwwwwwwwwk",
        "......kwddddddwk",
        "......kwwwwwwwwk",
        "......kwddddwwwk",
        "......kkkkkkkkkk",
    ],
    "Paste": [
        "....kkkk........",
        ".kkkwggdkkk.....",
        "kYYkggggkYYk....",
        "kYYkkkkkkYYk....",
        "kYYYYYYYYYYk....",
        "kYYYYYkkkkkkkkkk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwddddddwk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwddddddwk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwddddddwk",
        "kYYYYYkwwwwwwwwk",
        "kYYYYYkwddddwwwk",
        "kkkkkkkkkkkkkkkk",
    ],
}

# Icons, each drawn at 32 x 32 and at 16 x 16.
ICONS = {
    "ludwen": {
        32: [
            "................................",
            "...........................kkk..",
            "..........................kMMMk.",
            "..........................kMMMk.",
            ".........................kMMMk..",
            ".........................kmmMk..",
            "........................kmmMk...",
            "........................kmmMk...",
            ".......................kmmMk....",
            ".kkkkkkkkkkkkkkkkkkkkkkkmmMk....",
            ".krwwwwwwwwwwRwwwwwwwwkmmMk.....",
            ".krwwwwwwwwwwRwwwwwwwwkmmMk.....",
            ".krwBBBwBBBBwRwBBBBwBkmmMk......",
            ".krwccccccccwRwcccccckmmMk......",
            ".krwwwwwwwwwwRwwwwwwkmmMkk......",
            ".krwBBBBBwBBwRwBBwBBkmmMkk......",
            ".krwccccccccwRwcccckwgdkrk......",
            ".krwwwwwwwwwwRwwwwwkggdkrk......",
            ".krwBBwBBBBBwRwBBBkgdkwwrk......",
            ".krwccccccccwRwccckdkccwrk......",
            ".krwwwwwwwwwwRwwwkkwwwwwrk......",
            ".krwBBBBwBBBwRwBBkwwwwwwrk......",
            ".krwccccccccwRwccccccccwrk......",
            ".krwwwwwwwwwwRwwwwwwwwwwrk......",
            ".krwBBBwwwwwwRwwwwwwwwwwrk......",
            ".krwccccccccwRwccccccccwrk......",
            ".krwwwwwwwwwwRwwwwwwwwwwrk......",
            ".krwwwwwwwwwwRwwwwwwwwwwrk......",
            ".krggggggggggRggggggggggrk......",
            ".kRRRRRRRRRRRRRRRRRRRRRRRk......",
            ".kkkkkkkkkkkkkkkkkkkkkkkkk......",
            "................................",
        ],
        16: [
            "................",
            ".............kk.",
            "............kMMk",
            "............kmMk",
            "...........kmMk.",
            "...........kmMk.",
            "kkkkkkkkkkkmMkk.",
            "kwwwwwRwwwkmMk..",
            "kwBBBwRwBkggk...",
            "kwwwwwRwwkgdk...",
            "kwBBwwRwBBkk....",
            "kwwwwwRwwwk.....",
            "kwBBBwRwwwwk....",
            "kwwwwwRwwwwk....",
            "kRRRRRRRRRRk....",
            "kkkkkkkkkkkk....",
        ],
    },
    "document": {
        32: [
            ".......kkkkkkkkkkkkkkkkkkkkkkk..",
            ".......kwwwwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            "...kwggggdkwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            ".......kcccccrccccccccccccccckd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            "...kwggggdkwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkcccrccccccccccccccckd.",
            ".......kwwwwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            "...kwggggdkccrccccccccccccccckd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            ".......kwwwwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkcccrccccccccccccccckd.",
            "...kwggggdkwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            ".......kcccccrccccccccccccccckd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            "...kwggggdkwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkcccrccccccccccccccckd.",
            ".......kwwwwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            "...kwggggdkccrccccccccccccccckd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            ".......kwwwwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkcccrccccccccccccccckd.",
            "...kwggggdkwwrwwwwwwwwwwwwwwwkd.",
            "....kkkkkkwwwrwwwwwwwwwwwwwwwkd.",
            ".......kcccccrccccccccccccccckd.",
            ".......kkkkkkkkkkkkkkkkkkkkkkkd.",
            "........ddddddddddddddddddddddd.",
        ],
        16: [
            "...kkkkkkkkkkkk.",
            ".kwggkrwwwwwwwkd",
            "..kkkwrwwwwwwwkd",
            "...kccrccccccckd",
            ".kwggkrwwwwwwwkd",
            "..kkkcrccccccckd",
            "...kwwrwwwwwwwkd",
            ".kwggkrccccccckd",
            "..kkkwrwwwwwwwkd",
            "...kccrccccccckd",
            ".kwggkrwwwwwwwkd",
            "..kkkcrccccccckd",
            "...kwwrwwwwwwwkd",
            ".kwggkrccccccckd",
            "..kkkkkkkkkkkkkd",
            "....dddddddddddd",
        ],
    },
    "cone": {
        32: [
            "................................",
            "................................",
            "..............kkkk..............",
            "..............krRk..............",
            "..............krRk..............",
            ".............krrrRk.............",
            ".............krrrRk.............",
            ".............krrrRk.............",
            "............krrrrRRk............",
            "............kwwwwggk............",
            "............kwwwwggk............",
            "...........kwwwwwgggk...........",
            "...........krrrrrRRRk...........",
            "...........krrrrrRRRk...........",
            "..........krrrrrrrRRRk..........",
            "..........krrrrrrrRRRk..........",
            "..........kwwwwwwwgggk..........",
            ".........kwwwwwwwwggggk.........",
            ".........kwwwwwwwwggggk.........",
            ".........kwwwwwwwwggggk.........",
            "........krrrrrrrrrRRRRRk........",
            "........krrrrrrrrrRRRRRk........",
            "....kkkkkrrrrrrrrrRRRRRkkkkk....",
            "...krrrkrrrrrrrrrrrRRRRRkrrrk...",
            "..krrrrkrrrrrrrrrrrRRRRRkrrrrk..",
            ".krrrrrRRRRRRRRRRRRRRRRRRrrrrrk.",
            ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
            ".kRRRRRRRRRRRRRRRRRRRRRRRRRRRRk.",
            ".kRRRRRRRRRRRRRRRRRRRRRRRRRRRRk.",
            ".kRRRRRRRRRRRRRRRRRRRRRRRRRRRRk.",
            "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..",
            "................................",
        ],
        16: [
            "................",
            ".......kk.......",
            "......krRk......",
            "......krRk......",
            ".....kwwggk.....",
            ".....kwwggk.....",
            "....krrrrRRk....",
            "....krrrrRRk....",
            "...kwwwwwgggk...",
            "...kwwwwwgggk...",
            "..krrrrrrrRRRk..",
            ".kkrrrrrrrRRRkk.",
            "krrrrrrrrrrrrrrk",
            "kRRRRRRRRRRRRRRk",
            "kRRRRRRRRRRRRRRk",
            ".kkkkkkkkkkkkkk.",
        ],
    },
}


# The program's icon at the launcher's sizes: the notebook and pen of the small icons, laid out
# for each size, so rectangles sit on whole pixels and outlines stay one or two pixels wide
# however large the picture. Only the pen's slanted edges are smoothed, from 4 x 4 samples a
# pixel.
LARGE_SIZES = (48, 64, 128, 256)
SAMPLES = 4


class Canvas:
    """Premultiplied RGBA pixels, all transparent to start."""

    def __init__(self, size):
        self.size = size
        self.px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]

    def rect(self, x0, y0, x1, y1, ch):
        """Fills whole pixels from (x0, y0) up to but not including (x1, y1)."""
        r, g, b = COLOUR[ch]
        for y in range(max(0, y0), min(self.size, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.size, x1)):
                row[x] = (float(r), float(g), float(b), 1.0)

    def shade(self, box, colour_at):
        """Paints over the box (x0, y0, x1, y1) with colour_at(x, y) at each sample point; a
        None from it leaves what is under that sample."""
        x0, y0, x1, y1 = box
        n = SAMPLES * SAMPLES
        for y in range(max(0, y0), min(self.size, y1)):
            for x in range(max(0, x0), min(self.size, x1)):
                sr = sg = sb = 0.0
                hit = 0
                for j in range(SAMPLES):
                    for i in range(SAMPLES):
                        ch = colour_at(x + (i + 0.5) / SAMPLES, y + (j + 0.5) / SAMPLES)
                        if ch is None:
                            continue
                        r, g, b = COLOUR[ch]
                        sr += r
                        sg += g
                        sb += b
                        hit += 1
                if hit:
                    dr, dg, db, da = self.px[y][x]
                    keep = (n - hit) / n
                    self.px[y][x] = (sr / n + dr * keep, sg / n + dg * keep,
                                     sb / n + db * keep, hit / n + da * keep)

    def rgba_rows(self):
        rows = []
        for row in self.px:
            out = bytearray()
            for r, g, b, a in row:
                if a <= 0.0:
                    out += bytes(4)
                else:
                    out += bytes((min(255, round(r / a)), min(255, round(g / a)),
                                  min(255, round(b / a)), round(a * 255)))
            rows.append(bytes(out))
        return rows


def word_lengths(seed):
    """Lengths of made-up words, the same for the same seed on every run."""
    state = seed
    while True:
        state = (state * 1103515245 + 12345) % 2147483648
        yield 2 + (state >> 16) % 5


def draw_notebook(size):
    u = size / 32  # one pixel of the 32 pixel icon
    line = 1 if size < 64 else 2  # outline width
    edge = max(1, round(0.75 * u))  # the cover showing round the pages
    canvas = Canvas(size)

    left, top, right, bottom = round(u), round(9 * u), round(26 * u), round(31 * u)
    canvas.rect(left, top, right, bottom, "k")
    il, it, ir, ib = left + line, top + line, right - line, bottom - line
    canvas.rect(il, it, ir, ib, "w")
    canvas.rect(il, it, il + edge, ib, "r")
    canvas.rect(ir - edge, it, ir, ib, "r")
    canvas.rect(il, ib - edge, ir, ib, "R")
    canvas.rect(il + edge, ib - 2 * edge, ir - edge, ib - edge, "g")
    middle = (left + right) // 2
    spine = max(1, round(0.75 * u))
    canvas.rect(middle - spine // 2, it, middle - spine // 2 + spine, ib - edge, "R")

    # The pen runs from its point on the right page up past the book's top right corner.
    tip_x, tip_y = 19.5 * u, 20.5 * u
    end_x, end_y = 29.5 * u, 1.5 * u
    length = ((end_x - tip_x) ** 2 + (end_y - tip_y) ** 2) ** 0.5
    ax, ay = (end_x - tip_x) / length, (end_y - tip_y) / length  # along the pen
    bx, by = -ay, ax  # across it, towards its lower right side
    half = 1.6 * u
    nib = 0.2 * length
    cap = 0.86 * length
    band = max(line, 0.35 * u)

    # Writing: text on each page, the right page's last line stopping at the pen's point.
    margin = max(1, round(u))
    bar = max(1, round(0.75 * u))
    rule = max(1, round(0.5 * u))
    pitch = max(bar + rule + 1, round(3 * u))
    gap = max(1, round(0.75 * u))
    pages = [(il + edge + margin, middle - spine // 2 - margin),
             (middle - spine // 2 + spine + margin, ir - edge - margin)]
    written_to = int(tip_y)
    for page, (x0, x1) in enumerate(pages):
        words = word_lengths(7 + page)
        y = it + round(2 * u)
        while y + bar + rule <= ib - 2 * edge - margin:
            canvas.rect(x0, y + bar, x1, y + bar + rule, "c")
            stop = x1
            if page == 1:
                if y > written_to:
                    y += pitch
                    continue
                if y + bar > written_to:
                    stop = int(tip_x)
            x = x0 + (gap if (y // pitch) % 3 == 0 else 0)
            while x < stop:
                w = round(next(words) * u)
                # Whole words only, but for the one the pen is writing.
                if x + w > stop and stop == x1:
                    break
                canvas.rect(x, y, min(stop, x + w), y + bar, "B")
                x += w + gap
            y += pitch

    def pen(px, py):
        dx, dy = px - tip_x, py - tip_y
        a = dx * ax + dy * ay
        b = dx * bx + dy * by
        if a < -line or a > length + line:
            return None
        width = half if a >= nib else half * max(a, 0.0) / nib
        if abs(b) > width + line:
            return None
        if a < 0 or a > length or abs(b) > width:
            return "k"
        if a < nib:
            return "k" if a < 0.25 * nib else ("g" if b < 0 else "d")
        if a < nib + band or (cap - band / 2 < a < cap + band / 2):
            return "k"
        if a > cap:
            return "M"
        return "m" if b < 0.25 * half else "M"

    xs = [tip_x, end_x, tip_x + bx * (half + line), end_x + bx * (half + line),
          tip_x - bx * (half + line), end_x - bx * (half + line)]
    ys = [tip_y, end_y, tip_y + by * (half + line), end_y + by * (half + line),
          tip_y - by * (half + line), end_y - by * (half + line)]
    box = (int(min(xs)) - line - 1, int(min(ys)) - line - 1,
           int(max(xs)) + line + 2, int(max(ys)) + line + 2)
    canvas.shade(box, pen)
    return canvas.rgba_rows()


def check_map(name, rows, width, height):
    if len(rows) != height:
        raise SystemExit(f"{name}: {len(rows)} rows, expected {height}")
    for y, row in enumerate(rows):
        if len(row) != width:
            raise SystemExit(f"{name}: row {y} is {len(row)} wide, expected {width}")
        for ch in row:
            if ch != "." and ch not in COLOUR:
                raise SystemExit(f"{name}: row {y} has unknown colour {ch!r}")


def raised_face(symbol):
    w, h = BUTTON_W, BUTTON_H
    face = [[FACE] * w for _ in range(h)]
    for y in range(1, h - 1):
        face[y][1] = HIGHLIGHT
    for x in range(1, w - 1):
        face[1][x] = HIGHLIGHT
    # Two-pixel shadow; its inner band starts a pixel later, so the corners step like a mitre.
    for y in range(1, h - 1):
        face[y][w - 2] = SHADOW
    for y in range(2, h - 1):
        face[y][w - 3] = SHADOW
    for x in range(1, w - 1):
        face[h - 2][x] = SHADOW
    for x in range(2, w - 1):
        face[h - 3][x] = SHADOW
    outline(face)
    place(face, symbol, SYMBOL_X, SYMBOL_Y)
    return face


def pressed_face(symbol):
    w, h = BUTTON_W, BUTTON_H
    face = [[FACE] * w for _ in range(h)]
    for y in range(1, h - 1):
        face[y][1] = SHADOW
    for x in range(1, w - 1):
        face[1][x] = SHADOW
    outline(face)
    place(face, symbol, SYMBOL_X + 1, SYMBOL_Y + 1)
    return face


def outline(face):
    w, h = len(face[0]), len(face)
    for x in range(1, w - 1):
        face[0][x] = face[h - 1][x] = OUTLINE
    for y in range(1, h - 1):
        face[y][0] = face[y][w - 1] = OUTLINE


def place(face, symbol, left, top):
    for y, row in enumerate(symbol):
        for x, ch in enumerate(row):
            if ch != ".":
                face[top + y][left + x] = ch


def bmp_8bit(pixels):
    """An uncompressed 8-bit BMP whose palette holds only the colours used."""
    h, w = len(pixels), len(pixels[0])
    used = sorted({ch for row in pixels for ch in row}, key=INDEX.get)
    slot = {ch: i for i, ch in enumerate(used)}
    stride = (w + 3) & ~3
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0)
                       for r, g, b in (COLOUR[ch] for ch in used))
    bits = b"".join(bytes(slot[ch] for ch in row).ljust(stride, b"\0")
                    for row in reversed(pixels))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(bits), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 8, 0, len(bits), 0, 0, len(used), 0)
    return header + info + palette + bits


def ico_4bit(images):
    """An icon file with one 16-colour image per map, transparent where the map has '.'."""
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for _, (r, g, b) in LEGEND)
    blobs = []
    for rows in images:
        h, w = len(rows), len(rows[0])
        xor_stride = ((w * 4 + 31) // 32) * 4
        and_stride = ((w + 31) // 32) * 4
        xor = bytearray()
        mask = bytearray()
        for row in reversed(rows):
            line = bytearray(xor_stride)
            bits = bytearray(and_stride)
            for x, ch in enumerate(row):
                if ch == ".":
                    bits[x // 8] |= 0x80 >> (x % 8)
                else:
                    line[x // 2] |= INDEX[ch] << (4 if x % 2 == 0 else 0)
            xor += line
            mask += bits
        info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 4, 0,
                           len(xor) + len(mask), 0, 0, 0, 0)
        blobs.append((w, h, info + palette + bytes(xor) + bytes(mask)))
    out = struct.pack("<HHH", 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for w, h, blob in blobs:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
    return out + b"".join(blob for _, _, blob in blobs)


def map_rows(rows):
    """A pixel map's rows as RGBA bytes, clear where the map has '.'."""
    return [b"".join(bytes((0, 0, 0, 0)) if ch == "." else bytes(COLOUR[ch] + (255,))
                     for ch in row) for row in rows]


def png_rgba(rows):
    """A PNG of rows of RGBA bytes."""
    h, w = len(rows), len(rows[0]) // 4
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        raw += row

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def qrc(names):
    files = "".join(f"    <file>{name}</file>\n" for name in names)
    return ("<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n"
            + files + "</qresource>\n</RCC>\n").encode()


def write(folder, name, data, made):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)
    made.append(name)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = os.path.join(root, "resources")
    os.makedirs(folder, exist_ok=True)
    made = []
    for name, symbol in SYMBOLS.items():
        check_map(name, symbol, SYMBOL_W, SYMBOL_H)
        write(folder, f"{name}Up.bmp", bmp_8bit(raised_face(symbol)), made)
        write(folder, f"{name}Dn.bmp", bmp_8bit(pressed_face(symbol)), made)
    for name, sizes in ICONS.items():
        for size, rows in sizes.items():
            check_map(f"{name} {size}", rows, size, size)
        write(folder, f"{name}.ico", ico_4bit([sizes[32], sizes[16]]), made)
    write(folder, "ludwen.png", png_rgba(map_rows(ICONS["ludwen"][32])), made)
    write(folder, "ludwen-16.png", png_rgba(map_rows(ICONS["ludwen"][16])), made)
    for size in LARGE_SIZES:
        write(folder, f"ludwen-{size}.png", png_rgba(draw_notebook(size)), made)
    # The resource list is written last so it always names exactly what was made.
    write(folder, "resources.qrc", qrc(made), [])


if __name__ == "__main__":
    main()
