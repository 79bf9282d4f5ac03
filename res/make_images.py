#!/usr/bin/env python3
"""Draws the toolbar strip (bitmap 128) and icons 128 and 129 as 16-colour files.

Run from res/: python3 make_images.py. Writes ToolBar.bmp, MainFrame.ico and
TaloType.ico, and icon 128 as the PNG files a desktop's icon theme takes
(icons/talo-SIZE.png). The pictures are character maps below, one letter per pixel.
"""
import struct
import zlib

# The 16-colour palette, index order of 4-bit files.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
INK = {'k': 0, 'm': 1, 'd': 2, 'o': 3, 'n': 4, 'p': 5, 't': 6, '.': 7, 'g': 8,
       'r': 9, 'l': 10, 'y': 11, 'b': 12, 'v': 13, 'c': 14, 'w': 15}

BUTTONS = {
    'new': [
        "................",
        "...kkkkkkk......",
        "...kwwwwwkk.....",
        "...kwwwwwkwk....",
        "...kwwwwwkkkk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kwwwwwwwwk...",
        "...kkkkkkkkkk...",
        "................",
    ],
    'open': [
        "................",
        "..........kkk...",
        ".........k...k.k",
        "..............kk",
        ".kkk.........kkk",
        "kyyykkkkkkk.....",
        "kywywywywyk.....",
        "kwywkkkkkkkkkkk.",
        "kywkoooooooooook",
        "kwkoooooooooook.",
        "kykoooooooooook.",
        "kkoooooooooook..",
        "kkkkkkkkkkkkk...",
        "................",
        "................",
    ],
    'save': [
        "................",
        ".kkkkkkkkkkkkkk.",
        ".knnkwwwwwwkgnk.",
        ".knnkwwwwwwknnk.",
        ".knnkwwwwwwknnk.",
        ".knnkwwwwwwknnk.",
        ".knnnkkkkkknnnk.",
        ".knnnnnnnnnnnnk.",
        ".knnkkkkkkkknnk.",
        ".knnkkkkkwwknnk.",
        ".knnkkkkkwwknnk.",
        ".knnkkkkkwwknnk.",
        "..kkkkkkkkkkkkk.",
        "................",
        "................",
    ],
    'cut': [
        "................",
        "....k.....k.....",
        "....k.....k.....",
        "....k.....k.....",
        "....kk...kk.....",
        ".....k...k......",
        ".....kk.kk......",
        "......kkk.......",
        ".......k........",
        "......nkn.......",
        "...nnnn.nnnn....",
        "..n..n...n..n...",
        "..n..n...n..n...",
        "..n..n...n..n...",
        "...nn.....nn....",
    ],
    'copy': [
        "kkkkkkk.........",
        "kwwwwwkk........",
        "kwkkkwkwk.......",
        "kwwwwwkkkk......",
        "kwkkkkkkkkkkk...",
        "kwwwwnwwwwwnnk..",
        "kwkkknwkkkwnwnk.",
        "kwwwwnwwwwwnnnnk",
        "kkkkknwkkkkkkwnk",
        ".....nwwwwwwwwnk",
        ".....nwkkkkkkwnk",
        ".....nwwwwwwwwnk",
        ".....nwkkkkkkwnk",
        ".....nwwwwwwwwnk",
        ".....nnnnnnnnnnk",
    ],
    'paste': [
        "....kkkk........",
        ".kkkkyykkkk.....",
        "kooookkooook....",
        "kokkkkkkkkok....",
        "kokwwwwwwkok....",
        "kokwkkkkwkok....",
        "kokwwwwwwkkkkkkk",
        "kokwkkkkkwwwwwwk",
        "kokwwwwwkwkkkkwk",
        "kokwkkkkkwwwwwwk",
        "kokwwwwwkwkkkkwk",
        "kooookkkkwwwwwwk",
        ".kkkkkkkkwkkkkwk",
        ".........wwwwwwk",
        ".........kkkkkkk",
    ],
    'print': [
        "................",
        "....kkkkkkkkk...",
        "....kwwwwwwwk...",
        "....kwkkkkkwk...",
        "....kwwwwwwwk...",
        "...kkkkkkkkkkk..",
        "..kwwwwwwwwwwwk.",
        ".kkkkkkkkkkkkkkk",
        ".kwwwwwwwwwwllwk",
        ".kggggggggggggkk",
        ".kkkkkkkkkkkkkkk",
        "..kwwwwwwwwwwk..",
        "..kwkkkkkkkkwk..",
        "..kwwwwwwwwwwk..",
        "..kkkkkkkkkkkk..",
    ],
    'about': [
        "................",
        ".....kkkkkk.....",
        "...kkbbbbbbkk...",
        "..kbbbwwwwbbbk..",
        "..kbbwwbbwwbbk..",
        ".kbbbbbbbwwbbbk.",
        ".kbbbbbbwwbbbbk.",
        ".kbbbbbwwbbbbbk.",
        ".kbbbbbwwbbbbbk.",
        "..kbbbbbbbbbbk..",
        "..kbbbbwwbbbbk..",
        "...kkbbwwbbkk...",
        ".....kkbbkkk....",
        ".......kbbk.....",
        "........kkk.....",
    ],
}
ORDER = ['new', 'open', 'save', 'cut', 'copy', 'paste', 'print', 'about']


def pixels(art, width, height):
    rows = [row.ljust(width, '.') for row in art]
    assert len(rows) == height and all(len(r) == width for r in rows), art
    return [[INK[ch] for ch in row] for row in rows]


def pack4(row):
    """One 4-bit row, two pixels a byte, padded to whole 32-bit words."""
    data = bytes((row[i] << 4) | (row[i + 1] if i + 1 < len(row) else 0) for i in range(0, len(row), 2))
    return data + b'\0' * (-len(data) % 4)


def palette_bytes():
    return b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)


def info_header(width, height, image_bytes):
    return struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, image_bytes, 0, 0, 16, 0)


def write_bmp(path, grid):
    height, width = len(grid), len(grid[0])
    bits = b''.join(pack4(row) for row in reversed(grid))  # bottom-up
    offset = 14 + 40 + 64
    with open(path, 'wb') as f:
        f.write(struct.pack('<HIHHI', 0x4D42, offset + len(bits), 0, 0, offset))
        f.write(info_header(width, height, len(bits)))
        f.write(palette_bytes())
        f.write(bits)


def icon_image(grid, transparent):
    """A DIB of an icon: header with doubled height, palette, colour bits, AND mask."""
    height, width = len(grid), len(grid[0])
    colour = b''.join(pack4(row) for row in reversed(grid))
    mask = b''
    for row in reversed(grid):
        bitsrow = bytearray((width + 7) // 8)
        for x, v in enumerate(row):
            if v == transparent:
                bitsrow[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bitsrow) + b'\0' * (-len(bitsrow) % 4)
    return info_header(width, height * 2, len(colour) + len(mask)) + palette_bytes() + colour + mask


def write_ico(path, grids, transparent):
    images = [icon_image(g, transparent) for g in grids]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for g, img in zip(grids, images):
        w, h = len(g[0]), len(g)
        out += struct.pack('<BBBBHHII', w % 256, h % 256, 16, 0, 1, 4, len(img), offset)
        offset += len(img)
    with open(path, 'wb') as f:
        f.write(out + b''.join(images))


def png_chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))


def write_png(path, grid, transparent):
    """An 8-bit RGBA PNG; the icon's transparent ink becomes alpha 0."""
    height, width = len(grid), len(grid[0])
    raw = b''
    for row in grid:
        raw += b'\0' + b''.join(bytes(PALETTE[v]) + (b'\0' if v == transparent else b'\xff') for v in row)
    header = struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + png_chunk(b'IHDR', header) + png_chunk(b'IDAT', zlib.compress(raw, 9)) +
                png_chunk(b'IEND', b''))


def scale(grid, factor):
    return [[v for v in row for _ in range(factor)] for row in grid for _ in range(factor)]


def histogram_icon(size, colours, background):
    """Three bar charts side by side on black, the program's picture of itself."""
    grid = [[background] * size for _ in range(size)]
    unit = size // 16
    heights = [[5, 9, 13, 8, 4], [3, 7, 11, 14, 6], [10, 12, 7, 5, 9]]
    for y in range(1 * unit, 15 * unit):
        for x in range(1 * unit, 15 * unit):
            grid[y][x] = INK['k']
    for c, (colour, bars) in enumerate(zip(colours, heights)):
        for b, h in enumerate(bars):
            x0 = (1 + c * 14 // 3 + b * 14 // 15) * unit
            for y in range((15 - h) * unit, 15 * unit):
                for x in range(x0, x0 + unit):
                    if x < 15 * unit:
                        grid[y][x] = colour
    return grid


def main():
    strip = [sum((pixels(BUTTONS[name], 16, 15)[y] for name in ORDER), []) for y in range(15)]
    write_bmp('ToolBar.bmp', strip)

    transparent = INK['.']
    rgb = [INK['r'], INK['l'], INK['b']]
    write_ico('MainFrame.ico', [histogram_icon(32, rgb, transparent), histogram_icon(16, rgb, transparent)], transparent)
    # The sizes an icon theme looks for, drawn at each size rather than scaled.
    for size in (16, 32, 48, 256):
        write_png('icons/talo-%d.png' % size, histogram_icon(size, rgb, transparent), transparent)
    doc = pixels(BUTTONS['new'], 16, 15) + [[transparent] * 16]
    write_ico('TaloType.ico', [scale(doc, 2), doc], transparent)


if __name__ == '__main__':
    main()
