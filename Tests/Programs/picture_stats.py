#!/usr/bin/python3
"""Brightness of PNG pictures and how much two of them differ, with the standard library alone.

  picture_stats.py A.png           prints A's mean brightness (0..255) and the share of its pixels
                                   brighter than 32, in per cent
  picture_stats.py A.png B.png     prints both mean brightnesses and the share of pixels whose
                                   brightness differs by more than 12, in per cent
Reads 8-bit RGB and RGBA pictures without interlacing, as the game writes them.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as handle:
        data = handle.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG picture")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB or RGBA pictures without interlacing are read")
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(line)
        previous = line
    return width, height, channels, rows


def grey(picture, step=4):
    """Brightness of every step-th pixel of every step-th row."""
    width, height, channels, rows = picture
    values = []
    for y in range(0, height, step):
        line = rows[y]
        for x in range(0, width, step):
            at = x * channels
            values.append((line[at] * 3 + line[at + 1] * 6 + line[at + 2]) / 10)
    return values


def main(paths):
    pictures = [grey(read_png(path)) for path in paths]
    means = [sum(values) / len(values) for values in pictures]
    if len(pictures) == 1:
        bright = sum(1 for value in pictures[0] if value > 32) / len(pictures[0])
        print(f"{means[0]:.2f} {100 * bright:.2f}")
        return
    a, b = pictures
    if len(a) != len(b):
        raise ValueError("the pictures differ in size")
    changed = sum(1 for x, y in zip(a, b) if abs(x - y) > 12) / len(a)
    print(f"{means[0]:.2f} {means[1]:.2f} {100 * changed:.2f}")


if __name__ == "__main__":
    main(sys.argv[1:])
