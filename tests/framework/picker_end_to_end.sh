#!/usr/bin/env bash
# The real program under Xvfb, driven with real X input: Alt+T and "3" for
# three tickets, Alt+D to draw, Alt+C to close; then the profile it wrote is
# checked. A second and third run, closed at once, must give back the same
# window rectangle, resized by the user in the first run (with a window
# manager framing it).
# Exit 77 (skipped) when Xvfb, openbox, xdotool, xwininfo or xprop is missing.
set -euo pipefail
exe=$(realpath "$1")
. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
needs Xvfb openbox xdotool xwininfo xprop
export XDG_CONFIG_HOME=$desktop_work/config
unset QT_QPA_PLATFORM
ini=$XDG_CONFIG_HOME/Quillmoor/numbrado.ini
start_desktop

# X delivers the keys in order, so they need no pauses between them; each
# wait is on the state needed (mapped and framed, resized, gone).
run() {  # run KEYS...: start, wait for the window, press the keys, wait for the end
  "$exe" >/dev/null 2>&1 &
  local pid=$!
  local win
  win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sortilex$" | head -1) || true
  [ -n "$win" ] || { echo "no Sortilex window"; kill $pid; exit 1; }
  wait_framed "$win"
  if [ "$1" = resize ]; then
    xdotool windowsize "$win" 700 400
    timeout 20 bash -c "until xwininfo -id $win | grep -q 'Width: 700' && xwininfo -id $win | grep -q 'Height: 400'; do sleep 0.02; done" ||
      { echo "the window was never resized"; kill $pid; exit 1; }
    shift
  fi
  xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win"
  local keys
  for keys in "$@"; do xdotool key --clearmodifiers $keys; done
  timeout 20 tail -s 0.02 --pid=$pid -f /dev/null || { echo "numbrado did not end after Alt+C"; kill $pid; exit 1; }
}
rect() { sed -n "/NumbradoDlg.cpp/,\$p" "$ini" | grep -E "^(left|top|right|bottom)=" | tr "\n" " "; }
run resize "alt+t ctrl+a 3 alt+d" "alt+c"
first=$(rect)
for again in 2 3 4; do
  run "alt+c"
  [ "$(rect)" = "$first" ] || { echo "run $again moved or resized the window: $first -> $(rect)"; exit 1; }
done

[ -f "$ini" ] || { echo "no profile written at $ini"; exit 1; }
cat "$ini"
fail=0
for want in 'Polls=3' 'Lottery=0' 'Algorithm=1' 'NumbradoDlg.cpp' 'left=' 'bottom='; do
  grep -q -- "$want" "$ini" || { echo "profile lacks $want"; fail=1; }
done
exit $fail
