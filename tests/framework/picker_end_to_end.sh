#!/usr/bin/env bash
# The real program under Xvfb, driven with real X input: Alt+T and "3" for
# three tickets, Alt+D to draw, Alt+C to close; then the profile it wrote is
# checked. A second and third run, closed at once, must give back the same
# window rectangle, resized by the user in the first run (with a window
# manager framing it, when openbox is there).
# Exit 77 (skipped) when xvfb-run or xdotool is missing.
set -euo pipefail
exe=$(realpath "$1")
for tool in xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
export XDG_CONFIG_HOME=$config
unset QT_QPA_PLATFORM
ini=$config/Quillmoor/numbrado.ini

xvfb-run -a -s "-screen 0 1280x1024x24" bash -euo pipefail -c '
  exe=$1 ini=$2
  if command -v openbox >/dev/null; then openbox >/dev/null 2>&1 & sleep 0.5; fi
  run() {  # run KEYS...: start, wait for the window, press the keys, wait for the end
    "$exe" >/dev/null 2>&1 & local pid=$!
    local win
    win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sortilex$" | head -1)
    [ -n "$win" ] || { echo "no Sortilex window"; kill $pid; exit 1; }
    sleep 0.5
    if [ "$1" = resize ]; then xdotool windowsize "$win" 700 400; sleep 0.5; shift; fi
    xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
    for keys in "$@"; do xdotool key --clearmodifiers $keys; sleep 0.3; done
    for _ in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
    if kill -0 $pid 2>/dev/null; then echo "numbrado did not end after Alt+C"; kill $pid; exit 1; fi
  }
  rect() { sed -n "/NumbradoDlg.cpp/,\$p" "$ini" | grep -E "^(left|top|right|bottom)=" | tr "\n" " "; }
  run resize "alt+t ctrl+a 3 alt+d" "alt+c"
  first=$(rect)
  for again in 2 3 4; do
    run "alt+c"
    [ "$(rect)" = "$first" ] || { echo "run $again moved or resized the window: $first -> $(rect)"; exit 1; }
  done
' _ "$exe" "$ini"

[ -f "$ini" ] || { echo "no profile written at $ini"; exit 1; }
cat "$ini"
fail=0
for want in 'Polls=3' 'Lottery=0' 'Algorithm=1' 'NumbradoDlg.cpp' 'left=' 'bottom='; do
  grep -q -- "$want" "$ini" || { echo "profile lacks $want"; fail=1; }
done
exit $fail
