#!/usr/bin/env python3
"""Writes the binary STL files of tests/render/coloured/, one for each common way of
keeping facet colours in the two attribute bytes:

valid_bit_cylinder.stl  a cylinder in four coloured bands, caps without colour: bit 15
                        set marks a colour, blue in bits 0-4, green 5-9, red 10-14
header_color_box.stl    a box whose header holds "COLOR=" and the part's RGBA bytes;
                        two facets of its own colour (bit 15 clear, red in bits 0-4),
                        the rest with bit 15 set: the part's colour
"""
import math
import os
import struct


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return [x / length for x in n]


def binary_stl(header, facets):
    data = header.ljust(80, b" ") + struct.pack("<I", len(facets))
    for triangle, attribute in facets:
        data += struct.pack("<3f", *normal(*triangle))
        for vertex in triangle:
            data += struct.pack("<3f", *vertex)
        data += struct.pack("<H", attribute)
    return data


def valid_bit(red, green, blue):
    return 0x8000 | red << 10 | green << 5 | blue


def cylinder(sides=32, radius=40.0, height=80.0):
    bands = [valid_bit(31, 4, 0), valid_bit(4, 24, 4), valid_bit(31, 20, 0), valid_bit(20, 0, 24)]
    facets = []
    ring = [(radius * math.cos(2 * math.pi * i / sides), radius * math.sin(2 * math.pi * i / sides))
            for i in range(sides)]
    for i in range(sides):
        (x0, y0), (x1, y1) = ring[i], ring[(i + 1) % sides]
        colour = bands[i * len(bands) // sides]
        facets.append((((x0, y0, 0), (x1, y1, 0), (x1, y1, height)), colour))
        facets.append((((x0, y0, 0), (x1, y1, height), (x0, y0, height)), colour))
        facets.append((((0, 0, 0), (x1, y1, 0), (x0, y0, 0)), 0))
        facets.append((((0, 0, height), (x0, y0, height), (x1, y1, height)), 0))
    return facets


def box(x0, y0, z0, x1, y1, z1):
    p = [(x, y, z) for z in (z0, z1) for y in (y0, y1) for x in (x0, x1)]
    quads = [(0, 2, 3, 1), (4, 5, 7, 6), (0, 1, 5, 4), (2, 6, 7, 3), (0, 4, 6, 2), (1, 3, 7, 5)]
    triangles = []
    for a, b, c, d in quads:
        triangles += [(p[a], p[b], p[c]), (p[a], p[c], p[d])]
    return triangles


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "render", "coloured")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "valid_bit_cylinder.stl"), "wb") as f:
        f.write(binary_stl(b"solid banded_cylinder", cylinder()))
    own = 0 << 10 | 24 << 5 | 4  # green, red in the low bits, bit 15 clear
    facets = [(t, own if i in (2, 3) else 0x8000) for i, t in enumerate(box(60, -30, 0, 120, 30, 60))]
    with open(os.path.join(out, "header_color_box.stl"), "wb") as f:
        f.write(binary_stl(b"solid box COLOR=" + bytes([255, 140, 0, 255]), facets))


if __name__ == "__main__":
    main()
