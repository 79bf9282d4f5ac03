"""The talo module: files in and out, counts and statistics beside talo-image's, and
the conversions' bytes beside the byte rule and talo-image's."""

import json
import os
import stat
import threading

import numpy as np
import pytest

import talo
from conftest import SAMPLES, run_tool


def noise(height, width, seed=1):
    return np.random.default_rng(seed).integers(0, 256, (height, width, 3), dtype=np.uint8)


# --- files -----------------------------------------------------------------------

SHAPES = [(1, 1), (2, 3), (5, 7), (64, 33)]  # odd widths pad BMP rows


@pytest.mark.parametrize("fmt", ["bmp", "png", "pnm"])
@pytest.mark.parametrize("shape", SHAPES)
def test_a_saved_picture_loads_back_the_same(tmp_path, fmt, shape):
    picture = noise(*shape)
    by_name = tmp_path / f"p.{fmt}"
    by_word = tmp_path / "p.out"
    talo.save(by_name, picture)
    talo.save(str(by_word), picture, format=fmt.upper())
    assert by_name.read_bytes() == by_word.read_bytes()
    head = by_name.read_bytes()[:8]
    assert head.startswith({"bmp": b"BM", "png": b"\x89PNG\r\n\x1a\n", "pnm": b"P6"}[fmt])
    for source in (by_name, str(by_word), by_name.read_bytes(), bytearray(by_word.read_bytes())):
        back = talo.load(source)
        assert back.dtype == np.uint8 and back.shape == shape + (3,)
        assert np.array_equal(back, picture)


def test_jpeg_is_written_and_read_as_talo_image_does(tmp_path):
    """JPEG loses detail: the module's file is the tool's, byte for byte, and reads
    back as the tool reads it, near the picture."""
    y, x = np.mgrid[0:48, 0:64]
    smooth = np.stack([x * 4, y * 5, (x + y) * 2], axis=-1).astype(np.uint8)
    talo.save(tmp_path / "smooth.bmp", smooth)
    talo.save(tmp_path / "ours.jpg", smooth)
    status, _, err = run_tool("convert", str(tmp_path / "smooth.bmp"), str(tmp_path / "tools.jpg"))
    assert status == 0, err
    assert (tmp_path / "ours.jpg").read_bytes() == (tmp_path / "tools.jpg").read_bytes()
    status, _, err = run_tool("convert", str(tmp_path / "ours.jpg"), str(tmp_path / "back.bmp"))
    assert status == 0, err
    back = talo.load(tmp_path / "ours.jpg")
    assert np.array_equal(back, talo.load(tmp_path / "back.bmp"))
    assert np.abs(back.astype(int) - smooth).mean() < 2
    talo.save(tmp_path / "q50.jpg", smooth, quality=50)
    status, _, err = run_tool("convert", str(tmp_path / "smooth.bmp"), str(tmp_path / "tools50.jpg"), "--quality", "50")
    assert status == 0, err
    assert (tmp_path / "q50.jpg").read_bytes() == (tmp_path / "tools50.jpg").read_bytes()


def test_raw_data_is_read_with_its_size_as_talo_image_reads_it(tmp_path):
    grey = bytes((7 * i) % 256 for i in range(5 * 3)) + b"extra"
    (tmp_path / "scan.raw").write_bytes(grey)
    status, _, err = run_tool("convert", str(tmp_path / "scan.raw"), str(tmp_path / "scan.bmp"), "--size", "5x3")
    assert status == 0, err
    for source in (tmp_path / "scan.raw", grey):
        picture = talo.load(source, size=(5, 3))
        assert np.array_equal(picture, talo.load(tmp_path / "scan.bmp"))
        assert picture[1, 2].tolist() == [49, 49, 49]  # byte 7 of the rows, top row first
    with pytest.raises(talo.Error) as unsized:
        talo.load(tmp_path / "scan.raw")
    assert unsized.value.code == "needs_size"
    with pytest.raises(talo.Error) as short:
        talo.load(grey, size=(5, 5))
    assert short.value.code == "truncated"


def test_a_picture_loads_as_talo_image_converts_it(tmp_path):
    """The module's reader and the tool's agree on every sample (BMP of 4, 8, 24 bits)."""
    for sample in SAMPLES:
        status, _, err = run_tool("convert", sample, str(tmp_path / "s.png"))
        assert status == 0, err
        assert np.array_equal(talo.load(sample), talo.load(tmp_path / "s.png")), sample


def test_arrays_of_any_layout_give_the_same_file(tmp_path):
    picture = noise(9, 11)
    reference = tmp_path / "c.bmp"
    talo.save(reference, picture)
    wide = np.zeros((9, 22, 4), dtype=np.uint8)
    wide[:, ::2, :3] = picture
    layouts = {
        "flipped twice": picture[::-1, ::-1][::-1, ::-1],
        "Fortran order": np.asfortranarray(picture),
        "every other column of a wider array": wide[:, ::2, :3],
        "read-only": np.frombuffer(picture.tobytes(), dtype=np.uint8).reshape(9, 11, 3),
    }
    for name, array in layouts.items():
        out = tmp_path / "l.bmp"
        talo.save(out, array)
        assert out.read_bytes() == reference.read_bytes(), name
        assert np.array_equal(talo.histogram(array), talo.histogram(picture)), name


def test_a_shared_picture_is_read_and_written_where_it_lies(tmp_path):
    """copy=False views the decoder's own rows: the same pixels, no data of its own,
    and every function gives what it gives for a copy."""
    for sample in SAMPLES:
        copied = talo.load(sample)
        shared = talo.load(sample, copy=False)
        assert not shared.flags["OWNDATA"] and shared.strides[0] < 0
        assert np.array_equal(shared, copied)
        assert np.array_equal(talo.histogram(shared), talo.histogram(copied))
        assert talo.stats(shared) == talo.stats(copied)
        for convert in (talo.rgb_to_ycbcr, talo.ycbcr_to_rgb):
            from_shared = convert(shared)
            assert not from_shared.flags["OWNDATA"]  # shared in, shared out
            assert np.array_equal(from_shared, convert(copied))
            assert np.array_equal(convert(shared[1:, ::2]), convert(copied[1:, ::2]))  # a slice is copied
        talo.save(tmp_path / "shared.png", shared)
        talo.save(tmp_path / "copied.png", copied)
        assert (tmp_path / "shared.png").read_bytes() == (tmp_path / "copied.png").read_bytes()
    # Writing into the view changes the picture that is counted and saved.
    shared = talo.load(SAMPLES[0], copy=False)
    shared[0, 0] = [1, 2, 3]
    talo.save(tmp_path / "changed.bmp", shared)
    assert talo.load(tmp_path / "changed.bmp")[0, 0].tolist() == [1, 2, 3]
    assert talo.histogram(shared)[0, 1] == talo.histogram(talo.load(tmp_path / "changed.bmp"))[0, 1]


BMP_HEADER_ONLY = (b"BM" + (70).to_bytes(4, "little") + bytes(4) + (54).to_bytes(4, "little")
                   + (40).to_bytes(4, "little") + (4).to_bytes(4, "little") + (4).to_bytes(4, "little")
                   + (1).to_bytes(2, "little") + (24).to_bytes(2, "little") + bytes(24))


@pytest.mark.parametrize("name,content,code", [
    ("empty", b"", "unknown_format"),
    ("not a picture", b"hello, world\n", "unknown_format"),
    ("BMP header without its pixels", BMP_HEADER_ONLY, "truncated"),
    ("PNG signature alone", b"\x89PNG\r\n\x1a\n", "truncated"),
])
def test_refused_content_raises_with_the_cause(tmp_path, name, content, code):
    path = tmp_path / "bad"  # no extension: the content decides, for the tool too
    path.write_bytes(content)
    with pytest.raises(talo.Error) as from_file:
        talo.load(path)
    with pytest.raises(talo.Error) as from_bytes:
        talo.load(content)
    assert from_file.value.path == str(path)
    assert from_bytes.value.path is None
    assert from_file.value.cause and from_file.value.cause == from_bytes.value.cause
    assert from_file.value.code == from_bytes.value.code == code
    assert isinstance(from_file.value, ValueError)
    # The tool refuses it for the same reason.
    status, _, err = run_tool("convert", str(path), str(tmp_path / "out.bmp"))
    assert status == 1 and from_file.value.cause in err


def test_names_that_are_no_picture_file_raise(tmp_path):
    fifo = tmp_path / "fifo.bmp"
    os.mkfifo(fifo)  # nobody writes it: a read would wait for ever
    cases = {"missing": (tmp_path / "none.bmp", "cannot_open"), "a folder": (tmp_path, "not_regular_file"),
             "a FIFO": (fifo, "not_regular_file"), "a device": ("/dev/zero", "not_regular_file")}
    for name, (path, code) in cases.items():
        with pytest.raises(talo.Error) as raised:
            talo.load(path)
        assert raised.value.cause and raised.value.code == code, name
        assert str(path) in str(raised.value), name


def test_wrong_arrays_and_arguments_raise():
    cases = [
        (TypeError, lambda: talo.histogram(np.zeros((2, 2, 3), dtype=np.float32))),
        (TypeError, lambda: talo.rgb_to_ycbcr(np.zeros((2, 2, 3), dtype=np.uint16))),
        (ValueError, lambda: talo.histogram(np.zeros((2, 2, 4), dtype=np.uint8))),
        (ValueError, lambda: talo.histogram(np.zeros((2, 6), dtype=np.uint8))),
        (ValueError, lambda: talo.save("x.gif", np.zeros((1, 1, 3), dtype=np.uint8))),
        (ValueError, lambda: talo.save("x.bmp", np.zeros((1, 1, 3), dtype=np.uint8), format="tiff")),
        (TypeError, lambda: talo.load(42)),
        (ValueError, lambda: talo.stats(np.full((3, 256), -1))),
        (ValueError, lambda: talo.stats(np.zeros((3, 255), dtype=np.int64))),
        (ValueError, lambda: talo.load(b"\0" * 4, size=(0, 4))),
        (ValueError, lambda: talo.save("x.png", np.zeros((1, 1, 3), dtype=np.uint8), quality=80)),
        (ValueError, lambda: talo.save("x.jpg", np.zeros((1, 1, 3), dtype=np.uint8), quality=101)),
    ]
    for expected, call in cases:
        with pytest.raises(expected):
            call()


def test_a_failed_save_leaves_the_file_as_it_was(tmp_path):
    target = tmp_path / "keep.png"
    target.write_bytes(b"old contents")
    os.chmod(target, 0o640)
    with pytest.raises(talo.Error) as raised:
        talo.save(target, np.zeros((0, 4, 3), dtype=np.uint8))  # PNG holds no empty picture
    assert raised.value.cause
    assert target.read_bytes() == b"old contents"
    with pytest.raises(talo.Error):
        talo.save(tmp_path / "no-such-folder" / "x.bmp", noise(2, 2))
    talo.save(target, noise(2, 2))
    assert stat.S_IMODE(os.stat(target).st_mode) == 0o640
    assert sorted(os.listdir(tmp_path)) == ["keep.png"]



@pytest.mark.parametrize("fmt", ["bmp", "png", "jpeg", "pnm"])
def test_a_hard_linked_file_is_saved_into_and_keeps_its_links(tmp_path, fmt):
    # A new file would part the name from its other link, so the picture is written
    # into the file itself, as talo-image writes it.
    target = tmp_path / ("linked." + fmt)
    talo.save(target, noise(3, 5))
    other = tmp_path / "other-name"
    os.link(target, other)
    picture = noise(4, 2)
    talo.save(target, picture)
    assert os.stat(target).st_nlink == 2
    assert os.path.samefile(target, other)
    assert talo.load(other).shape == (4, 2, 3)
    if fmt != "jpeg":
        assert np.array_equal(talo.load(other), picture)
    assert sorted(os.listdir(tmp_path)) == sorted([target.name, other.name])


@pytest.mark.parametrize("kind", ["str", "bytes", "pathlib"])
@pytest.mark.parametrize("name", [b"plain.bmp", b"caf\xe9.png"])  # the second is not UTF-8
def test_any_file_name_the_os_takes_is_the_file_written_and_read(tmp_path, kind, name):
    raw = os.fsencode(tmp_path) + b"/" + name
    given = {"str": os.fsdecode(raw), "bytes": raw, "pathlib": tmp_path / os.fsdecode(name)}[kind]
    picture = noise(3, 4)
    talo.save(given, picture)
    assert os.listdir(os.fsencode(tmp_path)) == [name]
    if kind != "bytes":  # bytes given to load are a file's contents
        assert np.array_equal(talo.load(given), picture)
    with open(raw, "wb") as refused:
        refused.write(b"not a picture")
    with pytest.raises(talo.Error) as raised:
        talo.load(os.fsdecode(raw))
    assert raised.value.path == os.fsdecode(raw)
    assert raised.value.code == "unknown_format"

# --- counts and statistics ---------------------------------------------------------

def cli_json(path):
    status, out, err = run_tool("histogram", "--json", str(path))
    assert status == 0, err
    return json.loads(out)


STAT_KEYS = ["pixels", "mean", "standard_deviation", "median", "minimum", "maximum", "mode"]


def test_histogram_and_stats_equal_the_tools(tmp_path):
    pictures = [talo.load(s) for s in SAMPLES] + [noise(3, 5), np.full((4, 4, 3), 7, dtype=np.uint8)]
    for i, picture in enumerate(pictures):
        path = tmp_path / f"{i}.bmp"
        talo.save(path, picture)
        counts = talo.histogram(picture)
        assert counts.dtype == np.int64 and counts.shape == (3, 256)
        # numpy's own count, independent of both.
        for c in range(3):
            assert np.array_equal(counts[c], np.bincount(picture[..., c].ravel(), minlength=256))
        tool = cli_json(path)
        stats = talo.stats(picture)
        for c, channel in enumerate(["red", "green", "blue"]):
            assert counts[c].tolist() == tool[channel]["counts"]
            for key in STAT_KEYS:
                assert stats[channel][key] == pytest.approx(tool[channel][key], rel=1e-12), (i, channel, key)
        assert talo.stats(counts) == stats


def test_stats_of_summed_counts_beyond_32_bits():
    counts = np.zeros((3, 256), dtype=np.int64)
    counts[0, 10] = 3 << 32
    counts[0, 20] = 1 << 32
    stats = talo.stats(counts)
    assert stats["red"] == {"pixels": 4 << 32, "mean": 12.5, "standard_deviation": pytest.approx(18.75 ** 0.5, rel=1e-15),
                            "median": 10, "minimum": 10, "maximum": 20, "mode": 10}
    assert stats["green"] == {k: (0 if k == "pixels" else None) for k in STAT_KEYS}


def test_an_empty_picture_has_no_statistics():
    empty = np.zeros((0, 5, 3), dtype=np.uint8)
    assert talo.histogram(empty).sum() == 0
    assert talo.stats(empty)["blue"]["mean"] is None


# --- the exact conversions ---------------------------------------------------------

def forward_rule(rgb):
    """The byte rule in numpy doubles: products and sums in the order written,
    truncated toward zero, clamped."""
    r, g, b = (rgb[..., i].astype(np.float64) for i in range(3))
    y = r * 0.257 + g * 0.504 + b * 0.098 + 16.0
    cr = r * 0.439 - g * 0.368 - b * 0.071 + 128.0
    cb = r * -0.148 - g * 0.291 + b * 0.439 + 128.0
    return np.stack([np.clip(np.trunc(v), 0, 255) for v in (y, cr, cb)], axis=-1).astype(np.uint8)


def inverse_rule(ycc):
    y = ycc[..., 0].astype(np.int32) - 16
    cr = ycc[..., 1].astype(np.int32) - 128
    cb = ycc[..., 2].astype(np.int32) - 128
    y, cr, cb = (v.astype(np.float64) for v in (y, cr, cb))
    r = y * 1.164 + cr * 1.596
    g = y * 1.164 - cr * 0.813 - cb * 0.392
    b = y * 1.164 + cb * 2.017
    return np.stack([np.clip(np.trunc(v), 0, 255) for v in (r, g, b)], axis=-1).astype(np.uint8)


@pytest.mark.parametrize("direction", ["forward", "inverse"])
def test_conversions_of_every_colour_equal_the_rule_and_the_tool(tmp_path, every_colour, direction):
    convert, rule, extra = ((talo.rgb_to_ycbcr, forward_rule, []) if direction == "forward"
                            else (talo.ycbcr_to_rgb, inverse_rule, ["--inverse"]))
    ours = convert(every_colour)
    assert ours.shape == every_colour.shape and ours.flags["C_CONTIGUOUS"]
    for rows in np.array_split(np.arange(4096), 16):  # the rule in slices, to bound numpy's memory
        assert np.array_equal(ours[rows], rule(every_colour[rows])), rows[0]
    source = tmp_path / "all.bmp"
    talo.save(source, every_colour)
    status, _, err = run_tool("ycbcr", str(source), str(tmp_path / "tool.bmp"), *extra)
    assert status == 0, err
    assert np.array_equal(ours, talo.load(tmp_path / "tool.bmp"))


def test_calls_from_several_threads_at_once_give_each_its_own_result(tmp_path):
    pictures = [noise(300, 200 + i, seed=i) for i in range(8)]
    expected = [talo.histogram(p) for p in pictures]
    files = []
    for i, picture in enumerate(pictures):
        talo.save(tmp_path / f"{i}.png", picture)
        files.append((tmp_path / f"{i}.png").read_bytes())
    results = [None] * len(pictures)

    def work(i):
        for _ in range(5):
            results[i] = talo.histogram(talo.load(files[i]))

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(pictures))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for i, result in enumerate(results):
        assert np.array_equal(result, expected[i])

