#!/usr/bin/env bash
# Runs every file of examples/ as its comments tell, each in a scratch folder
# of its own that holds a copy of examples/, with the built corvane-batch
# first on the PATH: the experiment file directly, the GNU parallel script
# on this host alone, the Slurm script as the four tasks of an array. Each
# then merges the complete experiment, and examples/ is left as it was.
#
#   examples_test.sh EXAMPLES CORVANE-BATCH
set -euo pipefail
examples=$(cd "$1" && pwd) batch=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$batch" "$scratch/bin/corvane-batch"
export PATH=$scratch/bin:$PATH

fail() {
  echo "examples_test: $*" >&2
  exit 1
}
# in_copy NAME COMMAND...: COMMAND in the folder NAME, beside a fresh copy of examples/.
in_copy() {
  local folder=$scratch/$1
  shift
  mkdir "$folder"
  cp -R "$examples" "$folder/examples"
  (cd "$folder" && "$@") </dev/null >"$folder.log" 2>&1 || fail "$* in a copy of examples/ ended with status $?:" \
    "$(tail -n 20 "$folder.log")"
  diff -r "$examples" "$folder/examples" >&2 || fail "$* wrote into examples/ (the difference is above)"
}

merge='corvane-batch merge results --csv results.csv --experiment examples/experiment.toml'
in_copy experiment sh -c "corvane-batch --experiment examples/experiment.toml --out results --jobs 4 && $merge"
in_copy parallel sh -c "echo : >hosts.txt && sh examples/parallel-hosts.sh"
in_copy slurm sh -c "for task in 0 1 2 3; do
    SLURM_ARRAY_TASK_ID=\$task SLURM_ARRAY_TASK_COUNT=4 bash examples/slurm-array.sh || exit
  done && $merge"

# The bounds table holds the bounds Corvane carries (a newer one is the
# user's to write).
in_copy bounds sh -c 'corvane-batch bounds --compare examples/bounds.tsv | grep -F "no bound changes"'

# The same experiment, however it was made.
columns='cut -d, -f1-15,19-'  # without host, start and milliseconds
for made in parallel slurm; do
  diff <($columns "$scratch/experiment/results.csv") <($columns "$scratch/$made/results.csv") >&2 ||
    fail "the experiment made by examples/$made* differs from examples/experiment.toml's (above)"
done

# Every file of examples/ is run above.
for file in "$examples"/*; do
  case ${file##*/} in
    bounds.tsv | experiment.toml | parallel-hosts.sh | slurm-array.sh) ;;
    *) fail "examples/${file##*/} is run by no test; run it in tests/docs/examples_test.sh" ;;
  esac
done
