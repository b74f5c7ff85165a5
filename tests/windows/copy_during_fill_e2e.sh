#!/usr/bin/env bash
# Numbrado.exe under Wine, framed by openbox on Xvfb, with real X input from
# xdotool: while 100,000 tickets still go into the output area, Select All
# and Copy, by the keys (Ctrl+A, Ctrl+C) and by the output area's context
# menu (Select All, Copy), put all 100,000 tickets on the clipboard, as
# another process reads it, byte for byte what numbrado-cli.exe draws from
# the same seed. Each copy must have come while the fill was still going.
#
# usage: copy_during_fill_e2e.sh NUMBRADO_EXE WIN_PROBE_EXE NUMBRADO_CLI_EXE
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") probe=$(realpath "$2") cli=$(realpath "$3")
. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
needs Xvfb openbox xdotool wine wineboot
work=$desktop_work
start_desktop
start_wine
key='HKCU\Software\Quillmoor\Numbrado'
tickets=100000

probe() { wine "$probe" "$@"; }
# The output area's length, as another program reads it.
shown() { probe length 1001 | tr -d '\r'; }

fail=0
# One try: starts the program on 100,000 tickets of 6 of 60 (the first
# lottery), waits until they go in, copies with HOW. Exit 0 when the copy
# held everything, 2 when the fill was already over (try again), 1 on fault.
try() {
  local how=$1
  wine reg add "$key" /v Polls /t REG_DWORD /d $tickets /f >/dev/null 2>&1
  wine reg add "$key" /v Lottery /t REG_DWORD /d 0 /f >/dev/null 2>&1
  wine "$exe" >/dev/null 2>&1 &
  local pid=$!
  probe find 60000 >/dev/null || { echo "FAIL $how: no Sortilex window"; kill $pid; return 1; }
  local wid seed
  wid=$(xdotool search --name '^Sortilex$' | head -1)
  seed=$(probe text 1006 | tr -d '\r')
  read -r x y w h < <(probe rect 1001 | tr -d '\r')
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  # The fill has begun once more than "Generating..." is shown.
  local n=0
  for _ in $(seq 600); do n=$(shown); [ "$n" -gt 13 ] && break; sleep 0.02; done
  local seq
  seq=$(probe clipseq | tr -d '\r')
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
  case $how in
    keys) xdotool key --clearmodifiers ctrl+a ctrl+c ;;
    menu)
      xdotool click 3 && sleep 0.3 && xdotool key a  # Select &All
      xdotool click 3 && sleep 0.3 && xdotool key c  # &Copy
      ;;
  esac
  probe clipboard "$seq" 30000 >"$work/copied" 2>"$work/shown" || {
    echo "FAIL $how: nothing reached the clipboard"; kill $pid; return 1; }
  local at copied lines
  at=$(grep -o 'shown=[0-9]*' "$work/shown" | cut -d= -f2)
  copied=$(stat -c %s "$work/copied")
  lines=$(grep -c $'\r$' "$work/copied" || true)
  kill $pid 2>/dev/null || true
  wait $pid 2>/dev/null || true
  wine "$cli" draw --lottery 0 --generator recommended --seed "$seed" --tickets $tickets \
    --quiet >"$work/expected" 2>/dev/null
  local whole
  whole=$(stat -c %s "$work/expected")
  echo "$how: the clipboard holds $lines lines, $copied bytes; the output area held $at of" \
       "$whole characters when the copy came"
  if [ "${at:-0}" -ge "$whole" ]; then return 2; fi
  if [ "$lines" -ne $tickets ] || ! cmp -s "$work/copied" "$work/expected"; then
    echo "FAIL $how: the clipboard is not the whole batch"
    return 1
  fi
}

for how in keys menu; do
  result=2
  for _ in 1 2 3; do
    set +e; try "$how"; result=$?; set -e
    [ $result -eq 2 ] || break
    echo "$how: the fill was over before the copy; again"
  done
  if [ $result -eq 2 ]; then echo "FAIL $how: never copied while the fill went on"; fi
  [ $result -eq 0 ] || fail=1
done
exit $fail
