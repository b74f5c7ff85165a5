#!/usr/bin/env bash
# The real program under Xvfb, driven with real X input: Alt+T and "3" for
# three tickets, Alt+D to draw, Alt+C to close. Then the profile it wrote is
# checked. Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
exe=$(realpath "$1")
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config
unset QT_QPA_PLATFORM

xvfb-run -a -s "-screen 0 1024x768x24" bash -euo pipefail -c '
  "$1" & pid=$!
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sortilex$" | head -1)
  [ -n "$win" ] || { echo "no Sortilex window"; kill $pid; exit 1; }
  xdotool windowfocus --sync "$win"
  xdotool key --clearmodifiers alt+t ctrl+a 3 alt+d
  sleep 0.5
  xdotool key --clearmodifiers alt+c
  for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
  if kill -0 $pid 2>/dev/null; then echo "numbrado did not end after Alt+C"; kill $pid; exit 1; fi
' _ "$exe"

ini=$config/Quillmoor/numbrado.ini
[ -f "$ini" ] || { echo "no profile written at $ini"; exit 1; }
cat "$ini"
fail=0
for want in 'Polls=3' 'Lottery=0' 'Algorithm=1' 'NumbradoDlg.cpp' 'left=' 'bottom='; do
  grep -q -- "$want" "$ini" || { echo "profile lacks $want"; fail=1; }
done
exit $fail
