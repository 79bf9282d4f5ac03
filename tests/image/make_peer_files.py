#!/usr/bin/env python3
"""Writes BMP files the way other tools write them, each beside that tool's own decoding
of it as a binary PPM (P6, top row first), and a manifest of them for BmpPeerFilesTest.

Usage: make_peer_files.py OUT_DIR
Writes OUT_DIR/manifest.tsv: file, reference, the bits of the red, green and blue fields
as stored ("5,6,5"; the tools put a field's value in the top bits of the 8-bit level,
where the reader scales it with rounding), and what made it.
Exits 77 when neither ImageMagick nor Pillow is present; says on stderr what it skipped.
"""
import os
import shutil
import subprocess
import sys

# name, ImageMagick arguments before the output, output prefix, field bits
MAGICK_CASES = [
    ("im_default_24bit", ["rose:"], "", "8,8,8"),
    ("im_default_palette_rle8", ["rose:", "-colors", "200"], "", "8,8,8"),
    ("im_default_16_colours", ["rose:", "-colors", "16"], "", "8,8,8"),
    ("im_wizard_rle8", ["wizard:"], "", "8,8,8"),
    ("im_compress_rle", ["rose:", "-colors", "100", "-compress", "RLE"], "", "8,8,8"),
    ("im_compress_rle_12_colours", ["rose:", "-colors", "12", "-compress", "RLE"], "", "8,8,8"),
    ("im_monochrome_1bit", ["rose:", "-monochrome"], "", "8,8,8"),
    ("im_bmp2_24bit", ["rose:"], "BMP2:", "8,8,8"),
    ("im_bmp2_palette", ["rose:", "-colors", "64"], "BMP2:", "8,8,8"),
    ("im_bmp3_24bit", ["rose:"], "BMP3:", "8,8,8"),
    ("im_bmp3_palette", ["rose:", "-colors", "30"], "BMP3:", "8,8,8"),
    ("im_rgb565", ["rose:", "-define", "bmp:subtype=RGB565"], "", "5,6,5"),
    ("im_rgb555", ["rose:", "-define", "bmp:subtype=RGB555"], "", "5,5,5"),
    ("im_argb4444", ["rose:", "-alpha", "set", "-define", "bmp:subtype=ARGB4444"], "", "4,4,4"),
    ("im_argb1555", ["rose:", "-alpha", "set", "-define", "bmp:subtype=ARGB1555"], "", "5,5,5"),
    ("im_argb8888", ["rose:", "-alpha", "set", "-define", "bmp:subtype=ARGB8888"], "", "8,8,8"),
    ("im_xrgb8888", ["rose:", "-alpha", "set", "-define", "bmp:subtype=XRGB8888"], "", "8,8,8"),
    ("im_half_alpha_32bit", ["rose:", "-alpha", "set", "-channel", "A", "-evaluate", "set", "50%", "+channel"], "", "8,8,8"),
]


def magick():
    for tool in ("magick", "convert"):
        path = shutil.which(tool)
        if path:
            return path
    return None


def make_magick(tool, out):
    made = []
    for name, args, prefix, fields in MAGICK_CASES:
        bmp = os.path.join(out, name + ".bmp")
        ppm = os.path.join(out, name + ".ppm")
        subprocess.run([tool] + args + [prefix + bmp], check=True)
        # Colours as stored: the alpha channel is dropped, not composited.
        subprocess.run([tool, bmp, "-alpha", "off", "-depth", "8", "ppm:" + ppm], check=True)
        made.append((name + ".bmp", name + ".ppm", fields, "ImageMagick"))
    return made


def make_pillow(out):
    from PIL import Image

    width, height = 61, 37
    rgb = Image.new("RGB", (width, height))
    rgb.putdata([((x * 4) % 256, (y * 7) % 256, (x * y) % 256) for y in range(height) for x in range(width)])
    rgba = rgb.copy()
    rgba.putalpha(Image.new("L", (width, height), 90))
    pictures = {
        "pil_rgb": rgb,
        "pil_rgba": rgba,
        "pil_grey": rgb.convert("L"),
        "pil_palette": rgb.quantize(colors=120),
        "pil_1bit": rgb.convert("1"),
    }
    made = []
    for name, picture in pictures.items():
        bmp = os.path.join(out, name + ".bmp")
        picture.save(bmp, "BMP")
        with Image.open(bmp) as decoded:
            colours = decoded.convert("RGB")  # drops alpha, no compositing
            with open(os.path.join(out, name + ".ppm"), "wb") as f:
                f.write(b"P6\n%d %d\n255\n" % colours.size + colours.tobytes())
        made.append((name + ".bmp", name + ".ppm", "8,8,8", "Pillow"))
    return made


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    made = []
    tool = magick()
    if tool:
        made += make_magick(tool, out)
    else:
        print("ImageMagick not found: its files are not checked", file=sys.stderr)
    try:
        made += make_pillow(out)
    except ImportError:
        print("Pillow not found for %s: its files are not checked" % sys.executable, file=sys.stderr)
    if not made:
        return 77
    with open(os.path.join(out, "manifest.tsv"), "w") as f:
        for row in made:
            f.write("%s\t%s\t%s\t%s\n" % row)
    return 0


if __name__ == "__main__":
    sys.exit(main())
