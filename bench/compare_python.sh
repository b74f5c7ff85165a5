#!/usr/bin/env bash
# Times 10 million 6-of-49 tickets written to /dev/null by numbrado-cli and
# by a plain Python loop (random.sample, sorted, the same text: a tab after
# every number, CR LF after every ticket), and prints both times and the
# ratio. Goal: numbrado-cli at least 100 times faster.
#
#   bench/compare_python.sh PATH-TO-numbrado-cli [--quick]
#
# --quick times Python on 1 million tickets and scales by 10.
#
# Both are single-threaded, so the ratio is taken on CPU time (user + sys),
# which other jobs on a shared machine disturb far less than the wall clock;
# wall times are printed beside it. The verdict is printed; the exit status
# is 0 whatever it says (timings are no pass/fail test).
set -euo pipefail

usage() { echo "usage: $0 PATH-TO-numbrado-cli [--quick]" >&2; exit 2; }
[ $# -ge 1 ] || usage
cli=$1
quick=0
[ "${2:-}" = "--quick" ] && quick=1
[ -x "$cli" ] || { echo "$0: $cli is not an executable" >&2; exit 1; }
command -v python3 >/dev/null || { echo "$0: python3 is needed" >&2; exit 1; }

tickets=10000000
py_tickets=$tickets
[ $quick -eq 1 ] && py_tickets=1000000
runs=3
timing=$(mktemp)
trap 'rm -f "$timing"' EXIT

# Runs the command with stdout to /dev/null; sets wall and cpu (seconds).
measure() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" > /dev/null 2>/dev/null; } 2> "$timing"
  read -r wall user sys < "$timing"
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.3f", u + s }')
}

py_loop='
import random, sys
count = int(sys.argv[1])
random.seed(1)
pool = range(1, 50)
with open("/dev/null", "w", newline="") as out:
    write = out.write
    for _ in range(count):
        write("\t".join(map(str, sorted(random.sample(pool, 6)))) + "\t\r\n")
'

echo "10,000,000 tickets of 6 out of 49 to /dev/null; $("$cli" --version)"

measure python3 -c "$py_loop" "$py_tickets"
py_wall=$wall py_cpu=$cpu
note=""
if [ $quick -eq 1 ]; then
  py_wall=$(awk -v t="$wall" 'BEGIN { printf "%.3f", t * 10 }')
  py_cpu=$(awk -v t="$cpu" 'BEGIN { printf "%.3f", t * 10 }')
  note="  (timed on 1,000,000 tickets, scaled x10)"
fi
printf '%-40s cpu %8.3f s  wall %8.3f s%s\n' "python3 random.sample loop" "$py_cpu" "$py_wall" "$note"

for generator in recommended standard minimal; do
  best_cpu="" best_wall=""
  for _ in $(seq $runs); do
    measure "$cli" draw --picks 6 --pool 49 --generator "$generator" --seed 1 --tickets $tickets
    if [ -z "$best_cpu" ] || awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }'; then best_cpu=$cpu; fi
    if [ -z "$best_wall" ] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then best_wall=$wall; fi
  done
  ratio=$(awk -v p="$py_cpu" -v c="$best_cpu" 'BEGIN { printf "%.0f", p / (c > 0 ? c : 0.001) }')
  wall_ratio=$(awk -v p="$py_wall" -v c="$best_wall" 'BEGIN { printf "%.0f", p / (c > 0 ? c : 0.001) }')
  verdict="goal met"
  [ "$ratio" -ge 100 ] || verdict="below the goal of 100"
  printf '%-40s cpu %8.3f s  wall %8.3f s  ratio %s (wall %s)  %s\n' \
    "numbrado-cli --generator $generator" "$best_cpu" "$best_wall" "$ratio" "$wall_ratio" "$verdict"
done
echo "numbrado-cli: best of $runs runs; recommended is its default generator"
