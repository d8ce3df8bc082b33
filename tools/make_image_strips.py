#!/usr/bin/env python3
"""Draws the image strips of Tessaloom's image lists as BMP files.

Run from the repository root (Python 3 standard library only):

    python3 tools/make_image_strips.py

It writes resources/images/ImageStrip1.bmp to ImageStrip4.bmp, which TVXImageList loads by
number (ResourceID 1 to 4) and cuts into images left to right. Fuchsia RGB(255, 0, 255) marks
transparent pixels, so no anti-aliasing ever touches it: every edge against it is hard.

  1  48 x 24, 24-bit  help and about glyphs, 24 x 24 each
  2 108 x 18, 24-bit  caption buttons, 18 x 18: close normal, hot, pressed; minimise normal,
                      hot, pressed
  3 128 x 16,  4-bit  media icons, 16 x 16: 3.5" floppy, 5.25" floppy, ZIP disk, CD-ROM 650,
                      CD-ROM 700, user-defined 1, 2, 3 (colours of the 16-colour VGA palette)
  4 208 x 16,  8-bit  language flags, 16 x 16, in the order of the language list: German,
                      English, French, Italian, Spanish, Dutch, Arabic, Greek, Chinese
                      (traditional), Brazilian Portuguese, Vietnamese, Persian, external file
"""

import math
import os
import struct
import sys

FUCHSIA = (255, 0, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


class Canvas:
    def __init__(self, width, height, fill=FUCHSIA):
        self.width, self.height = width, height
        self.pixels = [[fill] * width for _ in range(height)]

    def set(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def get(self, x, y):
        return self.pixels[y][x]

    def rect(self, x0, y0, x1, y1, colour):
        """Fills the rectangle with corners (x0, y0) and (x1, y1), both inclusive."""
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, colour)

    def outline(self, x0, y0, x1, y1, colour):
        for x in range(x0, x1 + 1):
            self.set(x, y0, colour)
            self.set(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.set(x0, y, colour)
            self.set(x1, y, colour)

    def pattern(self, x0, y0, rows, colours):
        """Draws a small picture given as strings; each character names a colour, '.' is
        left alone."""
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch != ".":
                    self.set(x0 + dx, y0 + dy, colours[ch])

    def polygon(self, points, colour):
        """Fills every pixel whose centre lies inside the polygon."""
        for y in range(self.height):
            for x in range(self.width):
                if inside_polygon(x + 0.5, y + 0.5, points):
                    self.set(x, y, colour)

    def paste(self, other, x0, y0):
        for y in range(other.height):
            for x in range(other.width):
                self.set(x0 + x, y0 + y, other.get(x, y))


def inside_polygon(px, py, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def in_rounded_square(x, y, size, radius):
    """Whether pixel (x, y) lies in a size x size square whose corners are rounded."""
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


# --- BMP writing ----------------------------------------------------------------------------

def bmp_bytes(canvas, bits, palette=None):
    width, height = canvas.width, canvas.height
    row_bytes = ((width * bits + 31) // 32) * 4
    index = {}
    if bits < 24:
        assert palette is not None and len(palette) <= (1 << bits)
        index = {colour: i for i, colour in enumerate(palette)}
    rows = []
    for y in reversed(range(height)):  # bottom-up
        row = bytearray()
        if bits == 24:
            for x in range(width):
                r, g, b = canvas.get(x, y)
                row += bytes((b, g, r))
        elif bits == 8:
            row += bytes(index[canvas.get(x, y)] for x in range(width))
        elif bits == 4:
            for x in range(0, width, 2):
                high = index[canvas.get(x, y)]
                low = index[canvas.get(x + 1, y)] if x + 1 < width else 0
                row.append(high << 4 | low)
        row += bytes(row_bytes - len(row))
        rows.append(bytes(row))
    colours = b""
    if bits < 24:
        full = list(palette) + [BLACK] * ((1 << bits) - len(palette))
        colours = b"".join(bytes((b, g, r, 0)) for (r, g, b) in full)
    image = b"".join(rows)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(image), 2835, 2835,
                       len(palette) if bits < 24 else 0, 0)
    return header + info + colours + image


def used_colours(canvas):
    seen = []
    for row in canvas.pixels:
        for colour in row:
            if colour not in seen:
                seen.append(colour)
    return seen


# --- Strip 1: help and about glyphs (24 x 24) -------------------------------------------------

QUESTION_MARK = [
    ".####.",
    "##..##",
    "##..##",
    "....##",
    "...##.",
    "..##..",
    "..##..",
    "......",
    "..##..",
    "..##..",
]

LETTER_I = [
    ".##.",
    ".##.",
    "....",
    "###.",
    ".##.",
    ".##.",
    ".##.",
    ".##.",
    "####",
]


def round_badge(symbol, symbol_x, symbol_y):
    c = Canvas(24, 24)
    top, bottom = (112, 170, 250), (18, 72, 196)
    rim = (12, 44, 132)
    centre, radius = 12.0, 11.0
    for y in range(24):
        for x in range(24):
            d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
            if d <= radius:
                colour = rim if d > radius - 1.2 else mix(top, bottom, y / 23)
                c.set(x, y, colour)
    # A soft highlight in the upper left makes the disc read as a button, not a flat dot.
    for y in range(3, 9):
        for x in range(5, 14):
            if math.hypot((x - 9) / 4.5, (y - 5.5) / 2.6) <= 1.0:
                c.set(x, y, mix(c.get(x, y), WHITE, 0.35))
    shadow = mix(bottom, BLACK, 0.45)
    c.pattern(symbol_x + 1, symbol_y + 1, symbol, {"#": shadow})
    c.pattern(symbol_x, symbol_y, symbol, {"#": WHITE})
    return c


def strip1():
    strip = Canvas(48, 24)
    strip.paste(round_badge(QUESTION_MARK, 9, 7), 0, 0)
    strip.paste(round_badge(LETTER_I, 10, 7), 24, 0)
    return strip


# --- Strip 2: caption buttons (18 x 18) --------------------------------------------------------

CLOSE_GLYPH = [
    "##....##",
    "###..###",
    ".######.",
    "..####..",
    "..####..",
    ".######.",
    "###..###",
    "##....##",
]

MINIMISE_GLYPH = [
    "########",
    "########",
]


def caption_button(glyph, glyph_y, fill_top, fill_bottom, glyph_colour, pressed):
    """An 18 x 18 rounded square with a white rim. Without a fill its inside stays fuchsia, so
    the title bar's own colour scheme shows through the normal state."""
    c = Canvas(18, 18)
    size, radius = 18, 3.5
    for y in range(size):
        for x in range(size):
            if not in_rounded_square(x, y, size, radius):
                continue
            edge = any(not (0 <= x + dx < size and 0 <= y + dy < size) or
                       not in_rounded_square(x + dx, y + dy, size, radius)
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                c.set(x, y, WHITE)
            elif fill_top is not None:
                c.set(x, y, mix(fill_top, fill_bottom, (y - 1) / 15))
    shift = 1 if pressed else 0
    c.pattern(5 + shift, glyph_y + shift, glyph, {"#": glyph_colour})
    return c


def strip2():
    red_hot = ((240, 96, 72), (200, 32, 16))
    red_pressed = ((168, 28, 12), (128, 16, 8))
    grey_hot = ((250, 250, 252), (214, 220, 230))
    grey_pressed = ((188, 194, 204), (160, 166, 178))
    dark = (40, 44, 56)
    images = [
        caption_button(CLOSE_GLYPH, 5, None, None, WHITE, False),
        caption_button(CLOSE_GLYPH, 5, *red_hot, WHITE, False),
        caption_button(CLOSE_GLYPH, 5, *red_pressed, WHITE, True),
        caption_button(MINIMISE_GLYPH, 11, None, None, WHITE, False),
        caption_button(MINIMISE_GLYPH, 11, *grey_hot, dark, False),
        caption_button(MINIMISE_GLYPH, 11, *grey_pressed, dark, True),
    ]
    strip = Canvas(108, 18)
    for i, image in enumerate(images):
        strip.paste(image, 18 * i, 0)
    return strip


# --- Strip 3: media icons (16 x 16, 16-colour palette) ------------------------------------------

VGA = {
    "k": (0, 0, 0), "m": (128, 0, 0), "g": (0, 128, 0), "o": (128, 128, 0),
    "n": (0, 0, 128), "p": (128, 0, 128), "t": (0, 128, 128), "s": (192, 192, 192),
    "d": (128, 128, 128), "r": (255, 0, 0), "l": (0, 255, 0), "y": (255, 255, 0),
    "b": (0, 0, 255), "f": FUCHSIA, "a": (0, 255, 255), "w": (255, 255, 255),
}
VGA_PALETTE = list(VGA.values())

FLOPPY_35 = [
    "nnnnnnnnnnnnnn..",
    "nbbbsssssssbbbn.",
    "nbbbsnnsssbbbbbn",
    "nbbbsnnsssbbbbbn",
    "nbbbsssssssbbbbn",
    "nbbbbbbbbbbbbbbn",
    "nbbbbbbbbbbbbbbn",
    "nbbwwwwwwwwwwbbn",
    "nbbwwwwwwwwwwbbn",
    "nbbwddddddddwbbn",
    "nbbwwwwwwwwwwbbn",
    "nbbwddddddddwbbn",
    "nbbwwwwwwwwwwbbn",
    "nbbwwwwwwwwwwbbn",
    "nbbwwwwwwwwwwbbn",
    "nnnnnnnnnnnnnnnn",
]

ZIP_DISK = [
    "..nnnnnnnnnnnn..",
    ".nnnssssssssnnn.",
    ".nnnsnnnnnnsnnn.",
    ".nnnssssssssnnn.",
    ".nnnnnnnnnnnnnn.",
    ".nnwwwwwwwwwwnn.",
    ".nnwbbbbbbbbwnn.",
    ".nnwwwwwwbbwwnn.",
    ".nnwwwwwbbwwwnn.",
    ".nnwwwwbbwwwwnn.",
    ".nnwwwbbwwwwwnn.",
    ".nnwbbbbbbbbwnn.",
    ".nnwwwwwwwwwwnn.",
    ".nnnnnnnnnnnnnn.",
    ".nndnnnnnnnndnn.",
    "..nnnnnnnnnnnn..",
]


def floppy_525():
    """A black sleeve: white label, the hub ring of the brown disc inside and the head slot."""
    c = Canvas(16, 16)
    c.rect(0, 0, 15, 15, VGA["k"])
    c.rect(1, 1, 14, 14, VGA["d"])
    c.rect(2, 2, 6, 4, VGA["w"])
    c.rect(3, 3, 5, 3, VGA["s"])
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 9.5, y + 0.5 - 7.5)
            if d <= 1.2:
                c.set(x, y, VGA["w"])
            elif d <= 2.2:
                c.set(x, y, VGA["k"])
            elif d <= 3.4:
                c.set(x, y, VGA["o"])
    c.outline(8, 12, 11, 15, VGA["k"])
    c.rect(9, 13, 10, 14, VGA["o"])
    return c


def compact_disc(body, rim, sheen):
    c = Canvas(16, 16)
    centre, radius = 7.5, 7.6
    for y in range(16):
        for x in range(16):
            d = math.hypot(x + 0.5 - 8, y + 0.5 - 8)
            angle = math.atan2(y + 0.5 - 8, x + 0.5 - 8)
            if d > radius:
                continue
            if d > radius - 1:
                colour = rim
            elif d <= 1.6:
                colour = FUCHSIA  # the hole
            elif d <= 3.0:
                colour = VGA["s"] if d > 2.2 else VGA["d"]
            elif -2.6 < angle < -1.9 or 0.5 < angle < 1.2:
                colour = sheen  # light caught on the surface, two opposite wedges
            else:
                colour = body
            c.set(x, y, colour)
    return c


DIGITS = {
    "1": [".##.", "###.", ".##.", ".##.", ".##.", ".##.", "####"],
    "2": [".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"],
    "3": ["###.", "...#", "...#", ".##.", "...#", "...#", "###."],
}


def user_defined(digit):
    """A blank card with a folded corner carrying the number of the user's own size."""
    c = Canvas(16, 16)
    c.pattern(2, 0, [
        "kkkkkkkkk...",
        "kwwwwwwwkk..",
        "kwwwwwwwksk.",
        "kwwwwwwwksskk",
        "kwwwwwwwkkkkk",
    ] + ["kwwwwwwwwwwwk"] * 10 + ["kkkkkkkkkkkkk"], VGA)
    c.pattern(6, 6, DIGITS[digit], {"#": VGA["b"]})
    c.rect(4, 3, 7, 3, VGA["d"])
    return c


def strip3():
    icons = [
        pattern_icon(FLOPPY_35),
        floppy_525(),
        pattern_icon(ZIP_DISK),
        compact_disc(VGA["s"], VGA["d"], VGA["a"]),  # 650 MB: a silver pressed disc
        compact_disc(VGA["y"], VGA["o"], VGA["w"]),  # 700 MB: a gold recordable disc
        user_defined("1"),
        user_defined("2"),
        user_defined("3"),
    ]
    strip = Canvas(128, 16)
    for i, icon in enumerate(icons):
        strip.paste(icon, 16 * i, 0)
    for colour in used_colours(strip):
        assert colour in VGA_PALETTE, colour
    return strip


def pattern_icon(rows):
    c = Canvas(16, 16)
    c.pattern(0, 0, rows, VGA)
    return c


# --- Strip 4: language flags (16 x 16, 256-colour palette) --------------------------------------
# Each flag is 16 x 11 in rows 2 to 12 with a grey rim, so white fields stand off a white list.

RIM = (96, 96, 96)
FLAG_W, FLAG_H = 14, 9  # inside the rim


def flag_cell(paint):
    c = Canvas(16, 16)
    field = Canvas(FLAG_W, FLAG_H, WHITE)
    paint(field)
    c.outline(0, 2, 15, 12, RIM)
    c.paste(field, 1, 3)
    return c


def stripes(rows_or_cols, colours, vertical=False):
    def paint(f):
        at = 0
        for size, colour in zip(rows_or_cols, colours):
            if vertical:
                f.rect(at, 0, at + size - 1, FLAG_H - 1, colour)
            else:
                f.rect(0, at, FLAG_W - 1, at + size - 1, colour)
            at += size
    return paint


def union_flag(f):
    blue, red = (1, 33, 105), (200, 16, 46)
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, blue)
    # The diagonals: a white band measured from the line through the flag's corners, with a
    # thin red line in it, moved off-centre as the real flag counterchanges it.
    length = math.hypot(FLAG_W, FLAG_H)
    for y in range(FLAG_H):
        for x in range(FLAG_W):
            px, py = x + 0.5, y + 0.5
            for sign in (1, -1):
                oy = py if sign == 1 else FLAG_H - py
                d = (FLAG_H * px - FLAG_W * oy) / length  # signed distance to the diagonal
                if abs(d) < 1.0:
                    f.set(x, y, WHITE)
                left = px < FLAG_W / 2
                if 0.0 < (d if left == (sign == 1) else -d) < 0.75:
                    f.set(x, y, red)
    f.rect(0, 3, FLAG_W - 1, 5, WHITE)
    f.rect(5, 0, 8, FLAG_H - 1, WHITE)
    f.rect(0, 4, FLAG_W - 1, 4, red)
    f.rect(6, 0, 7, FLAG_H - 1, red)


def arabic_flag(f):
    green = (0, 108, 53)
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, green)
    # A line of script, suggested, and the sword beneath it.
    f.pattern(2, 2, ["#.#..#.##.#", "#####.####."], {"#": WHITE})
    f.pattern(2, 6, ["##########.", ".........#."], {"#": WHITE})


def greek_flag(f):
    blue = (13, 94, 175)
    for y in range(FLAG_H):
        f.rect(0, y, FLAG_W - 1, y, blue if y % 2 == 0 else WHITE)
    f.rect(0, 0, 4, 4, blue)
    f.rect(0, 2, 4, 2, WHITE)
    f.rect(2, 0, 2, 4, WHITE)


def taiwan_flag(f):
    red, blue = (254, 0, 0), (0, 0, 149)
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, red)
    f.rect(0, 0, 6, 4, blue)
    f.pattern(1, 0, [
        "..#..",
        ".###.",
        "#####",
        ".###.",
        "..#..",
    ], {"#": WHITE})
    f.set(3, 2, blue)


def brazil_flag(f):
    green, yellow, blue = (0, 151, 57), (254, 221, 0), (1, 33, 105)
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, green)
    f.polygon([(1, 4.5), (7, 0.5), (13, 4.5), (7, 8.5)], yellow)
    for y in range(FLAG_H):
        for x in range(FLAG_W):
            if math.hypot(x + 0.5 - 7, y + 0.5 - 4.5) <= 2.6:
                f.set(x, y, blue)
    f.rect(5, 4, 8, 4, WHITE)


def vietnam_flag(f):
    red, yellow = (218, 37, 29), (255, 255, 0)
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, red)
    f.pattern(4, 1, [
        "...#...",
        "...#...",
        "#######",
        ".#####.",
        "..###..",
        ".##.##.",
        "#.....#",
    ], {"#": yellow})


def persian_flag(f):
    stripes([3, 3, 3], [(35, 159, 64), WHITE, (218, 0, 0)])(f)
    f.pattern(6, 3, [".#.", "###", ".#."], {"#": (218, 0, 0)})


def external_file(f):
    """No country: a page of text stands for the language file the user puts beside the
    program."""
    f.rect(0, 0, FLAG_W - 1, FLAG_H - 1, (226, 232, 240))
    grey = (110, 120, 135)
    for y in (2, 4, 6):
        f.rect(2, y, 11 if y != 6 else 8, y, grey)


def strip4():
    flags = [
        stripes([3, 3, 3], [BLACK, (221, 0, 0), (255, 206, 0)]),  # German
        union_flag,  # English
        stripes([5, 4, 5], [(0, 35, 149), WHITE, (237, 41, 57)], vertical=True),  # French
        stripes([5, 4, 5], [(0, 146, 70), WHITE, (206, 43, 55)], vertical=True),  # Italian
        stripes([2, 5, 2], [(198, 11, 30), (255, 196, 0), (198, 11, 30)]),  # Spanish
        stripes([3, 3, 3], [(174, 28, 40), WHITE, (33, 70, 139)]),  # Dutch
        arabic_flag,
        greek_flag,
        taiwan_flag,  # Chinese (traditional)
        brazil_flag,  # Brazilian Portuguese
        vietnam_flag,
        persian_flag,
        external_file,
    ]
    strip = Canvas(208, 16)
    for i, paint in enumerate(flags):
        strip.paste(flag_cell(paint), 16 * i, 0)
    return strip


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, "resources", "images")
    os.makedirs(out, exist_ok=True)
    s4 = strip4()
    palette4 = used_colours(s4)
    strips = [
        ("ImageStrip1.bmp", bmp_bytes(strip1(), 24)),
        ("ImageStrip2.bmp", bmp_bytes(strip2(), 24)),
        ("ImageStrip3.bmp", bmp_bytes(strip3(), 4, VGA_PALETTE)),
        ("ImageStrip4.bmp", bmp_bytes(s4, 8, palette4)),
    ]
    for name, data in strips:
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print("wrote", os.path.join("resources", "images", name), len(data), "bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
