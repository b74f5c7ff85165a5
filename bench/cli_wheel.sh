#!/usr/bin/env bash
# numbrado-cli wheel: CPU seconds, peak memory and size for the wheels the
# issue names, the yardsticks and the largest requests still accepted
# (goal: every accepted request within 5 s of CPU and 100 MB). The search has
# a fixed effort, so one run says it all.
#
# usage: bench/cli_wheel.sh [path/to/numbrado-cli]
set -euo pipefail
cli=$(realpath "${1:-build/release/cli/numbrado-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf '%-26s %8s %8s %8s %8s %10s\n' "numbers picks T/M" tickets greedy bound cpu-s peak-KB
while read -r numbers picks guarantee; do
  if ! /usr/bin/time -f "%U %S %M" -o "$work/time" "$cli" wheel -q -N "$numbers" -k "$picks" -G "$guarantee" \
      -f json >"$work/wheel.json" 2>"$work/err"; then
    printf '%-26s refused: %s\n' "$numbers $picks $guarantee" "$(head -c 60 "$work/err")"
    continue
  fi
  read -r user sys peak < <(tail -1 "$work/time")
  python3 - "$work/wheel.json" "$numbers $picks $guarantee" "$user" "$sys" "$peak" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
cpu = float(sys.argv[3]) + float(sys.argv[4])
print("%-26s %8d %8d %8s %8.2f %10s" % (sys.argv[2], len(d["tickets"]), d["greedy_tickets"],
                                       d.get("lower_bound", "-"), cpu, sys.argv[5]))
PY
done <<'CASES'
1-10 6 3
1-12 6 3
1-10 6 4
1-22 6 3
1-14 6 3
1-16 6 3
1-18 6 3
1-15 6 4
1-12 6 4/5
1-15 6 3/4
1-20 6 3/4
1-22 6 4/6
1-40 6 3
1-50 5 3
1-64 3 2
1-49 6 3/6
CASES
