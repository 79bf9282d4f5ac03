"""What the module's tests share: the built talo-image, the sample pictures, and
pictures of every colour. ctest passes TALO_IMAGE and TALO_SOURCE_DIR and puts the
built module on PYTHONPATH."""

import os
import subprocess

import numpy as np
import pytest

SOURCE_DIR = os.environ.get("TALO_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
SAMPLES = sorted(os.path.join(SOURCE_DIR, "samples", n)
                 for n in os.listdir(os.path.join(SOURCE_DIR, "samples")) if n.endswith(".bmp"))


def run_tool(*args, cwd=None):
    """Runs talo-image; its exit status, standard output (bytes) and standard error."""
    tool = os.environ["TALO_IMAGE"]
    done = subprocess.run([tool, *args], cwd=cwd, capture_output=True, timeout=120)
    return done.returncode, done.stdout, done.stderr.decode()


@pytest.fixture(scope="session")
def every_colour():
    """All 2^24 colours in one 4096 x 4096 picture, red fastest, then green, then blue."""
    values = np.arange(1 << 24, dtype=np.uint32)
    picture = np.empty((1 << 24, 3), dtype=np.uint8)
    picture[:, 0] = values & 0xFF
    picture[:, 1] = (values >> 8) & 0xFF
    picture[:, 2] = values >> 16
    return picture.reshape(4096, 4096, 3)
