#!/usr/bin/env bash
# Numbrado.exe under Wine as a user meets it: its own windows framed by a
# real window manager (openbox) on Xvfb, real X input from xdotool. A big
# batch runs (7,200 tickets of 99 of 99, drawn and then filled into the
# output area);
# "Close" clicked with the mouse at three moments, and Alt+F4 (the window
# manager's close, as the close box) must end the program within a second
# (the close box: once the batch has run to its end); Alt+C, Esc and Enter
# during a batch do nothing. The window must answer
# another process's SendMessage and the window manager's ping within half a
# second all the while. Each case proves that the batch was running when the
# input came (tests/tools/busy_close.sh).
#
# usage: busy_close_e2e.sh NUMBRADO_EXE WIN_PROBE_EXE WM_PING_PY X_WATCH_PY
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") probe=$(realpath "$2") ping=$(realpath "$3") watch=$(realpath "$4")
# Another process's SendMessage, every 20 ms, all the while.
answers_start() {
  wine "$probe" watch 60000 >"$work/answers" &
  answerer=$!
  timeout 30 bash -c "until grep -q watching '$work/answers'; do sleep 0.01; done"
}
answers_stop() { wait "$answerer" || true; }
answers_report() { echo "; SendMessage answered within $(grep -o 'max_ms=[0-9]*' "$work/answers" | cut -d= -f2) ms"; }
answers_check() {
  local answers
  answers=$(grep -o 'max_ms=[0-9]*' "$work/answers" | cut -d= -f2)
  if [ -z "$answers" ] || [ "$answers" -gt 500 ]; then echo "FAIL $1: SendMessage waited"; fail=1; fi
}

# The controls' states, asked of the controls themselves from another process.
states_start() { wine "$probe" states 120000 >"$1" & }

tools=$(dirname "$(realpath "$0")")/../tools
. "$tools/desktop.sh"
needs Xvfb openbox xdotool xwininfo xprop wine wineboot python3
. "$tools/busy_close.sh"
work=$desktop_work
start_desktop
start_wine
key='HKCU\Software\Quillmoor\Numbrado'
# 99 of 99 makes 290 bytes a ticket: 7,200 tickets are just inside the
# 2 MiB a Windows batch's text may take, and the most drawing for it.
tickets=7200

start_program() {
  wine reg add "$key" /v Polls /t REG_DWORD /d "$tickets" /f >/dev/null 2>&1
  local try status
  # A Wine process that fails to start under load is not what this tests:
  # said, and started once more.
  for try in 1 2; do
    wine "$exe" >/dev/null 2>&1 &
    pid=$!
    status=0
    wine "$probe" find 60000 >"$work/find" 2>&1 || status=$?
    [ "$status" -eq 0 ] && break
    echo "no Sortilex window (try $try): win_probe find said $status ($(tr -d '\r' <"$work/find" | tail -1));" \
         "the program $(kill -0 "$pid" 2>/dev/null && echo "runs" || echo "had ended")"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    [ "$try" -eq 2 ] && { echo "FAIL: no Sortilex window"; return 1; }
  done
  wid=$(xdotool search --onlyvisible --name '^Sortilex$' | head -1)
  wait_framed "$wid"
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  local X Y bx by bw bh ox oy ow
  X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
  Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
  # Screen rectangles of "Do it now!" (1004), the output area (1001) and "Close" (1).
  read -r bx by bw bh < <(wine "$probe" rect 1004 | tr -d '\r')
  read -r ox oy ow _ < <(wine "$probe" rect 1001 | tr -d '\r')
  read -r cx cy cw ch < <(wine "$probe" rect 1 | tr -d '\r')
  # 99 of 99, typed into "Choose" (1002) and "of" (1003).
  local id fx fy
  for id in 1002 1003; do
    read -r fx fy _ < <(wine "$probe" rect "$id" | tr -d '\r')
    xdotool mousemove $((fx + 8)) $((fy + 6)) click 1 key --clearmodifiers End shift+Home type 99
  done
  label="$((bx - X + 6)) $((by - Y + 5)) $((bw - 12)) $((bh - 10))"
  lines="$((ox - X + 6)) $((oy - Y + 18)) $((ow - 30)) 24"
}

close_input() {
  case $1 in
    click) echo xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1 ;;
    alt+f4) echo xdotool key --clearmodifiers alt+F4 ;;
  esac
}

count_written() { wine reg query "$key" /v Polls 2>/dev/null | tr -d '\r' | grep -qi "0x$(printf '%x' "$tickets")\$"; }

measure_batch || exit 1
# While a batch runs, the busy pump hands keys to no dialog handling: Close
# is clicked, and the keys go in last, to be seen doing nothing.
close_during_batch click 0
close_during_batch click 0.4
close_during_batch click 0.2
close_during_batch alt+f4 0.2
keys_during_batch
exit $fail
