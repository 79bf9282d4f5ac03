#!/usr/bin/env python3
"""Writes the harnesses' seed corpora: small BMP, RAW and PNG files made here, plus the
BMP and PNG files named on the command line (the tests' fixtures, the icons and the
shared BMP suite).

Usage: make_seeds.py OUT_DIR [BMP_OR_PNG_FILE...]
Creates OUT_DIR/loadbmp, OUT_DIR/load_dispatch, OUT_DIR/filetype, OUT_DIR/png,
OUT_DIR/jpeg (from the JPEG files given) and OUT_DIR/pnm.
"""
import hashlib
import os
import struct
import sys
import zlib


def bmp(width, height, bits, pixels, palette=b"", header_size=40, offset=None, compression=0, masks=()):
    info = struct.pack("<IiiHHIIiiII", header_size, width, height, 1, bits, compression, 0, 0, 0, 0, 0)
    info += struct.pack("<%dI" % len(masks), *masks)
    info += b"\0" * (header_size - len(info))
    if offset is None:
        offset = 14 + header_size + len(palette)
    body = info + palette
    body += b"\0" * max(0, offset - 14 - len(body))
    data = body + pixels
    return struct.pack("<HIHHI", 0x4D42, 14 + len(data), 0, 0, offset) + data


def palette(count):
    return b"".join(bytes((i * 7 % 256, i * 13 % 256, i * 29 % 256, 0)) for i in range(count))


def made_bmps():
    return {
        "rgb24_2x2": bmp(2, 2, 24, bytes(range(1, 7)) + b"\0\0" + bytes(range(7, 13)) + b"\0\0"),
        "rgb24_topdown": bmp(3, -2, 24, bytes(range(24))),
        "rgb24_v5_header": bmp(1, 1, 24, b"\x10\x20\x30\0", header_size=124),
        "pal4_3x1": bmp(3, 1, 4, b"\x12\x30\0\0", palette(16)),
        "pal4_topdown": bmp(5, -3, 4, bytes((0x01, 0x23, 0x40, 0)) * 3, palette(16)),
        "pal8_2x2": bmp(2, 2, 8, b"\x00\x01\0\0\x01\x00\0\0", palette(256)),
        "pal8_two_entries": bmp(2, 2, 8, b"\x00\x01\0\0\x01\x05\0\0", palette(2)),
        "pal8_short_data": bmp(4, 4, 8, b"\x01\x02\x03", palette(256)),
        "zero_by_zero": bmp(0, 0, 24, b""),
        "pal1_9x2": bmp(9, 2, 1, b"\xA5\x80\0\0\x5A\x00\0\0", palette(2)),
        "pal2_5x1": bmp(5, 1, 2, b"\x1B\xC0\0\0", palette(4)),
        "rgb16_555": bmp(3, 1, 16, b"\x1F\x00\xE0\x03\x00\x7C\0\0"),
        "rgb16_565_bitfields": bmp(2, 2, 16, b"\x1F\x00\xE0\x07\x00\xF8\xFF\xFF", compression=3,
                                   masks=(0xF800, 0x07E0, 0x001F), offset=66),
        "rgb32_topdown": bmp(2, -2, 32, bytes(range(16))),
        "rgba32_v5_bitfields": bmp(2, 1, 32, b"\x10\x20\x30\x00\x40\x50\x60\xFF", header_size=124,
                                   compression=3, masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000)),
        "rgba32_alphabitfields": bmp(1, 1, 32, b"\x10\x20\x30\x40", compression=6,
                                     masks=(0xFF0000, 0xFF00, 0xFF, 0xFF000000), offset=70),
        "rle8_codes": bmp(4, 3, 8, bytes((3, 1, 0, 0, 0, 3, 1, 2, 3, 0, 0, 2, 1, 1, 2, 9, 0, 1)),
                          palette(256), compression=1),
        "rle8_topdown": bmp(4, -2, 8, bytes((4, 7, 0, 0, 2, 5, 0, 1)), palette(16), compression=1),
        "rle4_codes": bmp(5, 2, 4, bytes((5, 0x12, 0, 0, 0, 5, 0x34, 0x56, 0x70, 0, 0, 1)), palette(16),
                          compression=2),
        "os2_12_pal8": struct.pack("<HIHHI", 0x4D42, 0, 0, 0, 14 + 12 + 12)
                       + struct.pack("<IHHHH", 12, 2, 1, 1, 8) + bytes(range(12)) + b"\x01\x03\0\0",
        "os2_16_pal4": struct.pack("<HIHHI", 0x4D42, 0, 0, 0, 14 + 16 + 64)
                       + struct.pack("<IiiHH", 16, 3, 1, 1, 4) + palette(16) + b"\x12\x30\0\0",
        # Huge declared sizes over a few bytes of data.
        "pal8_1x4000000_sparse": bmp(1, 4000000, 8, b"\x01\0\0\0" * 8, palette(4)),
        "rle8_2000x4000_sparse": bmp(2000, 4000, 8, bytes((0, 2, 100, 200, 5, 1, 0, 1)), palette(4), compression=1),
        "rgb32_3000000x1_sparse": bmp(3000000, 1, 32, bytes(range(64))),
    }


def dispatch_seeds(bmps):
    def request(selector, type_name=None, size=None, content=b""):
        out = bytes((selector,))
        if type_name is not None:
            out += bytes((len(type_name),)) + type_name
        if size is not None:
            out += struct.pack("<ii", *size)
        return out + content

    raw = bytes((10, 20, 30, 40, 50, 60))
    # Selector: bits 0-1 suffix (.bmp .raw .txt none), bits 2-3 overload
    # (path, path+type, path+size, path+type+size).
    seeds = {
        "raw_typed_3x2": request(0x0D, b"raw", (3, 2), raw),
        "raw_by_extension_2x2": request(0x09, None, (2, 2), raw),
        "raw_short_file": request(0x0D, b"RAW", (3, 2), raw[:4]),
        "raw_without_size": request(0x01, None, None, raw),
        "raw_over_bmp_suffix": request(0x0C, b"raw", (3, 2), raw),
        "unknown_type": request(0x06, b"jpg", None, raw),
        "empty_type_name": request(0x0C, b"", (1, 1), raw),
    }
    for name, data in bmps.items():
        seeds["bmp_by_extension_" + name] = request(0x00, None, None, data)
        seeds["bmp_typed_" + name] = request(0x0F, b"bmp", (640, 480), data)
    return seeds


def filetype_seeds():
    names = ["photo.BMP", "scan.Raw", "a.raw.bmp", "a.bmp.raw", "name.", "x.bmp/readme", "a.bmpx",
             "a.jpg", "a.bmp ", "", "bmp", "RAW", ".bmp", "d:\\pics\\photo.bmp", "a." + "b" * 300]
    return {"name_%02d" % i: n.encode() for i, n in enumerate(names)}


def png(width, height, colour_type, bit_depth, rows, extra=b""):
    """A PNG of the given rows (each with its filter byte); extra chunks go before IDAT."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(rows)) +
            chunk(b"IEND", b""))


def made_pngs():
    plte = struct.pack(">I", 6) + b"PLTE" + bytes((255, 0, 0, 0, 0, 255))
    plte += struct.pack(">I", zlib.crc32(b"PLTE" + bytes((255, 0, 0, 0, 0, 255))))
    return {
        "grey_2x2": png(2, 2, 0, 8, b"\0\x00\xff\0\x80\x40"),
        "rgb_2x1": png(2, 1, 2, 8, b"\1\x01\x02\x03\x04\x05\x06"),
        "rgba16_1x1": png(1, 1, 6, 16, b"\0" + bytes(range(8))),
        "palette_3x1": png(3, 1, 3, 8, b"\0\x00\x01\x00", plte),
        "grey1_9x1": png(9, 1, 0, 1, b"\0\xaa\x80"),
    }


def made_pnms():
    return {
        "p6_2x1": b"P6\n2 1\n255\n" + bytes(range(6)),
        "p5_3x2_comment": b"P5\n# a comment\n3 2\n255\n" + bytes(range(10, 16)),
        "p6_16bit_1x1": b"P6 1 1 65535 " + bytes(range(6)),
        "p5_maxval_15": b"P5\n2 2\n15\n\x00\x05\x0a\x0f",
    }


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    out = sys.argv[1]
    bmps = made_bmps()
    pngs = made_pngs()
    jpegs = {}
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        kind = pngs if data.startswith(b"\x89PNG") else jpegs if data.startswith(b"\xff\xd8") else bmps
        kind[os.path.basename(path) + "_" + hashlib.sha1(data).hexdigest()[:8]] = data
    write(os.path.join(out, "loadbmp"), bmps)
    write(os.path.join(out, "load_dispatch"), dispatch_seeds(bmps))
    write(os.path.join(out, "filetype"), filetype_seeds())
    write(os.path.join(out, "png"), pngs)
    write(os.path.join(out, "jpeg"), jpegs)
    write(os.path.join(out, "pnm"), made_pnms())


if __name__ == "__main__":
    main()
