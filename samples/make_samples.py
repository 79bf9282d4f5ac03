#!/usr/bin/env python3
"""Writes TALO's sample pictures as uncompressed BMP files (24, 8 and 4 bits per pixel).

Every picture is drawn here from formulas, so the files are our own and the script
makes the same bytes on every run:  python3 samples/make_samples.py [OUTPUT_DIR]
"""

import math
import os
import struct
import sys


def row_stride(width, bits):
    # Rows of every depth round up to whole 32-bit words.
    return (width * bits + 31) // 32 * 4


def bmp_bytes(width, height, bits, rows, palette=()):
    """rows: top-down list of bytes objects, each already packed for the depth."""
    stride = row_stride(width, bits)
    palette_bytes = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(palette_bytes)
    image_size = stride * height
    file_header = struct.pack("<2sIHHI", b"BM", offset + image_size, 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                              2835, 2835, len(palette), 0)
    body = bytearray()
    for row in reversed(rows):  # stored bottom-up
        body += row + bytes(stride - len(row))
    return file_header + info_header + palette_bytes + bytes(body)


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else int(v)


def landscape(width, height):
    """A sunset over hills and a lake: smooth gradients and plenty of distinct colours."""
    horizon = int(height * 0.62)
    sun_x, sun_y, sun_r = width * 0.68, height * 0.40, height * 0.07
    rows = []
    seed = 12345
    for y in range(height):
        row = bytearray(width * 3)
        for x in range(width):
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            noise = (seed >> 16) % 9 - 4
            ridge = horizon - height * (0.10 + 0.05 * math.sin(x / width * 7.0)
                                        + 0.03 * math.sin(x / width * 23.0 + 1.3))
            sy = y if y < horizon else 2 * horizon - y  # the lake mirrors the sky
            t = sy / horizon
            r, g, b = 40 + 215 * t, 60 + 120 * t * t, 140 - 60 * t
            d = math.hypot(x - sun_x, sy - sun_y)
            if d < sun_r:
                r, g, b = 255, 236, 170
            else:
                glow = max(0.0, 1.0 - (d - sun_r) / (height * 0.35))
                r, g, b = r + 60 * glow, g + 50 * glow, b + 10 * glow
            if sy > ridge:
                depth = (sy - ridge) / max(1.0, horizon - ridge)
                r, g, b = 30 + 40 * depth, 50 + 70 * (1 - depth), 40 + 20 * depth
            if y >= horizon:
                r, g, b = r * 0.70, g * 0.78, b * 0.95 + 20
            o = x * 3
            row[o], row[o + 1], row[o + 2] = clamp(b + noise), clamp(g + noise), clamp(r + noise)
        rows.append(bytes(row))
    return rows


def colour_bars(width, height):
    """Eight colour bars above a grey ramp and a red-green-blue ramp."""
    bars = [(255, 255, 255), (255, 255, 0), (0, 255, 255), (0, 255, 0),
            (255, 0, 255), (255, 0, 0), (0, 0, 255), (0, 0, 0)]
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            if y < height // 2:
                r, g, b = bars[x * len(bars) // width]
            elif y < height * 3 // 4:
                r = g = b = x * 255 // (width - 1)
            else:
                v = x * 255 // (width - 1)
                r, g, b = (v, 0, 0) if x < width // 3 else (0, v, 0) if x < 2 * width // 3 else (0, 0, v)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return rows


def plasma_8bit(width, height):
    """A 256-colour palette picture; width odd so every row carries padding."""
    palette = [(clamp(128 + 127 * math.sin(i / 256 * 2 * math.pi)),
                clamp(128 + 127 * math.sin(i / 256 * 2 * math.pi + 2.1)),
                clamp(128 + 127 * math.sin(i / 256 * 2 * math.pi + 4.2))) for i in range(256)]
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            v = (math.sin(x / 16.0) + math.sin(y / 11.0) + math.sin((x + y) / 23.0)
                 + math.sin(math.hypot(x - width / 2, y - height / 2) / 9.0))
            row.append(int((v + 4) / 8 * 255.999) & 0xFF)
        rows.append(bytes(row))
    return palette, rows


def checker_4bit(width, height):
    """The sixteen classic colours as a checkerboard of 4-bit palette indices."""
    palette = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
               (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
               (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
    rows = []
    for y in range(height):
        indices = [((x // 25) + (y // 25) * 3) % 16 for x in range(width)]
        if len(indices) % 2:
            indices.append(0)
        rows.append(bytes(indices[i] << 4 | indices[i + 1] for i in range(0, len(indices), 2)))
    return palette, rows


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    files = {
        "sunset_1024x683_24bit.bmp": lambda: bmp_bytes(1024, 683, 24, landscape(1024, 683)),
        "colour_bars_300x200_24bit.bmp": lambda: bmp_bytes(300, 200, 24, colour_bars(300, 200)),
        "plasma_257x171_8bit.bmp": lambda: bmp_bytes(257, 171, 8, plasma_8bit(257, 171)[1],
                                                     plasma_8bit(1, 1)[0]),
        "checker_205x150_4bit.bmp": lambda: bmp_bytes(205, 150, 4, checker_4bit(205, 150)[1],
                                                      checker_4bit(1, 1)[0]),
    }
    for name, make in files.items():
        path = os.path.join(out, name)
        with open(path, "wb") as f:
            f.write(make())
        print(path)


if __name__ == "__main__":
    main()
