# Sourced by both busy_close_e2e.sh scripts (Linux, Wine): "Close" during a
# busy batch, proven to have come while the batch ran. A watcher
# (x_watch.py) looks at the label of "Do it now!" (greyed during a batch) and
# at the output area below its first line (inked once tickets show, not by
# "Generating..."). It gives the input only into a batch it has just seen
# running, looks again right after, and keeps looking until the window goes.
#
# The sourcing script sets $watch (x_watch.py), $ping (wm_ping.py) and $work
# and defines:
#   start_program      starts the program with its big batch ready to draw;
#                      sets pid, wid (the X window), label and lines (each
#                      "X Y W H" inside wid)
#   close_input HOW    prints the xdotool command for click or alt+f4
#   count_written      true when Close wrote the ticket count
# and may define answers_start/_stop/_report/_check (more answers to watch,
# from another process) and states_start FILE (states written to FILE by a
# watcher of its own instead of read off the screen).

fail=0
busy_ms=0

watch_window() {  # watch_window OUT [AFTER_MS COMMAND...]
  local out=$1; shift
  local states=""
  # A platform that can ask its controls themselves says so (states_start FILE).
  if declare -F states_start >/dev/null; then
    states=$out.states
    : >"$states"
    states_start "$states"
  fi
  # shellcheck disable=SC2086
  X_WATCH_LINES="$lines" X_WATCH_STATES="$states" python3 "$watch" "$wid" $label 60 "$@" >"$out" &
  watcher=$!
  timeout 20 bash -c "until grep -q ' enabled' '$out'; do sleep 0.01; done" ||
    { echo "FAIL: the window never showed its inputs enabled"; return 1; }
}

new_tickets_after_sent() {
  local earlier shown
  earlier=$(sed -n '/disabled/q;p' "$work/watch" | grep -o '+tickets.*' | tail -1)
  while read -r shown; do
    [ "$shown" = "+tickets" ] || [ "$shown" != "$earlier" ] && return 0
  done < <(sed -n '/ sent$/,$p' "$work/watch" | grep -o '+tickets.*')
  return 1
}

ns_of() { grep -m1 " $2\$" "$1" | cut -d' ' -f1; }

# How long a batch runs here, from outside: greyed until its tickets show.
measure_batch() {
  start_program || return 1
  watch_window "$work/measure" || return 1
  xdotool key --clearmodifiers alt+d
  timeout 120 bash -c "until sed -n '/disabled/,\$p' '$work/measure' | grep -q ' enabled+tickets'; do sleep 0.01; done" ||
    { echo "FAIL: the measuring batch did not run and end"; kill "$watcher" "$pid"; return 1; }
  local from to
  from=$(ns_of "$work/measure" disabled)
  to=$(sed -n '/disabled/,$p' "$work/measure" | grep -m1 ' enabled+tickets' | cut -d' ' -f1)
  busy_ms=$(((to - from) / 1000000))
  kill "$watcher" 2>/dev/null || true
  xdotool key --clearmodifiers alt+c
  timeout 20 tail -s 0.01 --pid="$pid" -f /dev/null || kill "$pid"
  echo "a batch keeps the inputs greyed for ${busy_ms} ms here"
}

# HOW given FRACTION of a batch's measured time into it; a try whose batch
# had ended before the input proves nothing and is made again, sooner.
close_during_batch() {
  local how=$1 fraction=$2 tries=4
  while ! close_attempt "$how" "$fraction"; do
    tries=$((tries - 1))
    if [ "$tries" -eq 0 ]; then
      echo "FAIL $how: in no try did the input come while the batch ran and stop it"; fail=1; return
    fi
    fraction=$(python3 -c "print($fraction / 4)")
  done
}

close_attempt() {
  local how=$1 fraction=$2
  start_program || { fail=1; return 0; }
  python3 "$ping" "$wid" 60 >"$work/ping" &
  local pinger=$!
  local delay_ms input
  delay_ms=$(python3 -c "print(int($busy_ms * $fraction))")
  read -r -a input < <(close_input "$how")
  answers_start
  watch_window "$work/watch" "$delay_ms" "${input[@]}" || { fail=1; kill "$pid"; return 0; }
  xdotool key --clearmodifiers alt+d
  # 1 s is the promise; the margin is for a loaded test machine. The close
  # box lets the batch run to its end, hidden, so it may take that long more.
  local ceiling=2000
  [ "$how" = alt+f4 ] && ceiling=$((2000 + 2 * busy_ms))
  local ended=0
  timeout $((ceiling / 1000 + 20)) tail -s 0.01 --pid="$pid" -f /dev/null || { ended=1; kill "$pid" 2>/dev/null || true; }
  local gone_ns
  gone_ns=$(date +%s%N)
  wait "$watcher" "$pinger" || true
  answers_stop
  local sent before then pings
  sent=$(ns_of "$work/watch" sent)
  before=$(grep -m1 ' before ' "$work/watch" | cut -d' ' -f3 || true)
  then=$(grep -m1 ' then ' "$work/watch" | cut -d' ' -f3 || true)
  then=${then%%+tickets*}
  pings=$(grep -o 'max_ms=[0-9]*' "$work/ping" | cut -d= -f2)
  if [ -z "$before" ]; then
    echo "FAIL $how: the batch was never seen running"; cat "$work/watch"; fail=1; return 0
  fi
  [ -n "$sent" ] || return 1
  local ended_ms=$(((gone_ns - $(ns_of "$work/watch" "before $before")) / 1000000))
  echo "$how ${delay_ms} ms into the batch: the inputs were $before just before it and ${then:-?} just after;" \
       "ended within ${ended_ms} ms; pings answered within ${pings:-?} ms$(answers_report)"
  # Greyed right before the input, and greyed or gone (the window closing
  # at once) right after it.
  [ "$then" = disabled ] || [ "$then" = gone ] || return 1
  # Close stops the batch: its tickets never show, as they would had it run
  # to its end. (The close box lets it run on, hidden.) A watcher that reads
  # the tickets (+tickets:HEAD) tells them from the earlier ones, which the
  # window may show again as it closes. Tickets shown all the same mean the
  # batch ended before the input was taken: nothing proven, try again; a
  # Close that never stops a batch fails every try.
  if [ "$how" != alt+f4 ] && new_tickets_after_sent; then
    echo "  ... and its tickets showed after it: not proven"; return 1
  fi
  if [ "$ended" -ne 0 ] || [ "$ended_ms" -gt "$ceiling" ]; then echo "FAIL $how: the program ran on"; fail=1; fi
  if [ -z "$pings" ] || [ "$pings" -gt 500 ]; then echo "FAIL $how: ping waited"; fail=1; fi
  answers_check "$how"
  # Close writes the count of the batch it stopped.
  if [ "$how" != alt+f4 ] && ! count_written; then echo "FAIL $how: the ticket count was not written"; fail=1; fi
  return 0
}

# Alt+C, Esc and Enter while the batch runs: keys are no dialog keys then,
# so the batch runs to its end and the window stays; Close then ends it.
keys_during_batch() {
  start_program || { fail=1; return; }
  watch_window "$work/keys" 0 xdotool key --clearmodifiers alt+c Escape Return || { fail=1; kill "$pid"; return; }
  xdotool key --clearmodifiers alt+d
  if ! timeout 120 bash -c "until sed -n '/ sent\$/,\$p' '$work/keys' | grep -q ' enabled+tickets'; do sleep 0.01; done"; then
    echo "FAIL keys: the batch did not run to its end after Alt+C, Esc and Enter"; cat "$work/keys"; fail=1
  elif ! grep -q ' before disabled' "$work/keys" || ! grep -q ' then disabled' "$work/keys"; then
    echo "FAIL keys: the keys did not come while the batch ran"; cat "$work/keys"; fail=1
  elif ! kill -0 "$pid" 2>/dev/null; then
    echo "FAIL keys: the program ended"; fail=1
  else
    echo "keys: Alt+C, Esc and Enter during the batch left it running to its end"
  fi
  local input
  read -r -a input < <(close_input click)
  "${input[@]}"
  timeout 20 tail -s 0.01 --pid="$pid" -f /dev/null || { echo "FAIL keys: Close did not end it afterwards"; kill "$pid"; fail=1; }
  wait "$watcher" 2>/dev/null || true
}

# No other answers to watch unless the platform script says.
if ! declare -F answers_start >/dev/null; then
  answers_start() { :; }
  answers_stop() { :; }
  answers_report() { :; }
  answers_check() { :; }
fi
