#!/usr/bin/env bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# Installs what is missing, builds the benchmarks in Release and runs them.
# Each benchmark runs several times; the table at the end gives the fastest run of
# each as a multiple of the fastest memcpy of the same pixel bytes in the same run
# (wall-clock and processor time). Extra arguments go to the benchmark program,
# for example --benchmark_filter=Histogram or --benchmark_repetitions=10.
# Whole processes (quorvix-batch in frames per second, the converters against `cat`, with
# a numpy + Pillow script as the reference) are timed by scripts/bench-process.sh.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="${QUORVIX_BUILD_DIR:-$root/build}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUORVIX_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)" --target quorvix_bench

results=$(mktemp)
trap 'rm -f "$results"' EXIT
# Repetitions are interleaved in random order so that a busy spell of the machine does
# not fall on one pass only.
"$build/bin/quorvix_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true --benchmark_out="$results" --benchmark_out_format=csv "$@"

echo
echo "Fastest run of each pass as a multiple of the memcpy baseline:"
awk -F, '
  function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
  }
  /^name,/ { started = 1; next }
  !started { next }
  {
    name = $1; gsub(/"/, "", name)
    if (name ~ /_(mean|median|stddev|cv|min|max)$/ || $9 == "true") next
    real = ms($3, $5); cpu = ms($4, $5)
    if (!(name in bestReal)) { order[++count] = name; bestReal[name] = real; bestCpu[name] = cpu }
    if (real < bestReal[name]) bestReal[name] = real
    if (cpu < bestCpu[name]) bestCpu[name] = cpu
  }
  END {
    base = ""
    for (i = 1; i <= count; ++i) if (order[i] ~ /^Memcpy/) base = order[i]
    if (base == "") { print "no memcpy baseline in this run" > "/dev/stderr"; exit 1 }
    # A sort key first: the header, the baseline, then the passes by name.
    printf "0 %-48s %10s %10s %8s %8s\n", "pass", "real ms", "cpu ms", "x real", "x cpu"
    for (i = 1; i <= count; ++i) {
      n = order[i]
      printf "%d %-48s %10.1f %10.1f %8.2f %8.2f\n", (n == base ? 1 : 2), n, bestReal[n], bestCpu[n],
             bestReal[n] / bestReal[base], bestCpu[n] / bestCpu[base]
    }
  }' "$results" | sort -k1,1n -k2,2 | cut -d' ' -f2-

# The input converters' whole-process time on a 6144 x 4096 16-bit FITS, TIFF and PGM
# file, beside cat of the same file (medians of interleaved runs, wall and processor time).
echo
cmake --build "$build" -j"$(nproc)" --target input_converter_timing
"$build/bin/input_converter_timing" 9
