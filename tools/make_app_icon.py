#!/usr/bin/env python3
"""Draws Tessaloom's application icon: a page cut into three stacked pieces.

On a rounded tile in the blue of the window frame, a cream page is cut into three strips; each
strip sits a little further to the right than the one above it, and an orange dashed cut line
runs through each gap. The top strip carries the page's folded corner, the strips carry lines
of text.

Run from the repository root, with nothing but the Python standard library:
    python3 tools/make_app_icon.py
It writes
  resources/icons/tessaloom.svg                          the scalable icon (256 x 256 units)
  resources/icons/hicolor/<N>x<N>/apps/tessaloom.png     for N = 16, 22, 24, 32, 48, 64, 128,
                                                         256 and 512 (RGBA)
Commit the images together with any change to this file.

Both come from the same shape lists: the SVG writes them as elements, the PNGs rasterise them
with exact horizontal coverage and supersampled rows, so edges are antialiased. From 48 pixels
up the PNGs are the SVG's drawing scaled, its edges moved onto whole pixels below 128 so that
the thin cut lines stay crisp; below 48 a simplified drawing on whole pixels takes its place
(two pieces and one cut, lines of text only from 24 up), since the full one turns to mush at 16.
"""

import math
import os
import struct
import sys
import zlib

SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
SMALL_UP_TO = 32  # sizes up to this one get the simplified drawing
VIEW = 256  # the SVG's coordinate space

# The frame's blue, light at the top like the title bar's highlight, deeper below.
TILE_TOP = (80, 160, 255)
TILE_MIDDLE = (0, 85, 235)
TILE_BOTTOM = (0, 62, 205)
TILE_RIM = (0, 44, 150)
PAGE = (255, 251, 240)  # the program's cream
WHITE = (255, 255, 255)
FOLD = (190, 208, 240)
TEXT = (150, 184, 238)
SHADOW = (0, 22, 90)
CUT = (255, 170, 40)


# --- Shapes -----------------------------------------------------------------------------------

class Rect:
    """An axis-aligned rectangle, corners rounded by `radius`."""

    def __init__(self, x0, y0, x1, y1, fill, radius=0.0):
        self.x0, self.y0, self.x1, self.y1 = x0, y0, x1, y1
        self.fill, self.radius = fill, radius

    def scaled(self, k, snap=False):
        x0, y0, x1, y1 = (v * k for v in (self.x0, self.y0, self.x1, self.y1))
        if snap:
            (x0, x1), (y0, y1) = snapped(x0, x1), snapped(y0, y1)
        return Rect(x0, y0, x1, y1, self.fill.scaled(k), self.radius * k)

    def outline(self):
        r = min(self.radius, (self.x1 - self.x0) / 2, (self.y1 - self.y0) / 2)
        if r <= 0:
            return [(self.x0, self.y0), (self.x1, self.y0), (self.x1, self.y1), (self.x0, self.y1)]
        points = []
        corners = [(self.x1 - r, self.y0 + r, -90), (self.x1 - r, self.y1 - r, 0),
                   (self.x0 + r, self.y1 - r, 90), (self.x0 + r, self.y0 + r, 180)]
        steps = 24
        for cx, cy, start in corners:
            for i in range(steps + 1):
                a = math.radians(start + 90 * i / steps)
                points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        return points

    def svg(self, fill):
        rounded = f' rx="{num(self.radius)}"' if self.radius > 0 else ""
        return (f'<rect x="{num(self.x0)}" y="{num(self.y0)}" width="{num(self.x1 - self.x0)}" '
                f'height="{num(self.y1 - self.y0)}"{rounded} {fill}/>')


class Polygon:
    def __init__(self, points, fill):
        self.points, self.fill = points, fill

    def scaled(self, k, snap=False):
        points = [(x * k, y * k) for x, y in self.points]
        if snap:
            points = [(round_half_up(x), round_half_up(y)) for x, y in points]
        return Polygon(points, self.fill.scaled(k))

    def outline(self):
        return self.points

    def svg(self, fill):
        points = " ".join(f"{num(x)},{num(y)}" for x, y in self.points)
        return f'<polygon points="{points}" {fill}/>'


class Solid:
    def __init__(self, colour, alpha=1.0):
        self.colour, self.alpha = colour, alpha

    def scaled(self, k):
        return self

    def at(self, x, y):
        return self.colour, self.alpha


class VerticalGradient:
    """Stops (offset 0..1, colour, opacity) from y0 down to y1."""

    def __init__(self, y0, y1, stops):
        self.y0, self.y1, self.stops = y0, y1, stops

    def scaled(self, k):
        return VerticalGradient(self.y0 * k, self.y1 * k, self.stops)

    def at(self, x, y):
        t = min(max((y - self.y0) / (self.y1 - self.y0), 0.0), 1.0)
        for (t0, c0, a0), (t1, c1, a1) in zip(self.stops, self.stops[1:]):
            if t <= t1:
                f = (t - t0) / (t1 - t0) if t1 > t0 else 0.0
                return tuple(c0[i] + (c1[i] - c0[i]) * f for i in range(3)), a0 + (a1 - a0) * f
        return self.stops[-1][1], self.stops[-1][2]


def round_half_up(v):
    return math.floor(v + 0.5)


def snapped(a, b):
    """The span a..b moved onto whole pixels: start and length are rounded apart, so that equal
    lengths stay equal wherever they start; at least one pixel long."""
    start = round_half_up(a)
    return (start, start + max(1, round_half_up(b - a)))


def num(v):
    return f"{v:.2f}".rstrip("0").rstrip(".")


def tile_gradient(y0, y1):
    return VerticalGradient(y0, y1, [(0.0, TILE_TOP, 1.0), (0.45, TILE_MIDDLE, 1.0),
                                     (1.0, TILE_BOTTOM, 1.0)])


class Dashes:
    """A dashed line of rectangles from x0 to x1, starting and ending with a whole dash where
    the length allows. Scaled onto whole pixels, dash and gap become whole numbers of pixels,
    so that every dash and every gap comes out the same."""

    def __init__(self, x0, x1, y0, y1, dash, gap, fill):
        self.x0, self.x1, self.y0, self.y1 = x0, x1, y0, y1
        self.dash, self.gap, self.fill = dash, gap, fill

    def scaled(self, k, snap=False):
        x0, x1, y0, y1, dash, gap = (v * k for v in (self.x0, self.x1, self.y0, self.y1,
                                                     self.dash, self.gap))
        if snap:
            (x0, x1), (y0, y1) = snapped(x0, x1), snapped(y0, y1)
            dash, gap = max(2, round_half_up(dash)), max(1, round_half_up(gap))
        return Dashes(x0, x1, y0, y1, dash, gap, self.fill)

    def parts(self):
        count = max(1, int((self.x1 - self.x0 + self.gap) // (self.dash + self.gap)))
        spare = (self.x1 - self.x0) - (count * self.dash + (count - 1) * self.gap)
        x = self.x0 + (spare // 2 if isinstance(spare, int) else spare / 2)
        rects = []
        for _ in range(count):
            rects.append(Rect(x, self.y0, x + self.dash, self.y1, self.fill))
            x += self.dash + self.gap
        return rects


def flattened(shapes):
    """The shapes with every dashed line replaced by its dashes."""
    flat = []
    for shape in shapes:
        flat += shape.parts() if isinstance(shape, Dashes) else [shape]
    return flat


def piece(x0, y0, x1, y1, shadow_offset, fold=0.0):
    """A strip of the page with its shadow; with `fold`, its top right corner is folded over."""
    shadow = Solid(SHADOW, 0.35)
    dx, dy = shadow_offset
    if fold > 0:
        outline = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
        shapes = [Polygon([(x + dx, y + dy) for x, y in outline], shadow),
                  Polygon(outline, Solid(PAGE)),
                  Polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], Solid(FOLD))]
    else:
        shapes = [Rect(x0 + dx, y0 + dy, x1 + dx, y1 + dy, shadow),
                  Rect(x0, y0, x1, y1, Solid(PAGE))]
    return shapes


# --- The drawings -----------------------------------------------------------------------------

def full_drawing():
    """The icon in the SVG's 256 x 256 units."""
    shapes = [
        Rect(16, 16, 240, 240, Solid(TILE_RIM), 44),
        Rect(21, 21, 235, 235, tile_gradient(21, 235), 39),
        # A gloss fading out towards the middle keeps the tile from looking flat.
        Rect(27, 25, 229, 128, VerticalGradient(25, 128, [(0.0, WHITE, 0.22), (1.0, WHITE, 0.0)]),
             34),
    ]
    shadow = (5, 6)
    text = Solid(TEXT)
    # Three strips of one page, 116 wide, each 14 units right of the one above.
    shapes += piece(56, 40, 172, 96, shadow, fold=30)
    shapes += [Rect(70, 55, 126, 61, text, 3), Rect(70, 69, 156, 75, text, 3),
               Rect(70, 83, 140, 89, text, 3)]
    shapes += piece(70, 110, 186, 158, shadow)
    shapes += [Rect(84, 123, 172, 129, text, 3), Rect(84, 137, 154, 143, text, 3)]
    shapes += piece(84, 172, 200, 220, shadow)
    shapes += [Rect(98, 185, 178, 191, text, 3), Rect(98, 199, 186, 205, text, 3)]
    # The cut lines, through the gaps and past the page on both sides.
    shapes += [Dashes(34, 222, 99.5, 106.5, 16, 9, Solid(CUT)),
               Dashes(34, 222, 161.5, 168.5, 16, 9, Solid(CUT))]
    return shapes


def small_drawing(n):
    """The simplified icon for an n x n bitmap, laid out on a 16 grid and put on whole pixels."""
    def p(v):
        return round_half_up(v * n / 16)

    rim = max(1, p(0.75))
    shapes = [
        Rect(0, 0, n, n, Solid(TILE_RIM), n * 0.19),
        Rect(rim, rim, n - rim, n - rim, tile_gradient(rim, n - rim), n * 0.19 - rim * 0.7),
    ]
    shadow = (max(1, p(0.5)), max(1, p(0.5)))
    # Two strips of 4 rows at 16 pixels, the lower one 2 pixels further right, the cut between.
    shapes += piece(p(3), p(2), p(11), p(6), shadow, fold=max(2, p(2)))
    shapes += piece(p(5), p(10), p(13), p(14), shadow)
    if n >= 24:
        text = Solid(TEXT)
        line = max(1, p(0.5))
        shapes += [Rect(p(4), p(4), p(8), p(4) + line, text),
                   Rect(p(6), p(11), p(11.5), p(11) + line, text),
                   Rect(p(6), p(12.5), p(10), p(12.5) + line, text)]
    shapes.append(Dashes(p(1), n - p(1), p(7.5), p(8.5), max(2, p(2)), max(1, p(1)), Solid(CUT)))
    return shapes


# --- Rasterising ------------------------------------------------------------------------------

def coverage_rows(outline, width, height, subrows):
    """Yields (row, coverage list) for every pixel row the outline touches: the fraction of
    each pixel inside it, exact across a row and sampled at `subrows` heights within it."""
    edges = []
    count = len(outline)
    for i in range(count):
        (xa, ya), (xb, yb) = outline[i], outline[(i + 1) % count]
        if ya != yb:
            edges.append((min(ya, yb), max(ya, yb), xa, ya, (xb - xa) / (yb - ya)))
    top = max(0, int(math.floor(min(y for _, y in outline))))
    bottom = min(height, int(math.ceil(max(y for _, y in outline))))
    weight = 1.0 / subrows
    for row in range(top, bottom):
        partial = [0.0] * (width + 1)
        steps = [0.0] * (width + 1)
        for s in range(subrows):
            y = row + (s + 0.5) * weight
            xs = sorted(xa + (y - ya) * slope
                        for low, high, xa, ya, slope in edges if low <= y < high)
            for xa, xb in zip(xs[0::2], xs[1::2]):
                xa, xb = max(0.0, xa), min(float(width), xb)
                if xb <= xa:
                    continue
                ia, ib = int(xa), int(xb)
                if ia == ib:
                    partial[ia] += (xb - xa) * weight
                    continue
                partial[ia] += (ia + 1 - xa) * weight
                steps[ia + 1] += weight
                steps[ib] -= weight
                partial[ib] += (xb - ib) * weight
        run = 0.0
        cover = [0.0] * width
        for x in range(width):
            run += steps[x]
            cover[x] = min(1.0, run + partial[x])
        yield row, cover


def rasterise(shapes, size):
    """Paints the shapes in order onto a transparent size x size canvas of premultiplied RGBA
    floats."""
    subrows = 16 if size <= 64 else 8 if size <= 128 else 4
    canvas = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for shape in shapes:
        for row, cover in coverage_rows(shape.outline(), size, size, subrows):
            line = canvas[row]
            for x, c in enumerate(cover):
                if c <= 0.0:
                    continue
                (r, g, b), alpha = shape.fill.at(x + 0.5, row + 0.5)
                a = alpha * c
                dr, dg, db, da = line[x]
                keep = 1.0 - a
                line[x] = (r * a + dr * keep, g * a + dg * keep, b * a + db * keep, a + da * keep)
    return canvas


def png_bytes(canvas):
    """An 8-bit RGBA PNG, rows unfiltered, compressed with zlib."""
    height, width = len(canvas), len(canvas[0])
    raw = bytearray()
    for line in canvas:
        raw.append(0)
        for r, g, b, a in line:
            if a <= 0.0:
                raw += b"\0\0\0\0"
                continue
            raw += bytes((min(255, round(r / a)), min(255, round(g / a)), min(255, round(b / a)),
                          min(255, round(a * 255))))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --- SVG --------------------------------------------------------------------------------------

def hex_colour(colour):
    return "#%02x%02x%02x" % tuple(round(c) for c in colour)


def svg_text(shapes):
    gradients = []
    elements = []
    for shape in shapes:
        fill = shape.fill
        if isinstance(fill, VerticalGradient):
            name = f"g{len(gradients) + 1}"
            stops = "".join(f'<stop offset="{num(t)}" stop-color="{hex_colour(c)}"'
                            + (f' stop-opacity="{num(a)}"' if a < 1.0 else "") + "/>"
                            for t, c, a in fill.stops)
            gradients.append(f'<linearGradient id="{name}" gradientUnits="userSpaceOnUse" '
                             f'x1="0" y1="{num(fill.y0)}" x2="0" y2="{num(fill.y1)}">'
                             f'{stops}</linearGradient>')
            attribute = f'fill="url(#{name})"'
        else:
            attribute = f'fill="{hex_colour(fill.colour)}"'
            if fill.alpha < 1.0:
                attribute += f' fill-opacity="{num(fill.alpha)}"'
        elements.append(shape.svg(attribute))
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW}" height="{VIEW}" '
             f'viewBox="0 0 {VIEW} {VIEW}">',
             "<title>Tessaloom</title>"]
    if gradients:
        lines += ["<defs>"] + gradients + ["</defs>"]
    lines += elements + ["</svg>"]
    return "\n".join(lines) + "\n"


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = os.path.join(root, "resources", "icons")
    os.makedirs(icons, exist_ok=True)
    drawing = full_drawing()
    with open(os.path.join(icons, "tessaloom.svg"), "w", encoding="utf-8") as out:
        out.write(svg_text(flattened(drawing)))
    for size in SIZES:
        if size <= SMALL_UP_TO:
            shapes = small_drawing(size)
        else:
            # Below 128 pixels the edges go onto whole pixels, so thin parts stay crisp.
            shapes = [shape.scaled(size / VIEW, snap=size < 128) for shape in drawing]
        folder = os.path.join(icons, "hicolor", f"{size}x{size}", "apps")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "tessaloom.png"), "wb") as out:
            out.write(png_bytes(rasterise(flattened(shapes), size)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
