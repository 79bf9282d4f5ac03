"""examples/dask_histogram.py on a two-worker local cluster: its sums are the tool's."""

import os
import shutil
import subprocess
import sys

import numpy as np

import talo
from conftest import SAMPLES, SOURCE_DIR, run_tool

RECIPE = os.path.join(SOURCE_DIR, "examples", "dask_histogram.py")


def run_recipe(*args):
    done = subprocess.run([sys.executable, RECIPE, "--workers", "2", *args], capture_output=True, timeout=300)
    return done.returncode, done.stdout, done.stderr.decode()


def make_folder(folder):
    folder.mkdir()
    for sample in SAMPLES:
        shutil.copy(sample, folder)
    rng = np.random.default_rng(5)
    for i in range(3):
        talo.save(folder / f"noise{i}.png", rng.integers(0, 256, (40 + i, 30, 3), dtype=np.uint8))
    (folder / "notes.txt").write_text("not a picture, and not named like one\n")
    (folder / "inner").mkdir()
    shutil.copy(SAMPLES[0], folder / "inner")
    return sorted(str(folder / n) for n in os.listdir(folder) if n.endswith((".bmp", ".png")))


def test_the_recipe_prints_the_tools_sum_of_a_folder(tmp_path):
    pictures = make_folder(tmp_path / "pictures")
    status, out, err = run_recipe(str(tmp_path / "pictures"))
    assert status == 0, err
    tool_status, tool_out, tool_err = run_tool("histogram", "--sum", "--csv", *pictures)
    assert tool_status == 0, tool_err
    assert out == tool_out
    assert out.startswith(b"value,red,green,blue\n")


def test_a_file_that_cannot_be_read_is_named_and_left_out(tmp_path):
    pictures = make_folder(tmp_path / "pictures")
    broken = tmp_path / "pictures" / "broken.bmp"
    broken.write_bytes(b"BM not really")
    listing = tmp_path / "list"
    listing.write_bytes(b"\0".join(os.fsencode(p) for p in [str(broken)] + pictures))
    status, out, err = run_recipe("--files-from", str(listing))
    assert status == 1
    assert f"'{broken}'" in err and len(err.splitlines()) == 1
    _, tool_out, _ = run_tool("histogram", "--sum", "--csv", *pictures)
    assert out == tool_out
