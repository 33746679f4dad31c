#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Whole-process timing: quorvix-batch (frames per second, --jobs 1 and the default) against
# a numpy + Pillow script doing the same three CSV files per frame, the converters against
# `cat`, process start against /bin/true, with processor time and peak memory. Builds the
# programs in Release first. Extra arguments go to bench/process_bench.py, for example
# --rounds 9 or --big 4.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"

# numpy and Pillow make the frames and run the reference script, /usr/bin/time reports
# peak memory; only this script needs them.
"$root/scripts/install-deps.sh" python3-numpy python3-pil time
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target quorvix-batch bmp2zvq zvq2bmp zvq2fit zvq2pgm

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvix-process-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "$(nproc) processor cores; quorvix-batch's default is that many jobs."
# The system Python: the one the Debian packages installed numpy and Pillow for.
/usr/bin/python3 "$root/bench/process_bench.py" --bin "$build/bin" --work "$work" --jobs "$(nproc)" "$@"
