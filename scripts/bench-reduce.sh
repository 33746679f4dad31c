#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# quorvix-reduce against numpy + astropy: median and kappa-sigma masters and calibration
# of 20 frames of 2048 x 2048 16-bit FITS, and the peak memory of a 50-frame median.
# Builds the programs in Release first. Extra arguments go to bench/reduce_bench.py
# (for example --rounds 5).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"

# numpy and astropy make the frames and run the reference, /usr/bin/time is at hand for
# peak memory; only this script needs them.
"$root/scripts/install-deps.sh" python3-numpy python3-astropy time
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j"$(nproc)" --target quorvix-reduce fit2zvq

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvix-reduce-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "$(nproc) processor cores; quorvix-reduce and the reference use all of them."
/usr/bin/python3 "$root/bench/reduce_bench.py" --bin "$build/bin" --work "$work" "$@"
