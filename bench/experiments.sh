#!/usr/bin/env bash
# What records and merge cost, timed with whole processes:
#   - 1000 runs of ft06 (the window's defaults) at --jobs = the processors,
#     without --out, and with --out (a record per run, with its claim), best
#     of three each;
#   - merge of 100 000 records into one CSV table (and as JSON), from copies
#     of one real record, best of three.
# Usage: bench/experiments.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$root/build}/batch/corvane-batch
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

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

prepare=(true)
echo "1000 runs of ft06 without --out: $(best_of_three "$program" --benchmark ft06 --runs 1000 --seed 1 --jobs "$(nproc)")"
prepare=(rm -rf "$work/records")
echo "1000 runs of ft06 with --out:    $(best_of_three "$program" --benchmark ft06 --runs 1000 --seed 1 --jobs "$(nproc)" \
  --out "$work/records")"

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
