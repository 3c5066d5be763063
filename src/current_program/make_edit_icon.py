#!/usr/bin/env python3
"""Draws edit-icon.png, the pencil on the status buttons of the current-program view.

Run it from anywhere; it writes the PNG beside itself. Pure standard library, so
the picture can be redrawn on any machine: every pixel is the average of an 8 x 8
grid of samples over a few flat shapes laid along the pencil's axis.
"""

import math
import os
import struct
import zlib

SIZE = 48
SAMPLES = 8

# The pencil runs from its tip at the lower left to the eraser at the upper right.
TIP = (5.0, 43.0)
END = (43.0, 5.0)
HALF_WIDTH = 6.0
OUTLINE = 1.4

GRAPHITE = (40, 40, 48)
WOOD = (236, 200, 150)
BODY = (246, 178, 36)
BODY_SHADE = (214, 140, 20)
FERRULE = (170, 176, 184)
ERASER = (232, 110, 130)
EDGE = (60, 44, 30)


def shade_at(x, y):
    """Colour of the pencil at (x, y), or None outside it."""
    ax, ay = END[0] - TIP[0], END[1] - TIP[1]
    length = math.hypot(ax, ay)
    ux, uy = ax / length, ay / length
    dx, dy = x - TIP[0], y - TIP[1]
    t = dx * ux + dy * uy          # along the axis, 0 at the tip
    s = -dx * uy + dy * ux         # across it
    cone = 13.0
    if t < 0 or t > length:
        return None
    half = HALF_WIDTH * (t / cone) if t < cone else HALF_WIDTH
    if abs(s) > half:
        return None
    # distance to the nearest edge, measured across the axis and at the ends
    edge = min(half - abs(s), length - t)
    if t < cone:
        # the slanted sides of the cone are closer than their horizontal distance
        edge = min(edge, (half - abs(s)) * cone / math.hypot(cone, HALF_WIDTH))
    if edge < OUTLINE:
        return EDGE
    if t < 4.5:
        return GRAPHITE
    if t < cone:
        return WOOD
    if t < length - 9.0:
        return BODY_SHADE if s > HALF_WIDTH / 3 else BODY
    if t < length - 5.5:
        return FERRULE
    return ERASER


def render():
    rows = []
    for py in range(SIZE):
        row = bytearray([0])  # filter type None
        for px in range(SIZE):
            r = g = b = hits = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = shade_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES)
                    if c is not None:
                        r, g, b, hits = r + c[0], g + c[1], b + c[2], hits + 1
            if hits:
                row += bytes((r // hits, g // hits, b // hits, 255 * hits // (SAMPLES * SAMPLES)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(pixels):
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "edit-icon.png")
    with open(out, "wb") as f:
        f.write(png(render()))
