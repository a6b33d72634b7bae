#!/usr/bin/env python3
"""Draws the page's icons from the game's own home screen: its logo (the
gauge rising behind "SWING METER") on the sky it stands on.

    web/make_icons.py build/release/swingmeter      (writes web/site/icons/)

The game takes a headless screenshot of its home screen; the logo's square is
cut out of it and scaled down (an area average). The maskable icon takes a
wider square, so a launcher's round or squircle mask keeps the logo whole.
Run it again when the logo changes; the icons are committed.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

# Squares of the 1080x1920 home screen: left, top, side.
LOGO = (255, 195, 570)
MASKABLE = (200, 195, 680)
ICONS = [("icon-192.png", LOGO, 192), ("icon-512.png", LOGO, 512),
         ("icon-maskable-512.png", MASKABLE, 512), ("apple-touch-icon.png", LOGO, 180)]


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height, kind = 8, b"", 0, 0, 0
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), "8-bit RGB or RGBA only"
        elif tag == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if kind == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind_of_filter, row = line[0], bytearray(line[1:])
        for x in range(stride):
            a = row[x - channels] if x >= channels else 0
            b = previous[x]
            c = previous[x - channels] if x >= channels else 0
            if kind_of_filter == 1:
                row[x] = (row[x] + a) & 255
            elif kind_of_filter == 2:
                row[x] = (row[x] + b) & 255
            elif kind_of_filter == 3:
                row[x] = (row[x] + (a + b) // 2) & 255
            elif kind_of_filter == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[x] = (row[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        previous = row
    return width, height, channels, rows


def write_png(path, side, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * side * 3:(y + 1) * side * 3]) for y in range(side))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def scaled(image, square, side):
    _, _, channels, rows = image
    left, top, size = square
    out = bytearray(side * side * 3)
    for y in range(side):
        y0, y1 = top + y * size // side, top + (y + 1) * size // side
        for x in range(side):
            x0, x1 = left + x * size // side, left + (x + 1) * size // side
            sums = [0, 0, 0]
            for yy in range(y0, y1):
                row = rows[yy]
                for xx in range(x0, x1):
                    for k in range(3):
                        sums[k] += row[xx * channels + k]
            n = (y1 - y0) * (x1 - x0)
            out[(y * side + x) * 3:(y * side + x) * 3 + 3] = bytes(s // n for s in sums)
    return out


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "site", "icons")
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "home.png")
        subprocess.run([sys.argv[1], "--headless", "--seconds", "2", "--save-dir", os.path.join(tmp, "save"),
                        "--screenshot", shot, "--quiet"], check=True)
        image = read_png(shot)
    assert image[:2] == (1080, 1920), "the home screen is 1080x1920"
    os.makedirs(out, exist_ok=True)
    for name, square, side in ICONS:
        write_png(os.path.join(out, name), side, scaled(image, square, side))
        print("make_icons: wrote", os.path.join(out, name))


if __name__ == "__main__":
    main()
