#!/usr/bin/env bash
# README.md's section "Where things are" names what the build makes: every
# `build/...` path it gives is in the build folder, and its sh block, run
# from a folder whose build/ is this build, puts this corvane-batch first on
# the PATH, shows the manual page and loads the completion.
#
#   readme_build_paths_test.sh README.md BUILD_DIR
set -uo pipefail
readme=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "README.md, \"Where things are\": $*"
  failed=1
}
section=$(awk '/^## / { inside = ($0 == "## Where things are") } inside' "$readme")
[[ -n $section ]] || {
  echo "README.md has no section \"## Where things are\""
  exit 1
}

# shellcheck disable=SC2016 # backquotes, not an expansion
paths=$(grep -o '`build/[^` ]*`' <<<"$section" | tr -d '`' | sort -u)
[[ -n $paths ]] || fail "names no path under build/"
for path in $paths; do
  [[ -e $build/${path#build/} ]] || fail "names $path, which the build does not make"
done

block=$(awk '/^```sh$/ { inside = 1; next } /^```$/ { inside = 0 } inside' <<<"$section")
[[ -n $block ]] || fail "has no sh block"
ln -s "$build" "$scratch/build"
# The block's commands, then what they should have brought about; man's page
# goes to a file (man formats it without a pager when not on a terminal).
got=$(cd "$scratch" && env -u MANPAGER -u PAGER bash -c "set -e
  $block
  command -v corvane-batch
  complete -p corvane-batch" 2>&1 >"$scratch/out") || fail "its sh block fails: $got $(tail -3 "$scratch/out")"
grep -q '^CORVANE-BATCH(1)' "$scratch/out" || fail "its man command shows no corvane-batch(1): $(head -3 "$scratch/out")"
grep -qx "$scratch/build/batch/corvane-batch" "$scratch/out" ||
  fail "after its PATH line, corvane-batch is not the build's: $(grep corvane-batch "$scratch/out" | tail -2)"
grep -q '^complete .* corvane-batch$' "$scratch/out" || fail "its source line sets no completion of corvane-batch"
exit "$failed"
