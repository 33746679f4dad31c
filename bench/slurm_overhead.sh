#!/bin/bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# The scheduler's overhead: FRAMES frames of 1024 x 1024 through a job array of 4 tasks
# and its dependent merge (the shipped recipe) on a Slurm started here, against one
# quorvix-batch run with --jobs = the cores, directly. The two alternate over ROUNDS
# rounds (in a new random order each round); the medians of the wall times, the
# processor time of the direct run and the overhead (array - direct) / array are
# printed, and the outputs of the two are compared byte for byte. BENCH_SLURM_CONF adds
# lines to the generated slurm.conf (scheduler parameters); BENCH_FRAMES_DIR takes the
# frames from a folder of BMP files.
# Needs root (munged, slurmctld and slurmd run as root), slurm-wlm, munge, python3
# with numpy and Pillow.
#   bench/slurm_overhead.sh [BIN_DIR] [FRAMES] [ROUNDS]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
frames=${2:-400}
rounds=${3:-3}
recipe=$root/assets/slurm/quorvix-array.sbatch

if [ "$(id -u)" -ne 0 ]; then
  echo "bench/slurm_overhead.sh starts slurmctld, slurmd and munged and must run as root" >&2
  exit 1
fi
PATH=$PATH:/usr/sbin

work=$(mktemp -d /tmp/quorvix-slurm-bench-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "FAIL: $*" >&2; exit 1; }

# Extra slurm.conf lines, e.g. BENCH_SLURM_CONF="SchedulerParameters=batch_sched_delay=0"
# (Slurm's defaults otherwise).
slurm_extra_conf=${BENCH_SLURM_CONF:-}
source "$root/app/batch/tests/slurm-daemons.sh"
start_slurm_daemons
[ -n "$slurm_extra_conf" ] && echo "slurm.conf with: $slurm_extra_conf"

# BENCH_FRAMES_DIR: take the first FRAMES BMP files of that folder instead of new frames.
if [ -n "${BENCH_FRAMES_DIR:-}" ]; then
  ls "$BENCH_FRAMES_DIR"/*.bmp | head -n "$frames" > "$work/list.txt"
else
  echo "Writing $frames frames of 1024 x 1024 ..."
  /usr/bin/python3 - "$root/bench" "$work/in" "$frames" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
import process_bench
process_bench.write_frames(sys.argv[2], int(sys.argv[3]), 1024, 1024, 1)
PY
  ls "$work"/in/*.bmp > "$work/list.txt"
fi
[ "$(wc -l < "$work/list.txt")" -eq "$frames" ] || fail "$frames frames were not found"
export TMP=$work/tmp AppData=$work/appdata QUORVIX_BATCH=$bin/quorvix-batch
cores=$(nproc)

# Waits until none of the given jobs is pending or running (polled every 20 ms).
wait_jobs() {
  for _ in $(seq 30000); do
    [ -z "$(squeue -h -j "$1" -o %i 2>/dev/null)" ] && return 0
    sleep 0.02
  done
  fail "jobs $1 did not end"
}

now() { date +%s.%N; }
direct_walls=() direct_cpus=() array_walls=()
run_direct() {
  rm -rf "$work/direct"
  local report=$work/direct-time.txt start end
  start=$(now)
  /usr/bin/time -f "%U %S" -o "$report" "$bin/quorvix-batch" --quiet --jobs "$cores" \
    --files-from "$work/list.txt" --out "$work/direct"
  end=$(now)
  direct_walls+=("$(echo "$end - $start" | bc -l)")
  direct_cpus+=("$(awk '{print $1 + $2}' "$report")")
}
run_array() {
  rm -rf "$work/array"
  local start end submitted array merge
  cd "$work/jobs"
  start=$(now)
  submitted=$("$recipe" "$work/list.txt" "$work/array" 4) || fail "submitting failed"
  read -r _ array _ merge <<< "$submitted"
  wait_jobs "$array,$merge"
  end=$(now)
  [ -f "$work/array/quorvix-summary.csv" ] || fail "the merge job wrote no summary"
  array_walls+=("$(echo "$end - $start" | bc -l)")
}

echo "$rounds rounds of: quorvix-batch --jobs $cores directly, and a 4-task array with its merge ..."
for round in $(seq "$rounds"); do
  if [ $((RANDOM % 2)) -eq 0 ]; then run_direct; run_array; else run_array; run_direct; fi
  echo "  round $round: direct ${direct_walls[-1]} s (cpu ${direct_cpus[-1]} s), array ${array_walls[-1]} s"
done
for name in $(ls "$work/direct"); do
  cmp -s "$work/direct/$name" "$work/array/$name" || fail "$name differs between the array and the direct run"
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
direct=$(median "${direct_walls[@]}")
cpu=$(median "${direct_cpus[@]}")
array=$(median "${array_walls[@]}")
echo
echo "Medians over $rounds rounds, $frames frames of 1024 x 1024, $cores cores:"
awk -v d="$direct" -v c="$cpu" -v a="$array" -v f="$frames" 'BEGIN {
  printf "  direct, --jobs = cores : %7.2f s wall  %7.2f s cpu  %6.1f frames/s\n", d, c, f / d
  printf "  4-task array + merge   : %7.2f s wall                  %6.1f frames/s\n", a, f / a
  printf "  scheduler overhead     : %6.1f %% of the array run'"'"'s wall time\n", 100 * (a - d) / a
}'
echo "outputs of the array and the direct run: identical"
