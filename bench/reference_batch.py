#!/usr/bin/env python3
# SPDX-License-Identifier: LicenseRef-QuorvixLite
"""The reference for quorvix-batch's speed: numpy + Pillow writing the same three CSV
files per frame (column means, row means, the 256-bin histogram of the whole frame),
as a short script would, on every core: the frames are shared among --processes worker
processes (multiprocessing; default: the usable cores)."""
import argparse
import multiprocessing
import os

import numpy as np
from PIL import Image


def write_csv(path, values, integer):
    text = "".join(f"{i},{int(v) if integer else float(v):.10g}\r\n" for i, v in enumerate(values, 1))
    with open(path, "w", newline="") as f:
        f.write(text)


def analyse(path, out):
    rgb = np.asarray(Image.open(path).convert("RGB"), dtype=np.uint16)
    # The grey level bmp2zvq makes: the mean of the three bytes, rounded; bottom row first.
    grey = ((rgb.sum(axis=2) + 1) // 3)[::-1]
    base = os.path.join(out, os.path.splitext(os.path.basename(path))[0])
    write_csv(base + "-XAxisProjection.csv", grey.mean(axis=0), False)
    write_csv(base + "-YAxisProjection.csv", grey.mean(axis=1), False)
    lo, hi = int(grey.min()), int(grey.max())
    span = hi - lo if hi > lo else 255
    bins = np.rint((grey - lo) * (255.0 / span)).astype(np.intp)
    write_csv(base + "-Histogram.csv", np.bincount(bins.ravel(), minlength=256)[:256], True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--processes", type=int, default=len(os.sched_getaffinity(0)))
    parser.add_argument("images", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    if args.processes <= 1:
        for path in args.images:
            analyse(path, args.out)
        return
    with multiprocessing.Pool(args.processes) as pool:
        pool.starmap(analyse, [(path, args.out) for path in args.images], chunksize=1)


if __name__ == "__main__":
    main()
