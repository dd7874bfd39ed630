#!/usr/bin/env bash
# The window and corvane-batch under a comma locale give the same runs, logs,
# traces and JSON as under C, byte for byte; only the window's fields show
# decimals with the locale's comma. The German locale is made here.
# Usage: comma_locale_test.sh WINDOW_RUN CORVANE_BATCH
set -euo pipefail
window_run=$1
batch=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! localedef -i de_DE -f UTF-8 "$work/de_DE.UTF-8" 2>"$work/localedef.log"; then
  cat "$work/localedef.log" >&2
  echo "cannot make the de_DE.UTF-8 locale (Debian package 'locales')" >&2
  exit 1
fi
export LOCPATH=$work
if [[ $(LC_ALL=de_DE.UTF-8 locale decimal_point 2>&1) != "," ]]; then
  echo "the de_DE.UTF-8 locale made in $work is not in effect" >&2
  exit 1
fi

for locale in C de_DE.UTF-8; do
  out=$work/out-$locale
  mkdir "$out"
  export LC_ALL=$locale
  "$window_run" >"$out/window"
  "$batch" --benchmark ft06 --seed 1234 --trace "$out/ft06.csv" >"$out/ft06.log"
  "$batch" --benchmark ft06 --seed 1234 --crossover 0.7 --json >"$out/ft06.json"
  "$batch" --benchmark ft10 --seed 100 --runs 4 --jobs 2 --generations 30 --json \
    --trace "$out/jobs.csv" >"$out/jobs.json"
  # The table with its gaps, and the schedules.
  "$batch" --instance la01 --seed 7 --runs 3 --generations 20 --schedule "$out/la01.csv" >"$out/la01.table"
done
unset LC_ALL

status=0
expect_fields() {
  local locale=$1 expected=$2 shown
  shown=$(head -n 1 "$work/out-$locale/window")
  if [[ $shown != "$expected" ]]; then
    echo "$locale: the fields show '$shown', expected '$expected'" >&2
    status=1
  fi
}
expect_fields C "50 200 0.6 0.02 0.03 10 "
expect_fields de_DE.UTF-8 "50 200 0,6 0,02 0,03 10 "
tail -n +2 "$work/out-C/window" >"$work/out-C/window-log"
tail -n +2 "$work/out-de_DE.UTF-8/window" >"$work/out-de_DE.UTF-8/window-log"
for file in window-log ft06.csv ft06.log ft06.json jobs.csv jobs.json la01.table la01.csv; do
  if ! cmp -s "$work/out-C/$file" "$work/out-de_DE.UTF-8/$file"; then
    echo "$file differs between C and de_DE.UTF-8:" >&2
    diff "$work/out-C/$file" "$work/out-de_DE.UTF-8/$file" | cut -c 1-160 | head -n 8 >&2 || true
    status=1
  fi
done
exit $status
