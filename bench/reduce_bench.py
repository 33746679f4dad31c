#!/usr/bin/env python3
# SPDX-License-Identifier: LicenseRef-QuorvixLite
"""quorvix-reduce against numpy + astropy doing the same: a median and a kappa-sigma
master of 20 frames of 2048 x 2048 16-bit FITS, the calibration of the 20 frames (the
reference on every core with multiprocessing), and the peak memory of a 50-frame median.
Rounds are interleaved; the medians of wall and processor time are reported."""
import argparse
import multiprocessing
import os
import statistics
import subprocess
import sys
import time

import numpy as np
from astropy.io import fits

SIZE = 2048


def make_frames(folder, count, seed):
    rng = np.random.default_rng(seed)
    paths = []
    for i in range(count):
        data = (1000 + rng.normal(0, 20, (SIZE, SIZE))).clip(0, 65535).astype(np.uint16)
        hdu = fits.PrimaryHDU(data)
        hdu.header["EXPTIME"] = 10.0
        path = os.path.join(folder, f"frame{i:02d}.fits")
        hdu.writeto(path, overwrite=True)
        paths.append(path)
    return paths


def timed(command):
    """Wall, processor seconds and peak resident kilobytes of one child process."""
    start = time.perf_counter()
    child = subprocess.Popen(command, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit(f"failed: {' '.join(command)}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def numpy_median(paths, out):
    frames = np.stack([fits.getdata(p).astype(np.float32) for p in paths])
    fits.PrimaryHDU(np.median(frames, axis=0).astype(np.float32)).writeto(out, overwrite=True)


def calibrate_one(args):
    path, bias, out = args
    data = fits.getdata(path).astype(np.float32) - fits.getdata(bias)
    fits.PrimaryHDU(data).writeto(out, overwrite=True)


def numpy_calibrate(paths, bias, folder):
    with multiprocessing.Pool(os.cpu_count()) as pool:
        pool.map(calibrate_one, [(p, bias, os.path.join(folder, os.path.basename(p) + "-np.fits")) for p in paths])


def python_step(step, *args):
    return [sys.executable, __file__, "--step", step, *args]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin")
    parser.add_argument("--work")
    parser.add_argument("--rounds", type=int, default=3)
    # Another build's programs (a folder holding quorvix-reduce and fit2zvq), timed in the
    # same rounds, to compare a change with what it replaces.
    parser.add_argument("--baseline")
    parser.add_argument("--step")
    parser.add_argument("rest", nargs="*")
    a = parser.parse_args()
    if a.step == "median":
        numpy_median(a.rest[1:], a.rest[0])
        return
    if a.step == "calibrate":
        numpy_calibrate(a.rest[2:], a.rest[0], a.rest[1])
        return

    reduce = os.path.join(a.bin, "quorvix-reduce")
    frames = make_frames(a.work, 20, 1)
    extra = os.path.join(a.work, "extra")
    os.makedirs(extra, exist_ok=True)
    many = frames + make_frames(extra, 30, 2)
    bias = os.path.join(a.work, "bias.fits")
    out = os.path.join(a.work, "out")
    os.makedirs(out, exist_ok=True)
    cases = {
        "quorvix median": [reduce, "master", "bias", "--method", "median", "-o", os.path.join(out, "m.fits"), *frames],
        "quorvix sigma-clip": [reduce, "master", "bias", "--method", "sigma-clip", "-o", os.path.join(out, "k.fits"), *frames],
        "numpy median": python_step("median", os.path.join(out, "n.fits"), *frames),
        "quorvix calibrate": [reduce, "calibrate", "--bias", bias, "--out", out, *frames],
        "numpy calibrate": python_step("calibrate", bias, out, *frames),
    }
    if a.baseline:
        old = os.path.join(a.baseline, "quorvix-reduce")
        cases["baseline median"] = [old, "master", "bias", "--method", "median", "-o", os.path.join(out, "bm.fits"), *frames]
        cases["baseline sigma-clip"] = [old, "master", "bias", "--method", "sigma-clip", "-o", os.path.join(out, "bk.fits"), *frames]
        cases["baseline calibrate"] = [old, "calibrate", "--bias", bias, "--out", out, *frames]
    subprocess.run([reduce, "master", "bias", "-o", bias, *frames[:5]], check=True, stdout=subprocess.DEVNULL)
    results = {name: [] for name in cases}
    for _ in range(a.rounds):
        for name, command in cases.items():
            for f in os.listdir(out):
                os.remove(os.path.join(out, f))
            results[name].append(timed(command))
    med, cpu = {}, {}
    for name, runs in results.items():
        med[name] = statistics.median(r[0] for r in runs)
        cpu[name] = statistics.median(r[1] for r in runs)
        print(f"{name:22s} wall {med[name]:7.2f} s  processor {cpu[name]:7.2f} s")

    def ratio(slow, fast, goal):
        print(f"{slow} / {fast}: wall {med[slow] / med[fast]:.2f}, processor {cpu[slow] / cpu[fast]:.2f} ({goal})")

    ratio("numpy median", "quorvix median", "goal >= 3")
    ratio("quorvix sigma-clip", "quorvix median", "goal <= 2")
    ratio("numpy calibrate", "quorvix calibrate", "goal >= 3")
    if a.baseline:
        ratio("baseline median", "quorvix median", "speed-up")
        ratio("baseline sigma-clip", "quorvix sigma-clip", "speed-up")
        ratio("baseline calibrate", "quorvix calibrate", "speed-up")
        ratio("numpy median", "baseline median", "baseline, goal >= 3")
        ratio("baseline sigma-clip", "baseline median", "baseline, goal <= 2")
        ratio("numpy calibrate", "baseline calibrate", "baseline, goal >= 3")
    for f in os.listdir(out):
        os.remove(os.path.join(out, f))
    # /usr/bin/time reports the peak of a process started afresh: a child forked from this
    # Python process would carry the parent's resident size into its own peak.
    report = os.path.join(a.work, "time.txt")
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, reduce, "master", "bias", "--method", "median",
                    "-o", os.path.join(out, "50.fits"), *many], check=True, stdout=subprocess.DEVNULL)
    with open(report) as f:
        peak = int(f.read().split()[-1])
    frame_kb = SIZE * SIZE * 4 / 1024
    print(f"50-frame median peak memory {peak / 1024:.0f} MiB = {peak / frame_kb:.2f} float frames (goal <= 4)")


if __name__ == "__main__":
    main()
