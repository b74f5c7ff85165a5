#!/usr/bin/env bash
# The Linux program as a user meets it: framed by a real window manager
# (openbox) on Xvfb, real X input from xdotool. A big batch runs (99 of 99,
# the most drawing for the text a batch may make), and "Close" clicked with
# the mouse or Alt+F4 (the window manager's close, as the close box) must end
# it within a second (the close box: once the batch has run to its end),
# while the window answers the window manager's ping within half a second
# all the while. Alt+C, Esc and Enter during a batch do nothing: it runs to
# its end. Each case proves that the batch was running when the input came
# (tests/tools/busy_close.sh).
#
# usage: busy_close_e2e.sh NUMBRADO WM_PING_PY X_WATCH_PY
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") ping=$(realpath "$2") watch=$(realpath "$3")
tools=$(dirname "$(realpath "$0")")/../tools
. "$tools/desktop.sh"
needs Xvfb openbox xdotool xwininfo xprop python3
. "$tools/busy_close.sh"
work=$desktop_work
export XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM
start_desktop
ini=$XDG_CONFIG_HOME/Quillmoor/numbrado.ini
# 99 of 99 makes 290 bytes a ticket: 110,000 tickets are just inside the
# 32 MiB a batch's text may take.
tickets=110000
# Inside the window: the label of "Do it now!" (97,32 dialog units in, 44 x
# 18) and the output area (7,85) below its first line.
label="150 58 56 17"
lines="20 165 400 30"

start_program() {
  mkdir -p "$(dirname "$ini")"
  printf '[General]\nPolls=%s\n' "$tickets" >"$ini"
  "$exe" >/dev/null 2>&1 &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Sortilex$' | head -1) || true
  [ -n "$wid" ] || { echo "FAIL: no Sortilex window"; kill "$pid"; return 1; }
  wait_framed "$wid"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
  # 99 of 99, typed into "Choose" and "of" (41,32 and 71,32 dialog units in).
  local field
  for field in 41 71; do
    xdotool mousemove $((X + field * 3 / 2 + 10)) $((Y + 32 * 13 / 8 + 8)) click 1 \
      key --clearmodifiers ctrl+a type 99
  done
}

close_input() {
  case $1 in
    # "Close": 263,59 dialog units in, 50 x 14.
    click) echo xdotool mousemove $((X + (263 + 25) * 3 / 2)) $((Y + (59 + 7) * 13 / 8)) click 1 ;;
    alt+f4) echo xdotool key --clearmodifiers alt+F4 ;;
  esac
}

count_written() { grep -q "^Polls=$tickets" "$ini"; }

measure_batch || exit 1
close_during_batch click 0
close_during_batch click 0.4
close_during_batch alt+f4 0.2
keys_during_batch
exit $fail
