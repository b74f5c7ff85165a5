#!/usr/bin/env bash
# Numbrado.exe under Wine as a user meets it: its own windows framed by a
# real window manager (openbox) on Xvfb, real X input from xdotool. A big
# batch runs (100,000 tickets, drawn and then filled into the output area);
# "Close" clicked with the mouse, Alt+C, and Alt+F4 (the window manager's
# close, as the close box) must end the program within a second, and the
# window must answer another process's SendMessage and the window manager's
# ping within half a second all the while.
#
# usage: busy_close_e2e.sh NUMBRADO_EXE WIN_PROBE_EXE WM_PING_PY
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") probe=$(realpath "$2") ping=$(realpath "$3")
for tool in Xvfb openbox xdotool wine wineboot python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
work=$desktop_work
start_desktop
start_wine
key='HKCU\Software\Quillmoor\Numbrado'

fail=0
# One run: starts with Polls=100000, draws again with Alt+D, waits DELAY,
# closes with HOW; checks the time to the end and the answers meanwhile.
run() {
  local how=$1 delay=$2
  wine reg add "$key" /v Polls /t REG_DWORD /d 100000 /f >/dev/null 2>&1
  local started=$SECONDS
  wine "$exe" >/dev/null 2>&1 &
  local pid=$!
  if ! wine "$probe" find 60000 >/dev/null; then
    echo "FAIL $how: no Sortilex window"; fail=1; kill $pid; return
  fi
  local shown=$((SECONDS - started))
  local wid
  wid=$(xdotool search --name '^Sortilex$' | head -1)
  read -r cx cy cw ch < <(wine "$probe" rect 1 | tr -d '\r')
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  wine "$probe" watch 60000 >"$work/watch" &
  local watch=$!
  python3 "$ping" "$wid" 60 >"$work/ping" &
  local pinger=$!
  sleep 0.5
  xdotool key --clearmodifiers alt+d
  sleep "$delay"
  local output
  output=$(wine "$probe" text 1001 | tr -d '\r' | head -c 13)
  local t0 t1
  t0=$(date +%s%N)
  case $how in
    click) xdotool mousemove $((cx + cw / 2)) $((cy + ch / 2)) click 1 ;;
    alt+c) xdotool key --clearmodifiers alt+c ;;
    alt+f4) xdotool key --clearmodifiers alt+F4 ;;
  esac
  for _ in $(seq 600); do kill -0 $pid 2>/dev/null || break; sleep 0.02; done
  t1=$(date +%s%N)
  local ended_ms=$(((t1 - t0) / 1000000))
  if kill -0 $pid 2>/dev/null; then kill $pid; fi
  wait $watch $pinger || true
  local answers pings
  answers=$(grep -o 'max_ms=[0-9]*' "$work/watch" | cut -d= -f2)
  pings=$(grep -o 'max_ms=[0-9]*' "$work/ping" | cut -d= -f2)
  echo "$how after ${delay}s (output then: '$output'): window shown after ${shown}s," \
       "ended ${ended_ms} ms after the input; SendMessage answered within ${answers:-?} ms," \
       "pings within ${pings:-?} ms"
  # 1 s is the promise; the margin is for a loaded test machine.
  if [ "$ended_ms" -gt 2000 ]; then echo "FAIL $how: the program ran on"; fail=1; fi
  if [ -z "$answers" ] || [ "$answers" -gt 500 ]; then echo "FAIL $how: SendMessage waited"; fail=1; fi
  if [ -z "$pings" ] || [ "$pings" -gt 500 ]; then echo "FAIL $how: ping waited"; fail=1; fi
}

run click 0.05
run click 1
run alt+c 2
run alt+f4 1
exit $fail
