#!/usr/bin/env python3
"""Draws the check-box and radio-button glyph strips of the skinned controls.

Each strip is 52 x 13 pixels: four 13 x 13 cells side by side, in this order:
  0 checked and hot, 1 checked, 2 unchecked and hot, 3 unchecked.
"Hot" (mouse over or keyboard focus) adds an orange ring inside the frame.
The radio strip is fuchsia RGB(255, 0, 255) outside the circle; the controls draw it with
fuchsia as the transparent colour. The check box fills its whole cell.

Run from the repository root, with nothing but the Python standard library:
    python3 tools/make_glyphs.py
It writes resources/images/VXCHKBOX.bmp and resources/images/VXRDBUT.bmp (24-bit BMP);
commit the images together with any change to this file.
"""

import math
import os
import struct
import sys

CELL = 13
FUCHSIA = (255, 0, 255)

# Check box colours.
BOX_FRAME = (0, 64, 128)
BOX_INSIDE = (255, 255, 255)
BOX_INSIDE_CHECKED = (222, 234, 250)
TICK = (64, 160, 64)

# Radio button colours.
RING = (64, 64, 128)
RADIO_INSIDE = (255, 251, 240)
RADIO_INSIDE_CHECKED = (216, 216, 216)
DOT = (64, 192, 64)

# The hover ring: a strong orange next to the frame, a paler one inside it.
HOT_OUTER = (248, 168, 40)
HOT_INNER = (255, 212, 128)

# "#" frame, "." inside, " " outside (transparent).
RADIO_SHAPE = [
    "    #####    ",
    "  ##.....##  ",
    " #.........# ",
    " #.........# ",
    "#...........#",
    "#...........#",
    "#...........#",
    "#...........#",
    "#...........#",
    " #.........# ",
    " #.........# ",
    "  ##.....##  ",
    "    #####    ",
]

# The tick: three pixels high, falling over three columns and rising over four.
TICK_SHAPE = [
    "             ",
    "             ",
    "             ",
    "         *   ",
    "        **   ",
    "   *   ***   ",
    "   ** ***    ",
    "   *****     ",
    "    ***      ",
    "     *       ",
    "             ",
    "             ",
    "             ",
]

DOT_SHAPE = [
    "             ",
    "             ",
    "             ",
    "             ",
    "     ***     ",
    "    *****    ",
    "    *****    ",
    "    *****    ",
    "     ***     ",
    "             ",
    "             ",
    "             ",
    "             ",
]

# Cell index -> (checked, hot), the order the controls pick cells in.
CELLS = [(True, True), (True, False), (False, True), (False, False)]


def radio_ring(x, y):
    """1 for the outer hover ring inside the circle, 2 for the inner one, 0 elsewhere: by the
    distance from the centre, so that the rings stay round."""
    radius = math.hypot(x - CELL // 2, y - CELL // 2)
    if radius > 4.6:
        return 1
    return 2 if radius > 3.6 else 0


def check_box_cell(checked, hot):
    cell = [[BOX_INSIDE_CHECKED if checked else BOX_INSIDE] * CELL for _ in range(CELL)]
    for y in range(CELL):
        for x in range(CELL):
            edge = min(x, y, CELL - 1 - x, CELL - 1 - y)
            if edge == 0:
                cell[y][x] = BOX_FRAME
            elif hot and edge == 1:
                cell[y][x] = HOT_OUTER
            elif hot and edge == 2:
                cell[y][x] = HOT_INNER
            if checked and TICK_SHAPE[y][x] == "*":
                cell[y][x] = TICK
    return cell


def radio_cell(checked, hot):
    cell = [[FUCHSIA] * CELL for _ in range(CELL)]
    for y in range(CELL):
        for x in range(CELL):
            kind = RADIO_SHAPE[y][x]
            if kind == "#":
                cell[y][x] = RING
            elif kind == ".":
                ring = radio_ring(x, y)
                if hot and ring == 1:
                    cell[y][x] = HOT_OUTER
                elif hot and ring == 2:
                    cell[y][x] = HOT_INNER
                else:
                    cell[y][x] = RADIO_INSIDE_CHECKED if checked else RADIO_INSIDE
                if checked and DOT_SHAPE[y][x] == "*":
                    cell[y][x] = DOT
    return cell


def strip(draw_cell):
    rows = [[] for _ in range(CELL)]
    for checked, hot in CELLS:
        cell = draw_cell(checked, hot)
        for y in range(CELL):
            rows[y].extend(cell[y])
    return rows


def write_bmp(path, rows):
    """A bottom-up 24-bit BMP, rows padded to four bytes."""
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header_size = 14 + 40
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(pixels), 0, 0, header_size)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels),
                              3780, 3780, 0, 0)
    with open(path, "wb") as out:
        out.write(file_header + info_header + pixels)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    images = os.path.join(root, "resources", "images")
    os.makedirs(images, exist_ok=True)
    write_bmp(os.path.join(images, "VXCHKBOX.bmp"), strip(check_box_cell))
    write_bmp(os.path.join(images, "VXRDBUT.bmp"), strip(radio_cell))
    return 0


if __name__ == "__main__":
    sys.exit(main())
