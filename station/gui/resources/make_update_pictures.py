#!/usr/bin/env python3
"""Draws the pictures of the update status line and writes them beside this
script: five 16 x 16 PNGs and the 24 x 24 animated GIF "UPDATING", whose
background is pure red (the station makes the red of each frame
transparent). Run it again after changing a drawing; the files are kept in
the tree."""

import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
SAMPLES = 4  # per axis, for smooth PNG edges


def coverage(size, inside):
    """Fraction of each pixel for which inside(x, y) holds."""
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    hits += inside(x, y)
            row.append(hits / SAMPLES ** 2)
        rows.append(row)
    return rows


def segment(x, y, ax, ay, bx, by, width):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) <= width / 2


def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def any_of(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def badge(base, mark, base_colour, mark_colour, size=16):
    """A filled shape with a mark drawn over it, as RGBA rows."""
    under = coverage(size, base)
    over = coverage(size, mark)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a_base, a_mark = under[y][x], over[y][x] * under[y][x]
            colour = [round(b * (1 - a_mark) + m * a_mark) for b, m in zip(base_colour, mark_colour)]
            row.append((*colour, round(255 * a_base)))
        rows.append(row)
    return rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    path.write_bytes(png)


def lzw_literals(indices, min_code_size):
    """GIF picture data with every index a literal code and a clear code
    before the code size would grow."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    per_clear = (1 << width) - (clear + 2) + 1
    codes = []
    for i, index in enumerate(indices):
        if i % per_clear == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits = 0
    value = 0
    out = bytearray()
    for code in codes:
        value |= code << bits
        bits += width
        while bits >= 8:
            out.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        out.append(value & 0xFF)
    blocks = bytearray([min_code_size])
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks += bytes([len(part)]) + part
    return bytes(blocks + b"\0")


def write_spinner(path, size=24, dots=8):
    red = (255, 0, 0)
    shades = [(30, 60, 110), (60, 90, 140), (95, 120, 165), (130, 150, 185),
              (160, 175, 200), (185, 195, 215), (205, 212, 225)]
    palette = [red] + shades
    gif = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0x80 | 2, 0, 0))
    for colour in palette:
        gif += bytes(colour)
    gif += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    centre, radius = size / 2, size / 2 - 4
    for frame in range(dots):
        indices = [0] * (size * size)
        for d in range(dots):
            angle = 2 * math.pi * d / dots - math.pi / 2
            shape = circle(centre + radius * math.cos(angle), centre + radius * math.sin(angle), 2.4)
            shade = 1 + min((frame - d) % dots, len(shades) - 1)
            for (y, row) in enumerate(coverage(size, shape)):
                for (x, part) in enumerate(row):
                    if part >= 0.5:
                        indices[y * size + x] = shade
        gif += b"\x21\xF9\x04" + bytes([1 << 2]) + struct.pack("<H", 10) + b"\0\0"
        gif += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        gif += lzw_literals(indices, 3)
    gif += b"\x3B"
    path.write_bytes(bytes(gif))


def main():
    white = (255, 255, 255)
    disc = circle(8, 8, 7.5)
    write_png(HERE / "UPTODATE.png",
              badge(disc, any_of(lambda x, y: segment(x, y, 4.2, 8.3, 6.9, 11, 2),
                                 lambda x, y: segment(x, y, 6.9, 11, 11.8, 5.2, 2)),
                    (46, 158, 68), white))
    write_png(HERE / "UPDATE_OK.png",
              badge(disc, any_of(lambda x, y: segment(x, y, 8, 3.8, 8, 11.5, 2),
                                 lambda x, y: segment(x, y, 4.6, 8.3, 8, 11.7, 2),
                                 lambda x, y: segment(x, y, 11.4, 8.3, 8, 11.7, 2)),
                    (31, 111, 208), white))
    triangle = lambda x, y: y <= 15 and y >= 1.2 + 1.75 * abs(x - 8)
    write_png(HERE / "UPDATE_ERROR.png",
              badge(triangle, any_of(lambda x, y: segment(x, y, 8, 6, 8, 10.2, 2),
                                     circle(8, 12.8, 1.15)),
                    (232, 163, 23), (40, 30, 10)))
    write_png(HERE / "SERVER_ERROR.png",
              badge(disc, any_of(lambda x, y: segment(x, y, 5, 5, 11, 11, 2),
                                 lambda x, y: segment(x, y, 11, 5, 5, 11, 2)),
                    (211, 47, 47), white))
    ring = lambda x, y: 3.3 <= math.hypot(x - 8, y - 8.6) <= 5.1 and not (y < 8 and abs(x - 8) < 2.2)
    write_png(HERE / "EXIT.png",
              badge(disc, any_of(ring, lambda x, y: segment(x, y, 8, 3.2, 8, 8.2, 1.8)),
                    (69, 90, 100), white))
    write_spinner(HERE / "UPDATING.gif")


if __name__ == "__main__":
    main()
