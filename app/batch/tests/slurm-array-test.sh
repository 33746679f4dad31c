#!/bin/bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# quorvix-batch on a real Slurm: starts munged, slurmctld and slurmd (one node with this
# machine's CPUs) in a private folder, runs the shipped job-array recipe over 40 images
# with its dependent merge, and compares every file with one run of --jobs 1. Then
# cancels one task while it runs, submits it again and merges, and compares again.
# Needs root (the daemons run as root); exit 77 (skipped) otherwise.
#   slurm-array-test.sh BIN_DIR SBATCH_SCRIPT
set -euo pipefail

bin=$1
recipe=$2

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the Slurm test starts slurmctld, slurmd and munged and must run as root"
  exit 77
fi
for tool in munged slurmctld slurmd sbatch squeue scancel sinfo python3; do
  if ! command -v "$tool" >/dev/null && [ ! -x "/usr/sbin/$tool" ]; then
    echo "FAIL: $tool not found (scripts/install-deps.sh installs slurm-wlm and munge)"
    exit 1
  fi
done
PATH=$PATH:/usr/sbin

work=$(mktemp -d /tmp/quorvix-slurm-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
  local status=$?
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
  done
  if [ $status -ne 0 ]; then
    for log in "$work"/*.log "$work"/jobs/*.out; do
      [ -f "$log" ] && { echo "---- $log"; tail -n 30 "$log"; }
    done
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() { echo "FAIL: $*"; exit 1; }

# The daemons, with the start-up the scheduler-overhead benchmark shares.
source "$(dirname "${BASH_SOURCE[0]}")/slurm-daemons.sh"
start_slurm_daemons

# 40 images of several sizes and patterns, listed one a line. Four large ones in the
# middle of task 1's block (images 10 to 19) keep it running for a while after its first
# finished images, so that the cancel below lands while it runs.
mkdir -p "$work/in"
python3 - "$work/in" <<'PY'
import struct, sys
folder = sys.argv[1]
for i in range(40):
    large = 13 <= i <= 16
    w, h = (6000, 4000) if large else (480 + 8 * i, 360 + 4 * i)
    pad = (4 - (w * 3) % 4) % 4
    rows = []
    for y in range(16 if large else h):
        row = bytes(((x * 7 + y * 13 + i * 29 + x * y) & 255) for x in range(w))
        rows.append(bytes(b for g in row for b in (g, g, g)) + b"\0" * pad)
    data = b"".join(rows[y % len(rows)] for y in range(h))
    header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
    header += struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(f"{folder}/frame{i:02d}.bmp", "wb") as f:
        f.write(header + data)
PY
ls "$work"/in/*.bmp > "$work/list.txt"
[ "$(wc -l < "$work/list.txt")" -eq 40 ] || fail "40 images were not written"

export TMP=$work/tmp AppData=$work/appdata QUORVIX_BATCH=$bin/quorvix-batch
"$bin/quorvix-batch" --quiet --jobs 1 --save-roi pgm --files-from "$work/list.txt" --out "$work/one" \
  || fail "the run with --jobs 1 failed"

# Waits until none of the given jobs is pending or running.
wait_jobs() {
  local jobs=$1
  for _ in $(seq 1200); do
    [ -z "$(squeue -h -j "$jobs" -o %i 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "jobs $jobs did not end"
}

# Every file of the --jobs 1 run is in folder with the same bytes, and nothing else
# but the shard summaries and manifests.
compare_with_one_run() {
  local folder=$1 name
  for name in $(ls "$work/one"); do
    cmp -s "$work/one/$name" "$folder/$name" || fail "$folder/$name differs from the run with --jobs 1"
  done
  for name in $(ls "$folder"); do
    case $name in quorvix-summary.*-of-4.csv | quorvix-summary.*-of-4.manifest) continue ;; esac
    [ -e "$work/one/$name" ] || fail "$folder/$name is not written by the run with --jobs 1"
  done
}

# 1. The array of 4 tasks and the merge that waits for them.
cd "$work/jobs"
submitted=$("$recipe" "$work/list.txt" "$work/array" 4 --save-roi pgm) || fail "submitting failed"
read -r _ array _ merge <<< "$submitted"
wait_jobs "$array,$merge"
[ -f "$work/array/quorvix-summary.csv" ] || fail "the merge job wrote no summary"
compare_with_one_run "$work/array"
echo "ok: 4 tasks and their merge equal the run with --jobs 1"

# 2. Task 1 cancelled once it has finished an image, submitted again alone; the merge
#    then. Slower tasks (every image at 1 job) leave time to cancel one mid-run.
export SLURM_CPUS_PER_TASK=1
submitted=$("$recipe" "$work/list.txt" "$work/cancel" 4 --save-roi pgm) || fail "submitting failed"
read -r _ array _ merge <<< "$submitted"
unset SLURM_CPUS_PER_TASK
journal=$work/cancel/quorvix-journal.1-of-4.txt
for _ in $(seq 3000); do
  [ -f "$journal" ] && [ "$(wc -l < "$journal")" -ge 2 ] && break
  sleep 0.01
done
scancel "${array}_1"
wait_jobs "${array}_1"
[ -f "$work/cancel/quorvix-summary.1-of-4.csv" ] && fail "task 1 ended before it was cancelled"
[ -f "$journal" ] || fail "the cancelled task left no journal"
finished=$(($(wc -l < "$journal") - 1))
# The merge's dependency cannot be met any more; it goes.
scancel "$merge"
wait_jobs "$array,$merge"
again=$(sbatch --parsable --array=1 "$recipe" "$work/list.txt" "$work/cancel" 4 --save-roi pgm) \
  || fail "submitting task 1 again failed"
again=${again%%;*}
merge=$(sbatch --parsable --dependency="afterok:$again" --wrap="$QUORVIX_BATCH --merge $work/cancel")
merge=${merge%%;*}
wait_jobs "$again,$merge"
[ -f "$work/cancel/quorvix-summary.csv" ] || fail "the merge after the resumed task wrote no summary"
compare_with_one_run "$work/cancel"
echo "ok: task 1 cancelled after $finished image(s), resumed and merged equals the run with --jobs 1"
