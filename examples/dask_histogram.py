#!/usr/bin/python3
"""The summed colour histogram of many pictures, counted on a Dask cluster.

Each worker reads and counts its share of the files with the talo module; the
counts are added up into one set of 256 counts per channel and printed as
comma-separated text, exactly as `talo-image histogram --sum --csv` prints them
for the same files:

    dask_histogram.py photos/                     # a local cluster on this machine
    dask_histogram.py --workers 2 a.bmp b.png
    dask_histogram.py --scheduler tcp://head:8786 --files-from list.txt

A folder stands for the BMP and PNG files in it (not its subfolders), in name
order. A file that cannot be read is named on standard error and left out of the
sum; the exit status is then 1 (2 for wrong usage). The workers need the talo
module (the talo package, or PYTHONPATH pointing at a build's python folder).
"""

import argparse
import os
import sys

import numpy as np

import talo

PICTURE_ENDINGS = (".bmp", ".png")


def expand(names):
    """The files that names stand for: folders by their pictures, files as given."""
    paths = []
    for name in names:
        if os.path.isdir(name):
            entries = sorted(os.listdir(name))
            paths += [os.path.join(name, e) for e in entries
                      if e.lower().endswith(PICTURE_ENDINGS) and os.path.isfile(os.path.join(name, e))]
        else:
            paths.append(name)
    return paths


def read_list(source):
    """Names from a file (or "-" for standard input), NUL- or newline-separated."""
    data = sys.stdin.buffer.read() if source == "-" else open(source, "rb").read()
    separator = b"\0" if b"\0" in data else b"\n"
    return [os.fsdecode(n) for n in data.split(separator) if n]


def count_partition(paths):
    """The summed counts of some files, and the failures met: (counts, [(path, cause)])."""
    total = np.zeros((3, 256), dtype=np.int64)
    failures = []
    for path in paths:
        try:
            total += talo.histogram(talo.load(path))
        except talo.Error as error:
            failures.append((path, error.cause))
    return total, failures


def combine(parts):
    total = np.zeros((3, 256), dtype=np.int64)
    failures = []
    for counts, failed in parts:
        total += counts
        failures += failed
    return total, failures


def summed_histogram(paths, client, partitions):
    import dask.bag as db

    bag = db.from_sequence(paths, npartitions=max(1, min(len(paths), partitions)))
    return bag.reduction(count_partition, combine).compute(scheduler=client.get)


def csv_text(counts):
    lines = ["value,red,green,blue"]
    lines += [f"{v},{counts[0, v]},{counts[1, v]},{counts[2, v]}" for v in range(256)]
    return "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("names", nargs="*", metavar="PATH", help="picture files and folders of them")
    parser.add_argument("--files-from", metavar="FILE", help="names from FILE ('-': standard input)")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="a running cluster's scheduler")
    parser.add_argument("--workers", type=int, default=None, help="workers of the local cluster")
    args = parser.parse_args(argv)
    if args.workers is not None and args.workers < 1:
        parser.error("--workers needs a count of at least 1")
    names = list(args.names)
    if args.files_from:
        names += read_list(args.files_from)
    paths = expand(names)
    if not paths:
        parser.error("no pictures given")

    from distributed import Client, LocalCluster

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        # One thread a worker, and the cores shared out among the workers, so that a
        # large picture's rows do not ask every core of the machine once per worker.
        cores = len(os.sched_getaffinity(0))
        workers = args.workers or cores
        cluster = LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                               dashboard_address=None, env={"TALO_THREADS": str(max(1, cores // workers))})
        client = Client(cluster)
    try:
        workers = max(1, len(client.scheduler_info()["workers"]))
        counts, failures = summed_histogram(paths, client, 4 * workers)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    for path, cause in failures:
        print(f"dask_histogram: cannot read '{path}': {cause}", file=sys.stderr)
    sys.stdout.write(csv_text(counts))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
