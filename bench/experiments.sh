#!/usr/bin/env bash
# What records and merge cost, timed with whole processes:
#   - 1000 runs of ft06 (the window's defaults) at --jobs = the processors,
#     without --out and with --out (a record per run, with its claim), in
#     alternating rounds (7 by default, ROUNDS=N to change): the median and
#     range of each, and of the ratio with --out / without within a round;
#     the records folder is removed and the disk synced before each round;
#   - merge of 100 000 records into one CSV table (and as JSON), from copies
#     of one real record, best of three.
# Usage: bench/experiments.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build}/batch/corvane-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds the command takes, its output dropped.
milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

best_of_three() {
  local best=
  for _ in 1 2 3; do
    "${prepare[@]}"
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null
    end=$(date +%s.%N)
    best=$(python3 -c "print(min(x for x in [$end - $start, ${best:-1e9}]))")
  done
  printf '%.2f s' "$best"
}

runs=("$program" --benchmark ft06 --runs 1000 --seed 1 --jobs "$(nproc)")
without=() with=()
for _ in $(seq "${ROUNDS:-7}"); do
  without+=("$(milliseconds "${runs[@]}")")
  rm -rf "$work/records" && sync
  with+=("$(milliseconds "${runs[@]}" --out "$work/records")")
done
python3 - "${without[*]}" "${with[*]}" <<'PY'
import statistics, sys
without = [int(x) for x in sys.argv[1].split()]
with_out = [int(x) for x in sys.argv[2].split()]
ratios = [b / a for a, b in zip(without, with_out)]
def line(name, values, unit):
    print("%-36s median %s, range %s ... %s" % (name, unit(statistics.median(values)), unit(min(values)), unit(max(values))))
line("1000 runs of ft06 without --out:", without, lambda v: "%.0f ms" % v)
line("1000 runs of ft06 with --out:", with_out, lambda v: "%.0f ms" % v)
line("with --out / without, per round:", ratios, lambda v: "%.2f" % v)
PY

# 100 000 records: one real record, copied with each its own index and seed.
"$program" --benchmark ft06 --runs 1 --seed 1 --out "$work/one" 2>/dev/null
python3 - "$work/one" "$work/many" <<'PY'
import glob, json, os, sys
template = json.load(open(glob.glob(sys.argv[1] + "/*/*/s1.json")[0]))
for index in range(100000):
    template["index"] = index
    template["seed"] = index % 60000
    folder = "%s/ft06/setup%d" % (sys.argv[2], index // 60000)
    os.makedirs(folder, exist_ok=True)
    with open("%s/s%d.json" % (folder, index % 60000), "w") as f:
        json.dump(template, f, separators=(",", ":"))
PY
prepare=(true)
echo "merge of 100 000 records to CSV:  $(best_of_three "$program" merge "$work/many" --csv "$work/merged.csv")"
echo "merge of 100 000 records as JSON: $(best_of_three "$program" merge "$work/many" --json)"
echo "($(du -sh "$work/many" | cut -f1) of records; $(nproc) processors: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2-))"
