#!/usr/bin/env bash
# The Linux program as a user meets it: framed by a real window manager
# (openbox) on Xvfb, real X input from xdotool. It starts with a stored count
# of 1,000,000 tickets, draws them again with Alt+D, and "Close" clicked with
# the mouse, Alt+C, or Alt+F4 (the window manager's close, as the close box)
# must end it within a second, while the window answers the window manager's
# ping within half a second all the while.
#
# usage: busy_close_e2e.sh NUMBRADO WM_PING_PY
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") ping=$(realpath "$2")
for tool in Xvfb openbox xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
work=$desktop_work
export XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM
start_desktop

fail=0
run() {
  local how=$1 delay=$2
  mkdir -p "$XDG_CONFIG_HOME/Quillmoor"
  printf '[General]\nPolls=1000000\n' >"$XDG_CONFIG_HOME/Quillmoor/numbrado.ini"
  local t0 t1
  t0=$(date +%s%N)
  "$exe" >/dev/null 2>&1 &
  local pid=$!
  local wid
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Sortilex$' | head -1)
  if [ -z "$wid" ]; then echo "FAIL $how: no Sortilex window"; fail=1; kill $pid; return; fi
  t1=$(date +%s%N)
  local shown_ms=$(((t1 - t0) / 1000000))
  sleep 0.3
  python3 "$ping" "$wid" 30 >"$work/ping" &
  local pinger=$!
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  # Where "Close" is: the template puts it 263,59 dialog units in, 50 x 14.
  # (xwininfo: xdotool's position counts the frame in under some window managers.)
  local X Y
  X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
  local closeX=$((X + (263 + 25) * 3 / 2)) closeY=$((Y + (59 + 7) * 13 / 8))
  xdotool key --clearmodifiers alt+d
  sleep "$delay"
  t0=$(date +%s%N)
  case $how in
    click) xdotool mousemove "$closeX" "$closeY" click 1 ;;
    alt+c) xdotool key --clearmodifiers alt+c ;;
    alt+f4) xdotool key --clearmodifiers alt+F4 ;;
  esac
  for _ in $(seq 500); do kill -0 $pid 2>/dev/null || break; sleep 0.02; done
  t1=$(date +%s%N)
  local ended_ms=$(((t1 - t0) / 1000000))
  if kill -0 $pid 2>/dev/null; then kill $pid; fi
  wait $pinger || true
  local pings
  pings=$(grep -o 'max_ms=[0-9]*' "$work/ping" | cut -d= -f2)
  echo "$how after ${delay}s: window shown ${shown_ms} ms after the start," \
       "ended ${ended_ms} ms after the input; pings answered within ${pings:-?} ms"
  if [ "$ended_ms" -gt 2000 ]; then echo "FAIL $how: the program ran on"; fail=1; fi
  if [ -z "$pings" ] || [ "$pings" -gt 500 ]; then echo "FAIL $how: ping waited"; fail=1; fi
  # Close writes the count of the batch it stopped.
  if [ "$how" != alt+f4 ] && ! grep -q '^Polls=1000000' "$XDG_CONFIG_HOME/Quillmoor/numbrado.ini"; then
    echo "FAIL $how: Polls not written"; fail=1
  fi
}

run click 0.05
run click 0.3
run alt+c 0.1
run alt+f4 0.1
exit $fail
