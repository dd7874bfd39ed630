#!/usr/bin/env bash
# scripts/check-display, which scripts/run asks before it starts the window:
# without a display it fails with a message whose corvane-batch command runs
# there as printed and whose xvfb-run command shows the window; with any of
# DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set it passes silently.
#
#   check_display_test.sh SCRIPTS/CHECK-DISPLAY BUILD_DIR
set -uo pipefail
check=$1 build=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
  echo "check-display: $*"
  failed=1
}
headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

"${headless[@]}" "$check" "$build" >"$scratch/out" 2>"$scratch/message"
status=$?
((status == 1)) || fail "without a display it exits with $status, not 1"
[[ -s $scratch/out ]] && fail "it prints on standard output: $(cat "$scratch/out")"
for word in "needs a display" "DISPLAY" "WAYLAND_DISPLAY" "QT_QPA_PLATFORM" "corvane-batch needs no display"; do
  grep -qF "$word" "$scratch/message" || fail "its message does not say \"$word\": $(cat "$scratch/message")"
done
batch_line=$(grep -E "^ +$build/batch/corvane-batch " "$scratch/message" | sed 's/^ *//')
window_line=$(grep -E "^ +xvfb-run " "$scratch/message" | sed 's/^ *//')
[[ -n $batch_line ]] || fail "its message names no command of $build/batch/corvane-batch"
[[ $window_line == "xvfb-run -a $build/app/corvane" ]] || fail "its message's xvfb-run line is \"$window_line\""

# The corvane-batch command runs, as printed, without a display.
if [[ -n $batch_line ]]; then
  # shellcheck disable=SC2086 # the printed command's words
  "${headless[@]}" $batch_line >"$scratch/log" 2>&1 || fail "\"$batch_line\" fails without a display: $(tail -5 "$scratch/log")"
  grep -q "Job完了時刻" "$scratch/log" || fail "\"$batch_line\" prints no run's log: $(tail -5 "$scratch/log")"
fi

# The xvfb-run command shows the window: started as printed, it is still up
# two seconds later, and then ended by its pid (xvfb-run ends its server).
if [[ $window_line == xvfb-run* ]]; then
  # shellcheck disable=SC2016 # expanded by the inner shell
  "${headless[@]}" xvfb-run -a bash -c '"$1" 2>"$2" & window=$!
    sleep 2
    kill -0 "$window" || exit 1
    kill "$window"
    wait "$window"
    exit 0' window "$build/app/corvane" "$scratch/window.err" ||
    fail "\"$window_line\" did not keep the window up: $(tail -5 "$scratch/window.err")"
fi

for variable in DISPLAY=:99 WAYLAND_DISPLAY=wayland-9 QT_QPA_PLATFORM=offscreen; do
  "${headless[@]}" "$variable" "$check" "$build" >"$scratch/out" 2>&1
  status=$?
  ((status == 0)) || fail "with $variable it exits with $status"
  [[ -s $scratch/out ]] && fail "with $variable it prints: $(cat "$scratch/out")"
done
exit "$failed"
