#!/usr/bin/env python3
"""Writes the sample STL files of samples/: small parts in the forms real exporters use.

wedge.STL        SolidWorks style: "solid name", three-blank indents, d.dddddde+ddd, CR LF
two_blocks.stl   two solids in one file, CR LF
pyramid_lf.stl   LF line ends, as most programs outside Windows write them
tetra_tabs.stl   tab indents and numbers aligned with runs of blanks, LF
cube_binary.stl  binary STL whose 80-byte header begins with "solid", as CAD systems write it
"""
import os
import struct


def sw(x):
    """A number as SolidWorks writes it: 1.000000e+002."""
    if x == 0:
        return "0.000000e+000"
    mantissa, exponent = f"{x:.6e}".split("e")
    return f"{mantissa}e{exponent[0]}{int(exponent[1:]):03d}"


def normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = [u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]]
    length = sum(k * k for k in n) ** 0.5 or 1.0
    return [k / length for k in n]


def box(x0, y0, z0, x1, y1, z1):
    p = [(x, y, z) for x in (x0, x1) for y in (y0, y1) for z in (z0, z1)]
    quads = [(0, 1, 3, 2), (4, 6, 7, 5), (0, 4, 5, 1), (2, 3, 7, 6), (0, 2, 6, 4), (1, 5, 7, 3)]
    return [t for a, b, c, d in quads for t in ((p[a], p[b], p[c]), (p[a], p[c], p[d]))]


def wedge():
    a, b, c = (0, 0, 0), (120, 0, 0), (0, 80, 0)
    d, e, f = (0, 0, 60), (120, 0, 60), (0, 80, 60)
    return [(a, c, b), (d, e, f), (a, b, e), (a, e, d), (a, d, f), (a, f, c), (b, c, f), (b, f, e)]


def pyramid():
    base = [(-60, 0, -60), (60, 0, -60), (60, 0, 60), (-60, 0, 60)]
    top = (0, 110, 0)
    sides = [(base[i], base[(i + 1) % 4], top) for i in range(4)]
    return sides + [(base[0], base[2], base[1]), (base[0], base[3], base[2])]


def solid_text(name, triangles, fmt, indent, end):
    lines = [f"solid {name}"]
    for t in triangles:
        n = normal(*t)
        lines.append(f"{indent}facet normal {fmt(n[0])} {fmt(n[1])} {fmt(n[2])}")
        lines.append(f"{indent * 2}outer loop")
        for v in t:
            lines.append(f"{indent * 3}vertex {fmt(v[0])} {fmt(v[1])} {fmt(v[2])}")
        lines.append(f"{indent * 2}endloop")
        lines.append(f"{indent}endfacet")
    lines.append("endsolid" if fmt is sw else f"endsolid {name}")
    return end.join(lines) + end


def plain(x):
    return f"{x:g}"


def binary_stl(header, triangles):
    data = header.encode().ljust(80, b" ") + struct.pack("<I", len(triangles))
    for t in triangles:
        data += struct.pack("<3f", *normal(*t))
        for v in t:
            data += struct.pack("<3f", *v)
        data += b"\0\0"
    return data


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "samples")
    os.makedirs(out, exist_ok=True)
    files = {
        "wedge.STL": solid_text("wedge", wedge(), sw, "   ", "\r\n"),
        "two_blocks.stl": solid_text("block_a", box(-150, 0, -40, -30, 60, 40), sw, "   ", "\r\n")
        + solid_text("block_b", box(30, 0, -40, 150, 90, 40), sw, "   ", "\r\n"),
        "pyramid_lf.stl": solid_text("pyramid", pyramid(), plain, "  ", "\n"),
        "tetra_tabs.stl": solid_text(
            "tetra", [((0, 0, 0), (90, 0, 0), (0, 90, 0)), ((0, 0, 0), (0, 0, 90), (90, 0, 0)),
                      ((0, 0, 0), (0, 90, 0), (0, 0, 90)), ((90, 0, 0), (0, 0, 90), (0, 90, 0))],
            lambda x: f"{x:>8.3f}".replace(" ", "  "), "\t", "\n"),
    }
    for name, text in files.items():
        with open(os.path.join(out, name), "w", newline="") as f:
            f.write(text)
    with open(os.path.join(out, "cube_binary.stl"), "wb") as f:
        f.write(binary_stl("solid cube_binary", box(-40, 100, -40, 40, 180, 40)))


if __name__ == "__main__":
    main()
