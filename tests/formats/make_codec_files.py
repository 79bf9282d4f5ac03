#!/usr/bin/env python3
"""Writes PNG, JPEG and PNM files the way Pillow and ImageMagick write them, each beside
the picture an independent decoder makes of it, for CodecPeerFilesTest.

Usage: make_codec_files.py OUT_DIR
Writes OUT_DIR/manifest.tsv: file, reference (raw RGB bytes, top row first), width,
height, what made the file. References are Pillow's decoding (convert("RGB"), and
ImageOps.exif_transpose for EXIF orientations); for 16-bit PNM, whose samples Pillow
does not reduce to 8 bits, and for a maxval other than 255 and 65535, the reference is
computed here from the samples by the rule of the README: scaled to 16 bits, then the
high byte (8-bit samples of another maxval: scaled to 255 and rounded).
Exits 77 without Pillow; skips ImageMagick's files, saying so on stderr, without it.
"""
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image, ImageOps
except ImportError:
    print("Pillow is not installed", file=sys.stderr)
    sys.exit(77)

W, H = 61, 37  # odd sides: rows with padding, chroma blocks cut at the edge


def base():
    im = Image.new("RGB", (W, H))
    px = im.load()
    for y in range(H):
        for x in range(W):
            # Smooth ramps with a little texture, as a photo has.
            px[x, y] = ((x * 255) // (W - 1), (y * 255) // (H - 1), ((x * 7 + y * 13) * 5) % 256)
    return im


def write(out, rows, name, image_or_path, tool):
    im = Image.open(os.path.join(out, name)) if image_or_path is None else image_or_path
    rgb = im.convert("RGB")
    ref = name + ".rgb"
    with open(os.path.join(out, ref), "wb") as f:
        f.write(rgb.tobytes())
    rows.append((name, ref, rgb.width, rgb.height, tool))


def pnm_reference(out, rows, name, magic, width, height, maxval, samples, tool):
    """Writes a binary PNM of the given samples and its reference by the README's rule."""
    wide = maxval > 255
    data = bytearray()
    for s in samples:
        data += s.to_bytes(2, "big") if wide else bytes([s])
    with open(os.path.join(out, name), "wb") as f:
        f.write(b"%s\n# written for the tests\n%d %d\n%d\n" % (magic, width, height, maxval) + bytes(data))

    def reduce(s):
        if maxval == 255:
            return s
        if maxval < 256:
            return (s * 255 + maxval // 2) // maxval
        return ((s * 65535 + maxval // 2) // maxval) >> 8

    channels = 1 if magic == b"P5" else 3
    rgb = bytearray()
    for i in range(0, len(samples), channels):
        px = [reduce(s) for s in samples[i:i + channels]]
        rgb += bytes(px * 3 if channels == 1 else px)
    ref = name + ".rgb"
    with open(os.path.join(out, ref), "wb") as f:
        f.write(bytes(rgb))
    rows.append((name, ref, width, height, tool))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    rows = []
    im = base()
    path = lambda n: os.path.join(out, n)

    # PNG by Pillow: every colour type it writes.
    im.save(path("pil_rgb.png"))
    im.convert("RGBA").save(path("pil_rgba.png"))
    im.convert("L").save(path("pil_grey.png"))
    im.convert("LA").save(path("pil_grey_alpha.png"))
    im.convert("P", palette=Image.ADAPTIVE, colors=50).save(path("pil_palette.png"))
    im.convert("1").save(path("pil_one_bit.png"))
    for name in ("pil_rgb.png", "pil_rgba.png", "pil_grey.png", "pil_grey_alpha.png", "pil_palette.png",
                 "pil_one_bit.png"):
        write(out, rows, name, None, "Pillow")

    # JPEG by Pillow: subsamplings, progressive, grey, CMYK.
    im.save(path("pil_420.jpg"), quality=90)
    im.save(path("pil_444.jpg"), quality=95, subsampling=0)
    im.save(path("pil_422.jpg"), quality=80, subsampling=1)
    im.save(path("pil_progressive.jpg"), quality=85, progressive=True)
    im.save(path("pil_optimised_q30.jpg"), quality=30, optimize=True)
    im.convert("L").save(path("pil_grey.jpg"))
    im.convert("CMYK").save(path("pil_cmyk.jpg"))
    for name in ("pil_420.jpg", "pil_444.jpg", "pil_422.jpg", "pil_progressive.jpg", "pil_optimised_q30.jpg",
                 "pil_grey.jpg", "pil_cmyk.jpg"):
        write(out, rows, name, None, "Pillow")

    # EXIF orientations 1 to 8, shown as viewers show them.
    for orientation in range(1, 9):
        exif = Image.Exif()
        exif[0x0112] = orientation
        name = "pil_orientation_%d.jpg" % orientation
        im.save(path(name), quality=90, exif=exif.tobytes())
        write(out, rows, name, ImageOps.exif_transpose(Image.open(path(name))), "Pillow, EXIF orientation")

    # PNM by Pillow: 8-bit colour and grey.
    im.save(path("pil_colour.ppm"))
    im.convert("L").save(path("pil_grey.pgm"))
    write(out, rows, "pil_colour.ppm", None, "Pillow")
    write(out, rows, "pil_grey.pgm", None, "Pillow")

    # PNM of both depths and odd maxvals, with the samples chosen here.
    colour16 = [(x * 1031 + y * 7 + c * 20000) % 65536 for y in range(5) for x in range(7) for c in range(3)]
    pnm_reference(out, rows, "p6_16bit.ppm", b"P6", 7, 5, 65535, colour16, "the samples, 16-bit")
    grey16 = [(x * 9973 + y * 131) % 65536 for y in range(5) for x in range(7)]
    pnm_reference(out, rows, "p5_16bit.pgm", b"P5", 7, 5, 65535, grey16, "the samples, 16-bit")
    pnm_reference(out, rows, "p6_maxval_1000.ppm", b"P6", 4, 3, 1000,
                  [(i * 97) % 1001 for i in range(4 * 3 * 3)], "the samples, maxval 1000")
    pnm_reference(out, rows, "p5_maxval_15.pgm", b"P5", 4, 4, 15, [i % 16 for i in range(16)],
                  "the samples, maxval 15")

    tool = shutil.which("magick") or shutil.which("convert")
    if tool is None:
        print("ImageMagick is not installed: its files are not made", file=sys.stderr)
    else:
        im.save(path("base.png"))
        magick_cases = [
            ("im_interlaced.png", ["-interlace", "PNG"]),
            ("im_16bit.png", ["-depth", "16", "PNG48:"]),
            ("im_palette_trns.png", ["-transparent", "rgb(0,0,0)", "-colors", "40", "PNG8:"]),
            ("im_baseline.jpg", ["-quality", "88"]),
            ("im_progressive.jpg", ["-interlace", "JPEG", "-quality", "75"]),
            ("im_grey.jpg", ["-colorspace", "Gray"]),
            ("im_cmyk.jpg", ["-colorspace", "CMYK"]),
            ("im_16bit.ppm", ["-depth", "16"]),
        ]
        for name, args in magick_cases:
            prefix = ""
            if args and args[-1].endswith(":"):
                prefix = args[-1]
                args = args[:-1]
            subprocess.run([tool, path("base.png")] + args + [prefix + path(name)], check=True)
            if name == "im_16bit.ppm":
                # Pillow keeps only the high byte of 16-bit PPM samples, as the rule says.
                write(out, rows, name, None, "ImageMagick, 16-bit")
                continue
            write(out, rows, name, None, "ImageMagick")

    with open(path("manifest.tsv"), "w") as f:
        for row in rows:
            f.write("\t".join(str(v) for v in row) + "\n")


if __name__ == "__main__":
    main()
