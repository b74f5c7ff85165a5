#!/usr/bin/env bash
# numbrado-cli's check and draw --unique against their floors, in CPU
# seconds (the best of five runs) and peak memory:
#  - check of 10,000,000 tickets of 6 of 49 against bench/check_floor.c, a
#    minimal C loop that reads the same file without validating anything
#    (text and csv; goal: at most 1.5 times the floor), and against draw
#    writing them (text, csv and json);
#  - draw --unique of 1,000,000 tickets of 6 of 49 against a plain draw
#    (goal: at most 2.5 times, under 16 MB);
#  - odds --tiers for 6 of 49 (goal: under 5 ms of CPU).
#
# usage: bench/cli_check.sh [path/to/numbrado-cli]
set -euo pipefail
here=$(dirname "$(realpath "$0")")
cli=$(realpath "${1:-build/release/cli/numbrado-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${CC:-cc}" -O2 -o "$work/check_floor" "$here/check_floor.c"

# "CPU-seconds peak-KB" of the command: the least CPU (user + system, from
# getrusage, in microseconds) of five runs, and the largest peak memory as
# /usr/bin/time reports it (a child of Python would count Python's).
measure() {
  python3 - "$work/peak" "$@" <<'PY'
import resource, subprocess, sys
peakFile, command = sys.argv[1], sys.argv[2:]
best, peak = None, 0
for _ in range(5):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peakFile] + command, stdout=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime
    best = cpu if best is None else min(best, cpu)
    peak = max(peak, int(open(peakFile).read().split()[-1]))
print(f"{best:.3f} {peak}")
PY
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

draw=(-q -t 10000000 -k 6 -n 49 -s 1)
for format in text csv json; do
  read -r drew _ < <(measure "$cli" draw "${draw[@]}" --format "$format" -o "$work/t.$format")
  read -r checked checkedKb < <(measure "$cli" check --draw 1,2,3,4,5,6 -k 6 -n 49 "$work/t.$format")
  line="check 10,000,000 tickets of 6 of 49 ($format): ${checked} s CPU, ${checkedKb} KB peak;"
  line+=" draw ${drew} s, ratio $(ratio "$checked" "$drew")"
  if [ "$format" != json ]; then
    read -r floor _ < <(measure "$work/check_floor" "$work/t.$format" 1,2,3,4,5,6)
    line+="; C floor ${floor} s, ratio $(ratio "$checked" "$floor") (goal 1.5)"
  fi
  echo "$line"
  rm -f "$work/t.$format"
done

unique=(draw -q -t 1000000 -k 6 -n 49 -s 1 --format csv)
read -r plain plainKb < <(measure "$cli" "${unique[@]}")
read -r uniq uniqKb < <(measure "$cli" "${unique[@]}" --unique)
echo "draw 1,000,000 tickets of 6 of 49: plain ${plain} s CPU, ${plainKb} KB peak;" \
     "--unique ${uniq} s, ${uniqKb} KB peak; ratio $(ratio "$uniq" "$plain") (goal 2.5, 16 MB)"

runs=200
start=$(date +%s%N)
for _ in $(seq $runs); do "$cli" odds 6 49 --tiers >/dev/null; done
echo "odds 6 49 --tiers: $(( ($(date +%s%N) - start) / runs / 1000 )) us wall a run, process start included"
