#!/usr/bin/env bash
# Runs the commands of README.md's code blocks (as readme-commands finds
# them), of a manual page's examples (manual-commands) or of a --help text's
# (help-commands, for a file NAME.help), in order, as written, in one
# scratch folder that holds a copy of examples/ (the one beside README, or
# the folder given), with the built corvane-batch first on the PATH; each
# must end with the status the document gives it.
#
#   readme_commands_test.sh README.md|PAGE.1|NAME.help CORVANE-BATCH [EXAMPLES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
readme=$1 batch=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
examples=${3:-$(dirname "$readme")/examples}
name=$(basename "$readme")
case $readme in
  *.md) extract=$here/readme-commands ;;
  *.help) extract=$here/help-commands ;;
  *) extract=$here/manual-commands ;;
esac
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin" "$scratch/work"
ln -s "$batch" "$scratch/bin/corvane-batch"
cp -R "$examples" "$scratch/work/examples"
export PATH=$scratch/bin:$PATH

commands=0 failed=0
while IFS=$'\t' read -r line status command; do
  commands=$((commands + 1))
  ended=0
  (cd "$scratch/work" && bash -o pipefail -c "$command") </dev/null >"$scratch/output" 2>&1 || ended=$?
  if ((ended == status)); then
    echo "$name:$line: $command: status $ended"
  else
    failed=$((failed + 1))
    echo "$name:$line: $command: status $ended, $name says $status; its output ends:"
    tail -n 20 "$scratch/output" | sed 's/^/  /'
  fi
done < <("$extract" "$readme")

if ((commands == 0)); then
  echo "no command found in $readme's code blocks" >&2
  exit 1
fi
if ((failed > 0)); then
  echo "$failed of $commands commands of $readme did not end as it says" \
    "(HACKING.md, \"Commands in README.md\", tells how they are read; $(basename "$extract") for a page or a help)" >&2
  exit 1
fi
