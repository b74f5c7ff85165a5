#!/usr/bin/env bash
# numbrado-cli's own commands against each other: `check` reading 10,000,000
# tickets of 6 of 49 against `draw` writing them (goal: at most twice as
# long), and `odds --tiers` for 6 of 49 (goal: under 5 ms of CPU).
#
# usage: bench/cli_check.sh [path/to/numbrado-cli]
set -euo pipefail
cli=$(realpath "${1:-build/release/cli/numbrado-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpu() { /usr/bin/time -f "%U %S" "$@" 2>&1 >/dev/null | tail -1 | awk '{printf "%.2f", $1 + $2}'; }

for format in text csv json; do
  drew=$(cpu "$cli" draw -q -t 10000000 -k 6 -n 49 -s 1 --format "$format" -o "$work/t.$format")
  checked=$(cpu "$cli" check --draw 1,2,3,4,5,6 -k 6 -n 49 "$work/t.$format")
  echo "10,000,000 tickets of 6 of 49 ($format): draw ${drew} s CPU, check ${checked} s CPU," \
       "ratio $(awk -v a="$checked" -v b="$drew" 'BEGIN { printf "%.2f", a / b }')"
done
runs=200
start=$(date +%s%N)
for _ in $(seq $runs); do "$cli" odds 6 49 --tiers >/dev/null; done
echo "odds 6 49 --tiers: $(( ($(date +%s%N) - start) / runs / 1000 )) us wall a run, process start included"
