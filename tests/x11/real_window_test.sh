#!/usr/bin/env bash
# The window on a real X server (Xvfb, started here and stopped by its pid):
# START is clicked through the X server, and twice more while the run holds
# the window; the clicks made during the run must not start another run
# afterwards. A screenshot of the screen after the run must show the window.
# Usage: real_window_test.sh REAL_WINDOW_RUN
set -euo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null || true
  [[ -n ${CORVANE_KEEP_WORK:-} ]] || rm -rf "$work"
}
trap cleanup EXIT

for tool in Xvfb xdotool import identify; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/install-deps installs it)" >&2; exit 1; }
done

# Xvfb picks a free display and writes its number to the descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
exec 3>&-
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$work/display")
export QT_QPA_PLATFORM=xcb
# Under the sanitizers: what the system's D-Bus library keeps is not ours.
export LSAN_OPTIONS=suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}

"$program" "$work" >"$work/program.log" 2>&1 &
program_pid=$!
for _ in $(seq 1200); do [[ -s $work/ready ]] && break; sleep 0.1; done
[[ -s $work/ready ]] || { cat "$work/program.log" >&2; echo "the window did not show" >&2; exit 1; }
read -r x y <"$work/ready"

# One click starts the run; two more while it runs. The run lasts until the
# clicks are in (xdotool has ended: the X server has them).
xdotool mousemove "$x" "$y" click 1
for _ in $(seq 2400); do [[ -s $work/started ]] && break; sleep 0.1; done
[[ -s $work/started ]] || { cat "$work/program.log" >&2; echo "the click on START did not start a run" >&2; exit 1; }
xdotool click --repeat 2 --delay 200 1
touch "$work/clicked"
for _ in $(seq 2400); do [[ -s $work/result ]] && break; sleep 0.1; done
[[ -s $work/result ]] || { cat "$work/program.log" >&2; echo "the run did not end" >&2; exit 1; }

import -window root "$work/screen.png"
[[ -n ${CORVANE_KEEP_SCREENSHOT:-} ]] && cp "$work/screen.png" "$CORVANE_KEEP_SCREENSHOT"
colours=$(identify -format '%k' "$work/screen.png")
touch "$work/quit"
if ! wait "$program_pid"; then
  cat "$work/program.log" >&2
  echo "the window's program did not end well" >&2
  exit 1
fi
program_pid=

read -r runs first_line <"$work/result"
status=0
if [[ $runs != 1 ]]; then
  echo "clicks made during the run started $((runs - 1)) more run(s) afterwards" >&2
  status=1
fi
if [[ $first_line != "指定世代を終了しました" && $first_line != 第*世代で最適解を得ました ]]; then
  echo "the log after the run begins '$first_line'" >&2
  status=1
fi
if ((colours < 16)); then
  echo "the screenshot after the run has only $colours colours: no window on it" >&2
  status=1
fi
exit $status
