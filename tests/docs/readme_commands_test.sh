#!/usr/bin/env bash
# Runs the commands of README.md's code blocks (as readme-commands finds
# them) in order, as written, in one scratch folder that holds a copy of
# examples/, with the built corvane-batch first on the PATH; each must end
# with the status README gives it.
#
#   readme_commands_test.sh README.md CORVANE-BATCH
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readme=$1 batch=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/work"
ln -s "$batch" "$scratch/bin/corvane-batch"
cp -R "$(dirname "$readme")/examples" "$scratch/work/"
export PATH=$scratch/bin:$PATH

commands=0 failed=0
while IFS=$'\t' read -r line status command; do
  commands=$((commands + 1))
  ended=0
  (cd "$scratch/work" && bash -o pipefail -c "$command") </dev/null >"$scratch/output" 2>&1 || ended=$?
  if ((ended == status)); then
    echo "README.md:$line: $command: status $ended"
  else
    failed=$((failed + 1))
    echo "README.md:$line: $command: status $ended, README says $status; its output ends:"
    tail -n 20 "$scratch/output" | sed 's/^/  /'
  fi
done < <("$here/readme-commands" "$readme")

if ((commands == 0)); then
  echo "no command found in $readme's code blocks" >&2
  exit 1
fi
if ((failed > 0)); then
  echo "$failed of $commands commands of $readme did not end as it says" \
    "(HACKING.md, \"Commands in README.md\", tells how they are read)" >&2
  exit 1
fi
