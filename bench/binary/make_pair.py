#!/usr/bin/env python3
"""Writes the same facets twice: as binary STL and as text STL in the style of a
SolidWorks export (coordinates as %e), for comparing the two readers.

usage: make_pair.py FACETS BINARY.stl TEXT.stl   (TEXT.stl may be - for none)
"""
import math
import struct
import sys


def corners(i):
    # A wavy strip of triangles in millimetres, every coordinate a float32.
    row, col = divmod(i // 2, 1000)
    x0, y0 = col * 0.25, row * 0.25
    z = lambda x, y: 10.0 * math.sin(x * 0.07) * math.cos(y * 0.05)
    if i % 2 == 0:
        pts = [(x0, y0), (x0 + 0.25, y0), (x0, y0 + 0.25)]
    else:
        pts = [(x0 + 0.25, y0), (x0 + 0.25, y0 + 0.25), (x0, y0 + 0.25)]
    values = []
    for x, y in pts:
        values += [x, y, z(x, y)]
    return struct.unpack("<9f", struct.pack("<9f", *values))


def main():
    count, binary_path, text_path = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    text = None if text_path == "-" else open(text_path, "w", newline="")
    with open(binary_path, "wb") as binary:
        binary.write(b"solid bench".ljust(80, b" ") + struct.pack("<I", count))
        if text:
            text.write("solid bench\r\n")
        record = struct.Struct("<12fH")
        for i in range(count):
            c = corners(i)
            binary.write(record.pack(0.0, 0.0, 1.0, *c, 0))
            if text:
                text.write(" facet normal 0.000000e+000 0.000000e+000 1.000000e+000\r\n"
                           "    outer loop\r\n")
                for v in range(3):
                    text.write("       vertex %e %e %e\r\n" % c[3 * v:3 * v + 3])
                text.write("    endloop\r\n endfacet\r\n")
        if text:
            text.write("endsolid bench\r\n")
            text.close()


main()
