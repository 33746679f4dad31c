#!/bin/bash
# SPDX-License-Identifier: LicenseRef-QuorvixLite
# quorvix-batch as a Slurm job array over a list of images, with a merge job that runs
# once every task has succeeded.
#
# Submit (on a login node, with the images and OUTDIR on a file system all nodes share):
#   quorvix-array.sbatch LIST OUTDIR TASKS [quorvix-batch options ...]
# LIST holds one image path a line. This submits an array of TASKS tasks, task I running
#   quorvix-batch --shard I/TASKS --files-from LIST --out OUTDIR --resume [options]
# and a job "quorvix-merge" with --dependency=afterok on the array, running
#   quorvix-batch --merge OUTDIR
# which writes OUTDIR/quorvix-summary.csv. It prints the two job ids.
#
# A task that failed or was cancelled is submitted again alone, and takes up where it
# stopped (the images it finished are not analysed again):
#   sbatch --array=I quorvix-array.sbatch LIST OUTDIR TASKS [options]
# then the merge:  sbatch --wrap "quorvix-batch --merge OUTDIR"
#
# Extra sbatch options (partition, time, CPUs per task) go in SBATCH_* environment
# variables or in #SBATCH lines of a copy of this file. QUORVIX_BATCH names the program
# when it is not on PATH.
#SBATCH --job-name=quorvix-batch
#SBATCH --output=quorvix-batch-%A_%a.out
set -euo pipefail

program=${QUORVIX_BATCH:-quorvix-batch}

if [ $# -lt 3 ]; then
  echo "usage: $0 LIST OUTDIR TASKS [quorvix-batch options ...]" >&2
  exit 2
fi
list=$1 outdir=$2 tasks=$3
shift 3
case $tasks in '' | *[!0-9]* | 0) echo "$0: TASKS must be a positive number" >&2; exit 2 ;; esac

if [ -n "${SLURM_ARRAY_TASK_ID:-}" ]; then
  # One task of the array: its block of the list. TASKS is given, not taken from
  # SLURM_ARRAY_TASK_COUNT, so that a task submitted again alone keeps its block.
  jobs=()
  if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then jobs=(--jobs "$SLURM_CPUS_PER_TASK"); fi
  exec "$program" --quiet "${jobs[@]}" --resume --shard "$SLURM_ARRAY_TASK_ID/$tasks" \
    --files-from "$list" --out "$outdir" "$@"
fi

# Submitting: the array, then the merge once all of its tasks succeeded.
script=$(readlink -f "$0")
array=$(sbatch --parsable --array="0-$((tasks - 1))" "$script" "$list" "$outdir" "$tasks" "$@")
array=${array%%;*}
printf -v merge_command '%q --merge %q' "$program" "$outdir"
merge=$(sbatch --parsable --job-name=quorvix-merge --output=quorvix-merge-%j.out \
  --dependency="afterok:$array" --wrap="$merge_command")
merge=${merge%%;*}
echo "array $array merge $merge"
