#!/usr/bin/env bash
# One small experiment made by the real program in several ways must merge
# to the same table, row for row, but for the host and time columns:
#   local:  in one process; interrupted by SIGTERM and resumed; in four
#           shards at once; through --list-runs and GNU parallel.
#   slurm:  as a Slurm job array on a one-node cluster this test starts
#           (munged, slurmctld and slurmd, stopped again by their pids).
#           It needs root; otherwise it is skipped (status 77).
# Usage: experiment_engines_test.sh local|slurm CORVANE_BATCH TEST_DATA
set -euo pipefail
mode=$1
program=$(realpath "$2")
data=$(realpath "$3")

work=$(mktemp -d)
daemons=()
cleanup() {
  local pid
  for pid in "${daemons[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${daemons[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# 3 instances (a benchmark that stops at its optimum, a problem data file, a
# standard-form file) x 2 setups x 4 seeds, past 59999 to 0.
experiment=(--benchmark ft10 --file "$data/ft06.dat" --instance "$data/small_instance.txt"
  --selection roulette,tournament --population 60 --generations 300 --runs 4 --seed 59998)
runs=24

# The merged table without the host, started and ms columns (16 to 18).
merged() {
  local folder=$1
  "$program" merge "$folder" --csv "$work/$(basename "$folder").csv" "${experiment[@]}" --out "$folder" ||
    fail "merge of $folder ended with status $?"
  cut -d, -f1-15,19- "$work/$(basename "$folder").csv"
}

"$program" "${experiment[@]}" --out "$work/whole" 2>"$work/whole.err" || fail "one process: status $?"
merged "$work/whole" >"$work/expected"
[[ $(wc -l <"$work/expected") -eq $((runs + 1)) ]] || fail "one process made $(wc -l <"$work/expected") lines"
same() {
  local folder=$1
  merged "$folder" >"$work/got"
  diff "$work/expected" "$work/got" >&2 || fail "$folder differs from the experiment made in one process"
}

if [[ $mode == local ]]; then
  # Interrupted as soon as its first record is there, then resumed.
  "$program" "${experiment[@]}" --out "$work/resumed" 2>/dev/null &
  pid=$!
  for _ in $(seq 6000); do
    compgen -G "$work/resumed/*/*/s*.json" >/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.005
  done
  kill -TERM "$pid" 2>/dev/null || true
  status=0
  wait "$pid" || status=$?
  [[ $status -eq 143 ]] || fail "SIGTERM: status $status, not 143"
  made=$(find "$work/resumed" -name 's*.json' | wc -l)
  ((made < runs)) || fail "SIGTERM came after the last run"
  [[ -z $(find "$work/resumed" -name '*.claim*' -o -name '*.tmp*') ]] || fail "SIGTERM left claims or fragments"
  status=0
  "$program" merge "$work/resumed" --csv "$work/partial.csv" "${experiment[@]}" 2>/dev/null || status=$?
  [[ $status -eq 5 ]] || fail "merge of an unfinished experiment: status $status, not 5"
  "$program" "${experiment[@]}" --out "$work/resumed" 2>/dev/null || fail "resume: status $?"
  same "$work/resumed"

  # Four shards at once.
  pids=()
  for i in 0 1 2 3; do
    "$program" "${experiment[@]}" --out "$work/shards" --shard "$i/4" 2>/dev/null &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || fail "a shard ended with status $?"; done
  same "$work/shards"

  # The same command twice at once on one folder: every run made once.
  "$program" "${experiment[@]}" --out "$work/twice" --jobs 2 2>"$work/twice.1" &
  first=$!
  "$program" "${experiment[@]}" --out "$work/twice" --jobs 2 2>"$work/twice.2" || fail "a second process: status $?"
  wait "$first" || fail "a first process: status $?"
  made=$(cat "$work/twice.1" "$work/twice.2" |
    awk '/^corvane-batch: [0-9]+ runs: [0-9]+ made/ { sum += $4 } END { print sum + 0 }')
  [[ $made -eq $runs ]] || fail "two processes on one folder made $made runs, not $runs"
  same "$work/twice"

  # One stand-alone command per run, through GNU parallel.
  "$program" "${experiment[@]}" --out "$work/parallel" --list-runs >"$work/commands"
  [[ $(wc -l <"$work/commands") -eq $runs ]] || fail "--list-runs printed $(wc -l <"$work/commands") commands"
  parallel --jobs 4 --halt now,fail=1 <"$work/commands" 2>"$work/parallel.err" || fail "parallel: status $?: $(cat "$work/parallel.err")"
  same "$work/parallel"
  echo "one process, resumed, shards and GNU parallel agree on $runs runs"
  exit 0
fi

if [[ $(id -u) -ne 0 ]]; then
  echo "skipped: the one-node Slurm cluster is started as root, and this test runs as $(id -un)"
  exit 77
fi
cluster=$work/cluster
mkdir -p "$cluster/munge" "$cluster/state" "$cluster/spool"
chmod 700 "$cluster/munge"
head -c 1024 /dev/urandom >"$cluster/munge/munge.key"
chmod 400 "$cluster/munge/munge.key"
socket=$cluster/munge/socket
munged --foreground --force --key-file="$cluster/munge/munge.key" --socket="$socket" \
  --pid-file="$cluster/munge/pid" --log-file="$cluster/munge/log" --seed-file="$cluster/munge/seed" \
  2>"$cluster/munged.err" &
daemons+=($!)
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
cat >"$cluster/slurm.conf" <<EOF
ClusterName=corvane
SlurmctldHost=$(hostname)(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$socket
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$cluster/spool
SlurmctldPidFile=$cluster/slurmctld.pid
SlurmdPidFile=$cluster/slurmd.pid
SlurmctldLogFile=$cluster/slurmctld.log
SlurmdLogFile=$cluster/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
MpiDefault=none
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
ReturnToService=2
NodeName=corvane-node NodeHostname=$(hostname) NodeAddr=127.0.0.1 CPUs=$(nproc) State=UNKNOWN
PartitionName=corvane Nodes=corvane-node Default=YES MaxTime=INFINITE State=UP
EOF
export SLURM_CONF=$cluster/slurm.conf
for _ in $(seq 100); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || fail "munged did not start: $(cat "$cluster/munged.err")"
slurmctld -D -f "$SLURM_CONF" 2>"$cluster/slurmctld.err" &
daemons+=($!)
slurmd -D -N corvane-node -f "$SLURM_CONF" 2>"$cluster/slurmd.err" &
daemons+=($!)
for _ in $(seq 300); do
  [[ $(sinfo -h -o %T 2>/dev/null) == idle ]] && break
  sleep 0.1
done
[[ $(sinfo -h -o %T 2>/dev/null) == idle ]] ||
  fail "the cluster did not come up: $(tail -n 5 "$cluster/slurmctld.log" "$cluster/slurmd.log" 2>&1)"

{
  echo '#!/bin/bash'
  printf 'exec %q' "$program"
  printf ' %q' "${experiment[@]}" --out "$work/slurm"
  echo ' --shard "$SLURM_ARRAY_TASK_ID/$SLURM_ARRAY_TASK_COUNT"'
} >"$work/array.sh"
sbatch --wait --array=0-3 --output="$work/task-%a.out" --chdir="$work" "$work/array.sh" >/dev/null ||
  fail "the job array ended with status $?: $(cat "$work"/task-*.out)"
same "$work/slurm"
echo "a Slurm array of 4 tasks agrees with one process on $runs runs"
