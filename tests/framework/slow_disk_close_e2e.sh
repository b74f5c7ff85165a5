#!/usr/bin/env bash
# Close on a slow disk, as a user meets it: the real program on openbox and
# Xvfb, "Close" clicked with the mouse, every fsync and fdatasync made half
# a second slower by an LD_PRELOAD shim. Close writes its seven values with
# one replace of the profile: at most two flushes (the lock, the new file),
# one rename, every value in the file. Two flushes are a second of Close's
# 1.5 s; the time is printed, and its ceiling only tells one write from
# seven (which took 7 s and more), on any machine.
#
# usage: slow_disk_close_e2e.sh NUMBRADO SLOW_SYNC_SO
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") shim=$(realpath "$2")
. "$(dirname "$(realpath "$0")")/../tools/desktop.sh"
needs Xvfb openbox xdotool xwininfo
work=$desktop_work
export XDG_CONFIG_HOME=$work/config
unset QT_QPA_PLATFORM
start_desktop

ini=$XDG_CONFIG_HOME/Quillmoor/numbrado.ini
mkdir -p "$(dirname "$ini")"
printf '; kept\n[General]\nPolls=3\n\n[Elsewhere]\nx=1\n' >"$ini"
log=$work/syncs
NUMBRADO_SLOW_SYNC_MS=500 NUMBRADO_SYNC_LOG=$log LD_PRELOAD=$shim "$exe" >/dev/null 2>&1 &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^Sortilex$' | head -1)
[ -n "$wid" ] || { echo "FAIL: no Sortilex window"; kill $pid; exit 1; }
xdotool windowactivate --sync "$wid" 2>/dev/null || true
X=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left X: *//p')
Y=$(xwininfo -id "$wid" | sed -n 's/.*Absolute upper-left Y: *//p')
# "Close" sits 263,59 dialog units in, 50 x 14 (1.5 x 1.625 pixels a unit).
closeX=$((X + (263 + 25) * 3 / 2)) closeY=$((Y + (59 + 7) * 13 / 8))
rm -f "$log"  # only what Close does counts

t0=$(date +%s%N)
xdotool mousemove "$closeX" "$closeY" click 1
# Waited on with a ceiling that only tells "ended" from "never ended".
timeout 120 tail -s 0.01 --pid="$pid" -f /dev/null || true
t1=$(date +%s%N)
ended_ms=$(((t1 - t0) / 1000000))
if kill -0 $pid 2>/dev/null; then kill $pid; fi

fail=0
syncs=$(grep -c '^f' "$log" 2>/dev/null || true)
renames=$(grep -c "^rename .* $ini\$" "$log" 2>/dev/null || true)
echo "Close ended ${ended_ms} ms after the click; ${syncs:-0} slowed flushes, ${renames:-0} renames of the profile"
sed 's/^/  /' "$log" 2>/dev/null || true
[ "${renames:-0}" -eq 1 ] || { echo "FAIL: the profile was not replaced exactly once"; fail=1; }
[ "${syncs:-0}" -le 2 ] || { echo "FAIL: Close flushed more than twice"; fail=1; }
[ "$ended_ms" -le 4000 ] || { echo "FAIL: Close took as long as many writes"; fail=1; }
for entry in 'Polls=3' 'Lottery=0' 'Algorithm=1' '; kept' 'x=1' 'left=' 'top=' 'right=' 'bottom='; do
  grep -q "^$entry" "$ini" || { echo "FAIL: '$entry' missing from the profile"; fail=1; }
done
[ $fail -eq 0 ] || cat "$ini"
exit $fail
