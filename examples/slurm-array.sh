#!/bin/bash
# An experiment as a Slurm job array: task I of N makes the runs whose index
# is I modulo N, so the tasks share the work without talking to each other.
# Submit from the folder that holds the experiment file, on a file system
# every node sees:
#
#   sbatch --array=0-15 examples/slurm-array.sh
#   corvane-batch merge results --csv results.csv --experiment examples/experiment.toml
#
# A task that is cut short (time limit, preemption) is resumed by submitting
# the same array again: every run with a complete record is skipped.
#SBATCH --job-name=corvane
#SBATCH --cpus-per-task=1
#SBATCH --time=02:00:00
#SBATCH --output=corvane-%A_%a.out
set -euo pipefail
exec corvane-batch --experiment examples/experiment.toml --out results \
  --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT"
