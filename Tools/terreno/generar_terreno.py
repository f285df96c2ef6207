#!/usr/bin/python3
"""Writes the base site's heightmap, Content/Terreno/Redaved_Alturas.png: 256 x 256 samples of
16-bit grey (0 lowest, 65535 highest), low dunes, scattered mounds, small craters and wind ripples
around a level pad of 40 m radius at the centre, where the base stands and the rover starts.

The terrain actor reads it with a cell size of 100 cm and a height scale of 1200 cm; the pad stands
at sample value 21845, i.e. 400 cm above the lowest sample, so the actor is placed 400 cm down to
put the pad at height 0.

Standard library only, with its own random generator, so every run writes the same bytes.

    /usr/bin/python3 Tools/terreno/generar_terreno.py
"""

import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[2]
OUT = ROOT / "Content" / "Terreno" / "Redaved_Alturas.png"
SIZE = 256
PAD_VALUE = 21845
PAD_RADIUS_CELLS = 40.0
BLEND_CELLS = 25.0


class Lcg:
    """A small linear congruential generator (same numbers on every Python)."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def uniform(self, low, high):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return low + (high - low) * self.state / 4294967296.0


def heights():
    rng = Lcg(1203)
    mounds = [(rng.uniform(0, SIZE), rng.uniform(0, SIZE), rng.uniform(4, 14), rng.uniform(-0.05, 0.12))
              for _ in range(24)]
    centre = (SIZE - 1) / 2.0
    # Small impact craters, none on the pad: centre, radius (cells) and depth (fraction of the range).
    crater_rng = Lcg(1212)
    craters = []
    while len(craters) < 14:
        cx, cy = crater_rng.uniform(0, SIZE), crater_rng.uniform(0, SIZE)
        radius, depth = crater_rng.uniform(3, 9), crater_rng.uniform(0.02, 0.06)
        if math.hypot(cx - centre, cy - centre) > PAD_RADIUS_CELLS + BLEND_CELLS + radius:
            craters.append((cx, cy, radius, depth))
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            # Dunes: long ridges across the prevailing wind, in fractions of the full range.
            h = 0.06 * math.sin(x * 0.045 + 0.6 * math.sin(y * 0.03)) + 0.03 * math.sin(y * 0.11 + x * 0.02)
            for mx, my, radius, height in mounds:
                d2 = ((x - mx) ** 2 + (y - my) ** 2) / (radius * radius)
                h += height * math.exp(-d2)
            for cx, cy, radius, depth in craters:
                q = math.hypot(x - cx, y - cy) / radius
                if q < 2.0:
                    # A bowl with a raised rim, the rim fading into the plain outside.
                    bowl = -depth * (1.0 - q * q) if q < 1.0 else 0.0
                    h += bowl + 0.3 * depth * math.exp(-((q - 1.0) / 0.3) ** 2)
            # Wind ripples a few centimetres high.
            h += 0.006 * math.sin(0.9 * x + 0.4 * y) * math.sin(0.05 * y + 0.3)
            value = PAD_VALUE / 65535.0 + h
            # The pad: level inside its radius, easing into the dunes beyond it.
            r = math.hypot(x - centre, y - centre)
            t = min(max((r - PAD_RADIUS_CELLS) / BLEND_CELLS, 0.0), 1.0)
            t = t * t * (3.0 - 2.0 * t)
            value = PAD_VALUE / 65535.0 * (1.0 - t) + value * t
            row.append(min(max(int(round(value * 65535.0)), 0), 65535))
        rows.append(row)
    return rows


def png16(rows):
    raw = b"".join(b"\x00" + b"".join(struct.pack(">H", v) for v in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 16, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    OUT.parent.mkdir(parents=True, exist_ok=True)
    OUT.write_bytes(png16(heights()))
    print(f"{OUT.relative_to(ROOT)}: {SIZE} x {SIZE}")


if __name__ == "__main__":
    main()
