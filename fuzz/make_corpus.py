#!/usr/bin/env python3
"""Writes the fuzz seed corpus into fuzz/corpus/.

Every seed starts with one control byte (read size and starting vertex phase, see
stl_fuzz_check.h), followed by the STL text. Control byte c reads in chunks of
kReadChunks[c % 14] bytes and starts in vertex phase (c // 14) % 3. Run again after changing a seed here.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

FACET = [
    "  facet normal 0 0 -1",
    "    outer loop",
    "      vertex 10 0 0",
    "      vertex 0 0 0",
    "      vertex 0 10 0",
    "    endloop",
    "  endfacet",
]


def solid(name="part", facets=2):
    return ["solid " + name] + FACET * facets + ["endsolid " + name]


def binary_stl(header, facets):
    """A binary STL file: 80 header bytes, the facet count, 50 bytes per facet."""
    data = header.ljust(80, b" ") + struct.pack("<I", len(facets))
    for vertices in facets:
        data += struct.pack("<12f", 0.0, 0.0, 1.0, *vertices) + b"\0\0"
    return data


def joined(lines, end="\r\n", final=True):
    text = end.join(lines)
    return text + end if final else text


SEEDS = {
    # every keyword, each line end kind, and lines split across small reads
    "crlf_two_facets": (0, joined(solid())),
    "lf_only": (1, joined(solid(), "\n")),
    "cr_only": (2, joined(solid(), "\r")),
    "mixed_line_ends": (3, "solid a\r\n facet normal 1 2 3\n outer loop\r vertex 1 2 3\n\r"
                           "vertex 4 5 6\r\r\nvertex 7 8 9\n\nendloop\r\nendfacet\rendsolid a"),
    "no_final_line_end": (4, joined(solid(), final=False)),
    "cr_as_last_byte": (5, joined(solid(), final=False) + "\r"),
    "empty_lines_only": (6, "\r\n\r\n\n\r\r\n"),
    "empty_file": (7, ""),
    "two_solids": (8, joined(solid("one", 1) + solid("two", 1) + ["solid"])),
    "tabs_and_blank_runs": (9, "solid\tname\r\n\t facet normal 1 2 3\r\n\touter loop\r\n"
                               " \t vertex\t1\t 2 \t3 \t \r\n   vertex   4    5     6   7 8 9 10 11 12 13\r\n"
                               "vertex 1 2\r\nvertex\r\n\t\tendloop\t\r\n  \t  \r\nendsolid\t\r\n"),
    "keywords_in_capitals": (10, "SOLID a\r\nSolid b\r\nVertex 1 2 3\r\nENDLOOP\r\nvertexx 1 2 3\r\n"
                                 "solidx\r\nendsolid\r\n"),
    "four_vertices_then_cut": (11, "outer loop\r\nvertex 1 1 1\r\nvertex 2 2 2\r\nvertex 3 3 3\r\n"
                                   "vertex 4 4 4\r\nendloop\r\nvertex 5 5 5"),
    "nul_bytes": (12, "solid \0a\r\n vertex 1\0 2 3\0\r\n\0\0\r\nvertex\0 1 2 3\r\nendloop\0\r\n"
                      "endloop\r\n\0"),
    "control_and_high_bytes": (13, "solid \x01\x7f\xff\xfe\r\n\x0bvertex \x0c1 2 3\r\n"
                                   "vertex \xe4\xf6\xfc 2 3\r\n"),
    # words and lines around the 16- and 64-byte steps of the scanners
    "words_across_windows": (14, "vertex " + "a" * 57 + " " + "b" * 64 + " " + "c" * 63 + "\r\n"
                                 + " " * 63 + "vertex x y z\r\n" + " " * 64 + "endloop\r\n"
                                 + "vertex" + " " * 70 + "1 2 3\r\n"),
    "line_ends_around_windows": (15, "".join("v" * n + "\r\n" for n in range(60, 70))
                                     + "".join("x" * n + "\r" for n in range(125, 131))),
    # flat facets: held until the solid's first facet with area, a solid of flat ones only
    # left out, a flat one outside any solid kept; slivers whose area underflows or not
    "flat_facets_before_area": (16, "solid a\r\nouter loop\r\nvertex 1 2 3\r\nvertex 4 5 6\r\n"
                                    "vertex 7 8 9\r\nendloop\r\nouter loop\r\nvertex 0 0 0\r\n"
                                    "vertex 1e-85 0 0\r\nvertex 0 1e-85 0\r\nendloop\r\n"
                                    "outer loop\r\nvertex 0 0 0\r\nvertex 1e-80 0 0\r\n"
                                    "vertex 0 1e-80 0\r\nendloop\r\nouter loop\r\nvertex 2 2 2\r\n"
                                    "vertex 2 2 2\r\nvertex 2 2 2\r\nendloop\r\nendsolid a\r\n"
                                    "solid flat\r\nouter loop\r\nvertex 0 0 0\r\nvertex 1 1 1\r\n"
                                    "vertex 2 2 2\r\nendloop\r\nendsolid flat\r\n"
                                    "outer loop\r\nvertex 5 5 5\r\nvertex 5 5 5\r\nvertex 6 6 6\r\n"
                                    "endloop\r\n"),
    # long lines: longer than a read, and longer than the reader's first buffer
    "long_vertex_line": (24, "solid x\r\nvertex " + "1" * 100000 + " 2 3\r\nendsolid\r\n"),
    "line_longer_than_buffer": (11, "vertex a b " + "c" * 300000 + "\r\nendloop\r\n"),
    "long_line_without_end": (41, "solid x\n" + "vertex a b " + "c" * 70000),
}

# Binary files (read as bytes, not text): one whose header starts like a text file, one
# with a coordinate that is not a number, and flat facets before one with area or alone.
BINARY_SEEDS = {
    "binary_with_solid_header": (0, binary_stl(b"solid part", [(0, 0, 0, 1, 0, 0, 0, 1, 0),
                                                               (1, 2, 3, 4, 5, 6, 7, 8, 9)])),
    "binary_with_nan": (2, binary_stl(b"", [(float("nan"), 0, 0, 1, 0, 0, 0, 1, 0)])),
    "binary_flat_then_area": (3, binary_stl(b"", [(1, 2, 3, 4, 5, 6, 7, 8, 9),
                                                  (0, 0, 0, 1, 0, 0, 0, 1, 0)])),
    "binary_only_flat": (4, binary_stl(b"solid flat", [(1, 1, 1, 1, 1, 1, 1, 1, 1),
                                                       (0, 0, 0, 1, 1, 1, 2, 2, 2)])),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, (control, text) in SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(bytes([control]) + text.encode("latin-1"))
    for name, (control, data) in BINARY_SEEDS.items():
        with open(os.path.join(CORPUS, name), "wb") as out:
            out.write(bytes([control]) + data)


if __name__ == "__main__":
    main()
