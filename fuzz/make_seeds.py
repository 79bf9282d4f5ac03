#!/usr/bin/env python3
"""Writes the harnesses' seed corpora: small BMP, RAW and PNG files made here, plus the
BMP and PNG files named on the command line (the tests' fixtures, the icons and the
shared BMP suite).

Usage: make_seeds.py OUT_DIR [BMP_OR_PNG_FILE...]
Creates OUT_DIR/loadbmp, OUT_DIR/load_dispatch, OUT_DIR/filetype and OUT_DIR/png.
"""
import hashlib
import os
import struct
import sys
import zlib


def bmp(width, height, bits, pixels, palette=b"", header_size=40, offset=None):
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, 0, 0, 0, 0, 0)
    info += b"\0" * (header_size - 40)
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


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


def main():
    out = sys.argv[1]
    bmps = made_bmps()
    pngs = made_pngs()
    for path in sys.argv[2:]:
        with open(path, "rb") as f:
            data = f.read()
        kind = pngs if data.startswith(b"\x89PNG") else bmps
        kind[os.path.basename(path) + "_" + hashlib.sha1(data).hexdigest()[:8]] = data
    write(os.path.join(out, "loadbmp"), bmps)
    write(os.path.join(out, "load_dispatch"), dispatch_seeds(bmps))
    write(os.path.join(out, "filetype"), filetype_seeds())
    write(os.path.join(out, "png"), pngs)


if __name__ == "__main__":
    main()
