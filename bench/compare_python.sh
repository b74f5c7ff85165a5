#!/usr/bin/env bash
# Times 10 million 6-of-49 tickets written to /dev/null by numbrado-cli and
# by a plain Python loop (random.sample, sorted, the same text: a tab after
# every number, CR LF after every ticket), and prints both times and the
# ratio. Goal: numbrado-cli at least 100 times faster. The verdict is
# printed; the exit status is 0 whatever it says (timings on a shared
# machine are no pass/fail test).
#
#   bench/compare_python.sh PATH-TO-numbrado-cli [--quick]
#
# --quick times Python on 1 million tickets and scales by 10.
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

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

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

echo "10,000,000 tickets of 6 out of 49 to /dev/null"
echo "numbrado-cli: $("$cli" --version), best of $runs runs per generator"

start=$(now)
python3 -c "$py_loop" "$py_tickets"
py_ns=$(( $(now) - start ))
if [ $quick -eq 1 ]; then
  py_ns=$(( py_ns * 10 ))
  echo "python3 random.sample loop: $(seconds $py_ns) s (timed on 1,000,000 tickets, scaled x10)"
else
  echo "python3 random.sample loop: $(seconds $py_ns) s"
fi

for generator in recommended standard minimal; do
  best=0
  for _ in $(seq $runs); do
    start=$(now)
    "$cli" draw --picks 6 --pool 49 --generator "$generator" --seed 1 --tickets $tickets > /dev/null
    ns=$(( $(now) - start ))
    if [ $best -eq 0 ] || [ $ns -lt $best ]; then best=$ns; fi
  done
  ratio=$(awk -v p="$py_ns" -v c="$best" 'BEGIN { printf "%.0f", p / c }')
  verdict="goal met"
  [ "$ratio" -ge 100 ] || verdict="below the goal of 100"
  default=""
  [ $generator = recommended ] && default=" (the default)"
  printf 'numbrado-cli --generator %-12s %s s   ratio %s  %s%s\n' \
    "$generator" "$(seconds $best)" "$ratio" "$verdict" "$default"
done
