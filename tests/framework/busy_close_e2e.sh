#!/usr/bin/env bash
# The Linux program as a user meets it: framed by a real window manager
# (openbox) on Xvfb, real X input from xdotool. A big batch runs (99 of 99,
# the most drawing for the text a batch may make), and "Close" clicked with
# the mouse, Alt+C, or Alt+F4 (the window manager's close, as the close box)
# must end it within a second (the close box: once the batch has run to its
# end), while the window answers the window manager's ping within half a
# second all the while.
#
# Each case proves that the batch was running when the input came: a watcher
# sees the inputs greyed, gives the input (at once, or some way into the
# batch as measured on this machine), and looks once more afterwards: still
# greyed means the batch was still running after the input was given.
#
# usage: busy_close_e2e.sh NUMBRADO WM_PING_PY X_WATCH_PY
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") ping=$(realpath "$2") watch=$(realpath "$3")
for tool in Xvfb openbox xdotool xwininfo xprop python3; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done

. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
work=$desktop_work
export XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM
start_desktop
ini=$XDG_CONFIG_HOME/Quillmoor/numbrado.ini
# 99 of 99 makes 290 bytes a ticket: 110,000 tickets are just inside the
# 32 MiB a batch's text may take.
tickets=110000

fail=0
pid="" wid="" X=0 Y=0

start() {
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
  xdotool mousemove $((X + 41 * 3 / 2 + 10)) $((Y + 32 * 13 / 8 + 8)) click --repeat 3 1 \
    key --clearmodifiers ctrl+a type 99
  xdotool mousemove $((X + 71 * 3 / 2 + 10)) $((Y + 32 * 13 / 8 + 8)) click --repeat 3 1 \
    key --clearmodifiers ctrl+a type 99
}

# The watcher looks at the label of "Do it now!" (97,32 dialog units in,
# 44 x 18): dark when the inputs are enabled, grey during a batch.
watch_label() {  # watch_label OUT [AFTER_MS COMMAND...]
  local out=$1; shift
  # ... and at the output area (7,85 dialog units in) from its second line on.
  X_WATCH_LINES="20 165 400 30" python3 "$watch" "$wid" 150 58 56 17 60 "$@" >"$out" &
  watcher=$!
  timeout 10 bash -c "until grep -q ' enabled+tickets\$' '$out'; do sleep 0.01; done"
}

ns_of() { grep -m1 " $2\$" "$1" | cut -d' ' -f1; }

# How long a batch runs here, from outside: greyed until enabled again.
measure() {
  start || return 1
  watch_label "$work/measure"
  xdotool key --clearmodifiers alt+d
  timeout 60 bash -c "until grep -q disabled '$work/measure' && grep -q ' enabled+tickets\$' <(sed -n '/disabled/,\$p' '$work/measure'); do sleep 0.01; done" ||
    { echo "FAIL: the measuring batch did not run and end"; kill "$watcher" "$pid"; return 1; }
  local from to
  from=$(ns_of "$work/measure" disabled)
  to=$(sed -n '/disabled/,$p' "$work/measure" | grep -m1 ' enabled+tickets$' | cut -d' ' -f1)
  busy_ms=$(((to - from) / 1000000))
  kill "$watcher" 2>/dev/null || true
  xdotool key --clearmodifiers alt+c
  timeout 10 tail -s 0.01 --pid="$pid" -f /dev/null || kill "$pid"
  echo "a batch of $tickets tickets of 99 of 99 keeps the inputs greyed for ${busy_ms} ms here"
}

run() {  # run HOW FRACTION: HOW given FRACTION of a batch's time into it
  local how=$1 fraction=$2 tries=3
  while ! attempt "$how" "$fraction"; do
    tries=$((tries - 1))
    if [ "$tries" -eq 0 ]; then
      echo "FAIL $how: the batch had always ended before the input, so this proves nothing"; fail=1; return
    fi
    fraction=$(python3 -c "print($fraction / 4)")
  done
}

# One try; false when the batch had ended before the input, which proves nothing.
attempt() {
  local how=$1 fraction=$2
  start || { fail=1; return; }
  python3 "$ping" "$wid" 30 >"$work/ping" &
  local pinger=$!
  local delay_ms
  delay_ms=$(python3 -c "print(int($busy_ms * $fraction))")
  local input
  case $how in
    click) input=(xdotool mousemove $((X + (263 + 25) * 3 / 2)) $((Y + (59 + 7) * 13 / 8)) click 1) ;;
    alt+c) input=(xdotool key --clearmodifiers alt+c) ;;
    alt+f4) input=(xdotool key --clearmodifiers alt+F4) ;;
  esac
  watch_label "$work/watch" "$delay_ms" "${input[@]}"
  xdotool key --clearmodifiers alt+d
  local ended=0
  timeout 20 tail -s 0.01 --pid="$pid" -f /dev/null || { ended=1; kill "$pid" 2>/dev/null || true; }
  local gone_ns
  gone_ns=$(date +%s%N)
  wait "$watcher" "$pinger" || true
  local sent then before pings
  sent=$(ns_of "$work/watch" sent)
  before=$(grep -m1 ' before ' "$work/watch" | cut -d' ' -f3 || true)
  then=$(grep -m1 ' then ' "$work/watch" | cut -d' ' -f3 || true)
  then=${then%+tickets}
  pings=$(grep -o 'max_ms=[0-9]*' "$work/ping" | cut -d= -f2)
  if [ -z "$before" ]; then
    echo "FAIL $how: the batch was never seen running"; cat "$work/watch"; fail=1; return
  fi
  # The batch had ended before the input was due: nothing proven, try sooner.
  [ -n "$sent" ] || return 1
  local ended_ms=$(((gone_ns - sent) / 1000000))
  echo "$how ${delay_ms} ms into the batch: the inputs were $before just before it and ${then:-?} just after;" \
       "ended within ${ended_ms} ms; pings answered within ${pings:-?} ms"
  # Greyed before and after: the input came in the middle of the batch. The
  # close box hides the window at once, so there "gone" follows.
  [ "$then" = disabled ] || { [ "$how" = alt+f4 ] && [ "$then" = gone ]; } || return 1
  # Close stops the batch: its tickets never show, as they would had it run
  # to its end. (The close box lets it run on, hidden.)
  if [ "$how" != alt+f4 ] && sed -n '/ sent$/,$p' "$work/watch" | grep -q '+tickets$'; then
    echo "FAIL $how: the batch ran to its end"; fail=1
  fi
  # 1 s is the promise; the margin is for a loaded test machine. The close
  # box lets the batch run to its end, hidden, so it may take that long more.
  local ceiling=2000
  [ "$how" = alt+f4 ] && ceiling=$((2000 + 2 * busy_ms))
  if [ "$ended" -ne 0 ] || [ "$ended_ms" -gt "$ceiling" ]; then echo "FAIL $how: the program ran on"; fail=1; fi
  if [ -z "$pings" ] || [ "$pings" -gt 500 ]; then echo "FAIL $how: ping waited"; fail=1; fi
  # Close writes the count of the batch it stopped.
  if [ "$how" != alt+f4 ] && ! grep -q "^Polls=$tickets" "$ini"; then
    echo "FAIL $how: Polls not written"; fail=1
  fi
  return 0
}

measure || exit 1
run click 0
run click 0.4
run alt+c 0.2
run alt+f4 0.2
exit $fail
