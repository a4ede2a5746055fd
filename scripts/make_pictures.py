#!/usr/bin/env python3
"""Writes the editor's toolbar faces, icons and desktop pictures into resources/.

Every picture is kept here as a pixel map, one character per pixel, so it can be read and
changed as text. Run from anywhere: python3 scripts/make_pictures.py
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


def png_rgba(rows):
    h, w = len(rows), len(rows[0])
    raw = bytearray()
    for row in rows:
        raw.append(0)  # no filter
        for ch in row:
            raw += bytes((0, 0, 0, 0)) if ch == "." else bytes(COLOUR[ch] + (255,))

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
    write(folder, "ludwen.png", png_rgba(ICONS["ludwen"][32]), made)
    write(folder, "ludwen-16.png", png_rgba(ICONS["ludwen"][16]), made)
    # The resource list is written last so it always names exactly what was made.
    write(folder, "resources.qrc", qrc(made), [])


if __name__ == "__main__":
    main()
