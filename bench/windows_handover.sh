#!/usr/bin/env bash
# The Windows picker under Wine, with openbox on its own Xvfb and a Wine
# prefix of its own:
#   - bench_edit_control: what the edit control costs per line and per long
#     line, set at once against fed piece by piece as the program does;
#   - the program started with a stored count of 100,000 tickets of 6 of 60:
#     time to the window on screen, time until the whole text is in the
#     output area, the longest wait for a SendMessage meanwhile, and the
#     process's peak RSS; numbrado-cli.exe drawing the same batch.
#
# usage: bench/windows_handover.sh [WINDOWS_BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build/windows}")
exe=$build/app/Numbrado.exe probe=$build/tests/windows/win_probe.exe
bench=$build/bench/windows/bench_edit_control.exe cli=$build/cli/numbrado-cli.exe
. "$(dirname "$(realpath "$0")")/../tests/tools/desktop.sh"
work=$desktop_work
start_desktop
start_wine

echo "== the edit control (MS Sans Serif 8, the output area's size)"
wine "$bench"

echo "== Numbrado.exe started with 100,000 stored tickets of 6 of 60"
wine reg add 'HKCU\Software\Quillmoor\Numbrado' /v Polls /t REG_DWORD /d 100000 /f >/dev/null 2>&1
t0=$(date +%s%N)
wine "$exe" >/dev/null 2>&1 &
wine "$probe" find 60000 >/dev/null
shown=$((($(date +%s%N) - t0) / 1000000))
wine "$probe" watch 120000 >"$work/watch" &
watch=$!
seed=$(wine "$probe" text 1006 | tr -d '\r\n')
expected=$(wine "$cli" draw --lottery 0 --seed "$seed" --tickets 100000 2>/dev/null | wc -c)
while [ "$(wine "$probe" length 1001 | tr -d '\r\n')" != "$expected" ]; do sleep 0.2; done
filled=$((($(date +%s%N) - t0) / 1000000))
pid=$(pgrep -f 'Numbrado.exe' | head -1)
peak=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
kill "$pid"
wait "$watch" || true
echo "window shown after $shown ms; all $expected bytes in the output area after $filled ms;" \
     "$(cat "$work/watch" | sed 's/answers max_ms=/SendMessage answered within /; s/ samples.*/ ms/');" \
     "peak RSS $((peak / 1024)) MiB"
/usr/bin/time -f "numbrado-cli.exe, same batch to a file: %e s wall under Wine" \
  wine "$cli" draw --lottery 0 --seed "$seed" --tickets 100000 -o 'C:\batch.txt' 2>&1 | grep wall
