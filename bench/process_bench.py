#!/usr/bin/env python3
# SPDX-License-Identifier: LicenseRef-QuorvixLite
"""Whole-process timing of quorvix-batch and the converters, with their baselines.

Every command is a separate process, timed from start to exit; its processor time and
peak resident memory come from wait4 (the process and the children it waited for).
The commands of one comparison run in rounds, in a new random order in each round, so
that a busy spell of the shared machine does not fall on one of them only; the tables
give medians over the rounds. Baselines measured in the same run: `cat` of the same
file, /bin/true for process start, and a numpy + Pillow script writing the same three
CSV files per frame (reference_batch.py, on every core with multiprocessing). With
--before-bin, quorvix-batch of an earlier build runs in the same rounds, for a before
and after within one run.
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PIXEL_BLOCK_BIG = 6144 * 4096 * 4  # bytes of the int32 pixel block of a 6144 x 4096 image


def run(argv, env=None, stdout=subprocess.DEVNULL):
    """Runs one process; returns (wall s, cpu s, peak RSS bytes, exit code).

    The process is started by /usr/bin/time, a small C program, whose report gives its
    peak resident memory: a child forked by this Python process would count Python's
    own memory before it started the program. Wall and processor time (the time
    program's, which includes the command's, and a millisecond of its own) come from
    wait4 here."""
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.perf_counter()
        proc = subprocess.Popen(["/usr/bin/time", "-f", "%M %x", "-o", report.name] + argv, env=env,
                                stdout=stdout, stderr=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - start
        fields = report.read().split()
    if os.waitstatus_to_exitcode(status) not in (0, int(fields[-1]) if fields else -1):
        sys.exit(f"{argv[0]} could not be timed")
    return wall, usage.ru_utime + usage.ru_stime, int(fields[-2]) * 1024, int(fields[-1])


def measure(commands, rounds):
    """commands: name -> callable returning run()'s tuple. Interleaved rounds; medians."""
    samples = {name: [] for name in commands}
    for _ in range(rounds):
        order = list(commands)
        random.shuffle(order)
        for name in order:
            result = commands[name]()
            if result[3] != 0:
                sys.exit(f"{name} failed with exit code {result[3]}")
            samples[name].append(result)
    medians = {}
    for name, runs in samples.items():
        medians[name] = (statistics.median(r[0] for r in runs), statistics.median(r[1] for r in runs),
                         max(r[2] for r in runs))
    return medians


def failing(command):
    """A command expected to end with an error code (a converter's table row)."""
    def go():
        wall, cpu, rss, code = command()
        return wall, cpu, rss, 0 if 0 < code <= 50 else code or 255
    return go


def write_frames(folder, count, width, height, seed):
    """Spectrum-like 24-bit BMP frames: a bright band along the slit, a slope, noise."""
    import numpy as np
    from PIL import Image

    os.makedirs(folder, exist_ok=True)
    rng = np.random.default_rng(seed)
    y = np.arange(height, dtype=np.float32)[:, None]
    x = np.arange(width, dtype=np.float32)[None, :]
    base = 150.0 / (1.0 + ((y - height / 2) / (height / 14)) ** 2) * (0.5 + 0.5 * (x % 512) / 512) + 20 + 30 * x / width
    paths = []
    for i in range(count):
        grey = np.clip(base + rng.integers(0, 48, size=(height, width), dtype=np.uint8), 0, 255).astype(np.uint8)
        path = os.path.join(folder, f"frame{i:03d}.bmp")
        Image.fromarray(np.repeat(grey[:, :, None], 3, axis=2), "RGB").save(path)
        paths.append(path)
    return paths


def converter_env(**names):
    env = dict(os.environ)
    env.update(names)
    return env


def table(title, rows, baseline):
    print(f"\n{title}")
    print(f"  {'command':<34} {'wall ms':>9} {'cpu ms':>9} {'x wall':>7} {'x cpu':>7} {'peak RSS MB':>12}")
    for name, (wall, cpu, rss) in rows.items():
        base_wall, base_cpu, _ = rows[baseline]
        print(f"  {name:<34} {wall * 1e3:9.1f} {cpu * 1e3:9.1f} {wall / base_wall:7.2f} {cpu / base_cpu:7.2f}"
              f" {rss / 1e6:12.1f}")


def batch_tables(args, here, work, small, big):
    """quorvix-batch against the numpy + Pillow reference on every core, frames per second."""
    reference = os.path.join(here, "reference_batch.py")
    for label, frames, block in (("1024 x 1024", small, 1024 * 1024 * 4), ("6144 x 4096", big, PIXEL_BLOCK_BIG)):
        if not frames:
            continue  # --small 0 or --big 0: that size is not timed
        out = os.path.join(work, "out")
        batch = lambda jobs, folder=args.bin: lambda: run(
            [os.path.join(folder, "quorvix-batch"), "--quiet", "--out", out] + jobs + frames)
        commands = {
            "quorvix-batch --jobs 1": batch(["--jobs", "1"]),
            f"quorvix-batch (default jobs{', ' + args.jobs if args.jobs else ''})": batch([]),
        }
        if args.before_bin:
            commands["quorvix-batch before, default jobs"] = batch([], args.before_bin)
        commands["numpy + Pillow script, every core"] = lambda: run([sys.executable, reference, "--out", out] + frames)
        # The large frames take long: half the rounds (at least one).
        rounds = args.rounds if label.startswith("1024") else max(1, args.rounds // 2)
        print(f"\nquorvix-batch on {len(frames)} frames of {label}, {rounds} interleaved rounds ...", flush=True)
        results = measure(commands, rounds)
        ref_wall, ref_cpu, _ = results["numpy + Pillow script, every core"]
        print(f"  {'command':<40} {'frames/s':>9} {'wall s':>8} {'cpu s':>8} {'x script':>9} {'x cpu':>7}"
              f" {'peak RSS MB':>12} {'x pixel block':>14}")
        for name, (wall, cpu, rss) in results.items():
            print(f"  {name:<40} {len(frames) / wall:9.1f} {wall:8.2f} {cpu:8.2f} {ref_wall / wall:9.2f}"
                  f" {ref_cpu / cpu:7.2f} {rss / 1e6:12.1f} {rss / block:14.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bin", required=True, help="folder of quorvix-batch and the converters")
    parser.add_argument("--work", required=True, help="scratch folder (frames, outputs); emptied")
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--small", type=int, default=100, help="1024 x 1024 frames")
    parser.add_argument("--big", type=int, default=10, help="6144 x 4096 frames")
    parser.add_argument("--jobs", default="", help="the default job count shown (informative)")
    parser.add_argument("--before-bin", help="folder of an earlier build's quorvix-batch, timed alongside")
    parser.add_argument("--batch-only", action="store_true", help="skip the converter and process-start tables")
    args = parser.parse_args()

    here = os.path.dirname(os.path.abspath(__file__))
    binary = lambda name: os.path.join(args.bin, name)
    work = args.work
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    print(f"Generating {args.small} frames of 1024 x 1024 and {args.big} of 6144 x 4096 in {work} ...", flush=True)
    small = write_frames(os.path.join(work, "small"), args.small, 1024, 1024, 1)
    big = write_frames(os.path.join(work, "big"), args.big, 6144, 4096, 2)

    if args.batch_only:
        batch_tables(args, here, work, small, big)
        shutil.rmtree(work, ignore_errors=True)
        return

    # Converters against cat, on the first big frame.
    bmp, zvq = big[0], os.path.join(work, "big.zvq")
    err = os.path.join(work, "conv_error.txt")
    subprocess.run([binary("bmp2zvq")], env=converter_env(WNX_INFN=bmp, WNX_ZVQOUTFN=zvq, WNX_ERROUTFN=err),
                   check=True)
    copy = os.path.join(work, "copy.out")

    # Every command writes a file that does not exist yet, as the program's converters
    # do (their temporary ZVQ files are new each time): freeing a previous 100 MB file,
    # and the file system's flush when a file replaces another, would otherwise fall on
    # some commands and not on others (cat's output is truncated before cat starts).
    def fresh(path):
        if os.path.exists(path):
            os.remove(path)
        return path

    def cat(path):
        def go():
            with open(fresh(copy), "wb") as out:
                return run(["cat", path], stdout=out)
        return go

    def from_zvq(name, extension):
        out = os.path.join(work, "out" + extension)
        return lambda: run([binary(name)], env=converter_env(WNX_ZVQINFN=zvq, WNX_OUTFN=fresh(out), WNX_ERROUTFN=err))

    missing = os.path.join(work, "missing.zvq")
    commands = {
        "cat BMP (75 MB)": cat(bmp),
        "bmp2zvq": lambda: run([binary("bmp2zvq")], env=converter_env(
            WNX_INFN=bmp, WNX_ZVQOUTFN=fresh(os.path.join(work, "again.zvq")), WNX_ERROUTFN=err)),
        "cat ZVQ (100 MB)": cat(zvq),
        "zvq2fit": from_zvq("zvq2fit", ".fit"),
        "zvq2pgm": from_zvq("zvq2pgm", ".pgm"),
        "zvq2bmp": from_zvq("zvq2bmp", ".bmp"),
    }
    print(f"Converters on one 6144 x 4096 frame, {args.rounds} interleaved rounds ...", flush=True)
    results = measure(commands, args.rounds)
    table("Converters, 6144 x 4096 (bmp2zvq against cat of the BMP):",
          {k: results[k] for k in ("cat BMP (75 MB)", "bmp2zvq")}, "cat BMP (75 MB)")
    table("Converters, 6144 x 4096 (the others against cat of the ZVQ):",
          {k: results[k] for k in ("cat ZVQ (100 MB)", "zvq2fit", "zvq2pgm", "zvq2bmp")}, "cat ZVQ (100 MB)")

    # Process start: /bin/true against a converter that stops at once (missing input).
    start_commands = {"/bin/true": lambda: run(["/bin/true"])}
    for name in ("bmp2zvq", "zvq2fit", "zvq2pgm"):
        variable, output = ("WNX_INFN", "WNX_ZVQOUTFN") if name == "bmp2zvq" else ("WNX_ZVQINFN", "WNX_OUTFN")
        env = converter_env(**{variable: missing, output: os.path.join(work, "none"), "WNX_ERROUTFN": err})
        start_commands[name + " start"] = failing(lambda n=name, e=env: run([binary(n)], env=e))
    results = measure(start_commands, args.rounds * 10)
    table("Process start (a converter whose input is missing) against /bin/true:", results, "/bin/true")

    batch_tables(args, here, work, small, big)
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
