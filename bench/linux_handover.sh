#!/usr/bin/env bash
# The Linux picker with a million tickets, measured from outside as a user
# meets it, side by side with numbrado-cli on the same batch:
#   - start with a stored count of 1,000,000 tickets of 6 of 49: time from
#     launch to the window on screen (the first batch is drawn and shown
#     before the window appears), against a start with 1 ticket;
#   - the process's peak RSS (VmHWM) after a second batch of 1,000,000 drawn
#     with Alt+D, against the size of the batch text;
#   - numbrado-cli drawing the same batch to a file.
# Runs on its own Xvfb with openbox.
#
# usage: bench/linux_handover.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(realpath "${1:-build/release}")
runs=${2:-3}
exe=$build/app/numbrado cli=$build/cli/numbrado-cli
. "$(dirname "$(realpath "$0")")/../tests/tools/desktop.sh"
work=$desktop_work
export XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM
start_desktop

ms() { echo $((($(date +%s%N) - $1) / 1000000)); }

# start TICKETS: prints "shown_ms peak_kb"
start() {
  mkdir -p "$XDG_CONFIG_HOME/Quillmoor"
  printf '[General]\nLottery=11\nPolls=%s\n' "$1" >"$XDG_CONFIG_HOME/Quillmoor/numbrado.ini"
  local t0 pid wid=""
  t0=$(date +%s%N)
  "$exe" >/dev/null 2>&1 &
  pid=$!
  while [ -z "$wid" ]; do
    wid=$(xdotool search --onlyvisible --name '^Sortilex$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] || sleep 0.01
  done
  local shown
  shown=$(ms "$t0")
  xdotool windowactivate --sync "$wid" 2>/dev/null || true
  xdotool key --clearmodifiers alt+d
  sleep 2
  local peak
  peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
  xdotool key --clearmodifiers Escape
  wait "$pid" || true
  echo "$shown $peak"
}

printf '%-44s %s\n' "what (6 of 49, 1,000,000 tickets)" "figures"
for run in $(seq "$runs"); do
  read -r small small_peak < <(start 1)
  read -r big big_peak < <(start 1000000)
  printf '%-44s %s\n' "run $run: window shown, 1 ticket" "${small} ms (peak RSS $((small_peak / 1024)) MiB)"
  printf '%-44s %s\n' "run $run: window shown, 1,000,000 tickets" \
    "${big} ms, so the batch drawn and shown in $((big - small)) ms (peak RSS after a second batch $((big_peak / 1024)) MiB)"
done
"$cli" draw --lottery 11 --tickets 1000000 --seed 1 >"$work/batch.txt" 2>/dev/null
bytes=$(stat -c %s "$work/batch.txt")
printf '%-44s %s\n' "batch text" "$bytes bytes ($((bytes / 1048576)) MiB): peak goal $((bytes / 1048576 + 100)) MiB"
/usr/bin/time -f "%e s wall, %U s user, peak RSS %M KiB" "$cli" draw --lottery 11 --tickets 1000000 \
  --seed 1 -o "$work/cli.txt" 2>&1 | grep wall | sed 's/^/numbrado-cli, same batch to a file:         /'
