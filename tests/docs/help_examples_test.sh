#!/usr/bin/env bash
# Runs the examples of corvane-batch's --help and of each subcommand's
# --help as written, each help's in a scratch folder of its own (a reader
# starts from its page), as readme_commands_test.sh runs README's commands.
#
#   help_examples_test.sh CORVANE-BATCH EXAMPLES
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
batch=$1 examples=$2
helps=$(mktemp -d)
trap 'rm -rf "$helps"' EXIT
"$batch" --help >"$helps/corvane-batch.help"
# The subcommands as the runs' help lists them: "  NAME  summary: corvane-batch NAME --help".
mapfile -t subcommands < <(sed -n 's/.*: corvane-batch \([a-z]*\) --help$/\1/p' "$helps/corvane-batch.help")
((${#subcommands[@]} > 0)) || { echo "the runs' --help lists no subcommands" >&2; exit 1; }
for subcommand in "${subcommands[@]}"; do "$batch" "$subcommand" --help >"$helps/$subcommand.help"; done

failed=0
for name in corvane-batch "${subcommands[@]}"; do
  help=$helps/$name.help
  # A help without examples has nothing to run.
  [[ -n $("$here/help-commands" "$help") ]] || continue
  "$here/readme_commands_test.sh" "$help" "$batch" "$examples" || failed=1
done
exit "$failed"
