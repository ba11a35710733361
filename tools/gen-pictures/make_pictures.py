#!/usr/bin/env python3
"""Draws the update notice's two pictures into data/pictures/.

icon3.ico     32 x 32, 32-bit with alpha: a white disc with a blue arrow pointing down
              onto a bar, the sign of a download.
CloseMSN.bmp  39 x 13, 24-bit: three 13 x 13 states of the close button side by side
              (normal, under the pointer, pressed). Black is the see-through colour.

Run from anywhere; the files are written beside the other installed data and committed.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.normpath(os.path.join(HERE, "..", "..", "data", "pictures"))

SUPERSAMPLE = 4


def coverage(size, inside):
    """Fraction of each pixel of a size x size square that inside(x, y) covers."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    x = px + (sx + 0.5) / SUPERSAMPLE
                    y = py + (sy + 0.5) / SUPERSAMPLE
                    hits += 1 if inside(x, y) else 0
            row.append(hits / (SUPERSAMPLE * SUPERSAMPLE))
        rows.append(row)
    return rows


def in_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def icon_pixels():
    size = 32
    centre = 16.0
    disc = coverage(size, lambda x, y: math.hypot(x - centre, y - centre) <= 15.0)
    ring = coverage(size, lambda x, y: 13.2 <= math.hypot(x - centre, y - centre) <= 15.0)
    arrow_shape = [(13, 6), (19, 6), (19, 15), (24, 15), (16, 23), (8, 15), (13, 15)]
    arrow = coverage(size, lambda x, y: in_polygon(x, y, arrow_shape))
    bar = coverage(size, lambda x, y: 9 <= x <= 23 and 24.5 <= y <= 27)
    white = (255, 255, 255)
    blue = (20, 60, 200)
    edge = (160, 190, 255)
    pixels = []
    for y in range(size):
        row = []
        for x in range(size):
            a = disc[y][x]
            if a == 0:
                row.append((0, 0, 0, 0))
                continue
            mark = max(arrow[y][x], bar[y][x])
            colour = [white[i] * (1 - mark) + blue[i] * mark for i in range(3)]
            r = ring[y][x]
            colour = [colour[i] * (1 - r) + edge[i] * r for i in range(3)]
            row.append((round(colour[0]), round(colour[1]), round(colour[2]), round(255 * a)))
        pixels.append(row)
    return pixels


def write_ico(path, pixels):
    size = len(pixels)
    # The image inside an icon file is a bitmap without its file header, twice as high
    # (colour rows, then the mask rows), rows from the bottom up.
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = b"".join(
        bytes((b, g, r, a)) for row in reversed(pixels) for (r, g, b, a) in row)
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row_bytes)
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = info + colour + bytes(mask)
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def close_pixels():
    side = 13
    states = [
        # (face, frame, cross, cross offset)
        (None, None, (255, 255, 255), 0),
        ((90, 110, 255), (210, 220, 255), (255, 255, 255), 0),
        ((25, 35, 150), (210, 220, 255), (230, 230, 255), 1),
    ]
    rows = [[(0, 0, 0)] * (side * len(states)) for _ in range(side)]
    for index, (face, frame, cross, offset) in enumerate(states):
        left = index * side

        def on_cross(x, y, o=offset):
            x -= o
            y -= o
            near = 0.9
            within = 3.0 <= x <= 10.0 and 3.0 <= y <= 10.0
            return within and (abs(x - y) <= near or abs(x + y - 13.0) <= near)

        marks = coverage(side, on_cross)
        for y in range(side):
            for x in range(side):
                if frame and (x in (0, side - 1) or y in (0, side - 1)):
                    base = frame
                elif face:
                    base = face
                else:
                    base = (50, 50, 255)  # the notice's frame colour, for the cross's soft edge
                m = marks[y][x]
                if m == 0:
                    rows[y][left + x] = base if face or frame else (0, 0, 0)
                    continue
                rows[y][left + x] = tuple(
                    max(1, round(base[i] * (1 - m) + cross[i] * m)) for i in range(3))
    return rows


def write_bmp(path, rows):
    height = len(rows)
    width = len(rows[0])
    stride = (width * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        body += line
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(body), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + body)


def main():
    os.makedirs(OUT, exist_ok=True)
    write_ico(os.path.join(OUT, "icon3.ico"), icon_pixels())
    write_bmp(os.path.join(OUT, "CloseMSN.bmp"), close_pixels())


if __name__ == "__main__":
    main()
