#!/usr/bin/env python3
"""Draws the program icon: a shaded triangle mesh on a sky gradient, 32 x 32, 24-bit RGB.

Run once to regenerate ui/resources/tesslar.png; the PNG is written without any library.
"""
import struct
import sys
import zlib

SIZE = 32


def inside(p, a, b, c):
    def cross(o, u, v):
        return (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
    d1, d2, d3 = cross(a, b, p), cross(b, c, p), cross(c, a, p)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def near_edge(p, a, b, width=0.6):
    (x, y), (x1, y1), (x2, y2) = p, a, b
    dx, dy = x2 - x1, y2 - y1
    t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)))
    px, py = x1 + t * dx, y1 + t * dy
    return (x - px) ** 2 + (y - py) ** 2 <= width * width


# A small tetrahedron-like mesh: three faces with their own shade of orange.
top, left, right, front = (16, 3), (3, 26), (29, 24), (15, 29)
faces = [((top, left, front), (235, 140, 40)),
         ((top, front, right), (250, 180, 70)),
         ((left, front, right), (190, 100, 30))]
edges = [(top, left), (top, right), (top, front), (left, front), (front, right)]


def pixel(x, y):
    p = (x + 0.5, y + 0.5)
    for a, b in edges:
        if near_edge(p, a, b):
            return (255, 255, 255)
    for (a, b, c), colour in faces:
        if inside(p, a, b, c):
            return colour
    shade = y / (SIZE - 1)
    return (int(40 + 60 * shade), int(80 + 90 * shade), int(160 + 80 * shade))


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = b"".join(b"\x00" + bytes(v for px in row for v in px) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)  # 8 bits, RGB, no alpha
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else "ui/resources/tesslar.png"
    with open(out, "wb") as f:
        f.write(png(SIZE, SIZE, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]))
