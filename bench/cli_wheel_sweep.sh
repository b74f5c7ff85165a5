#!/usr/bin/env bash
# numbrado-cli wheel over whole families: for each shape (picks, T/M), every
# count of numbers from the smallest up to 64 or until refused. Prints each
# size with its wall and CPU time, marks every place where one number fewer
# takes more tickets, and ends with the slowest request.
# Goal: no mark; every request within 2 s of wall time on a 2-core machine.
#
# usage: bench/cli_wheel_sweep.sh [path/to/numbrado-cli]   (about 10 minutes)
set -euo pipefail
cli=$(realpath "${1:-build/release/cli/numbrado-cli}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
slowest="0 -"
while read -r k g; do
  t=${g%/*} m=${g#*/} prev=0
  lo=$((k + 1 > m ? k + 1 : m))
  for v in $(seq "$lo" 64); do
    if ! /usr/bin/time -f "%e %U" -o "$work/time" "$cli" wheel -q -N "1-$v" -k "$k" -G "$g" >"$work/wheel" 2>/dev/null; then
      echo "$k $g $v numbers: refused"
      break
    fi
    read -r wall cpu <"$work/time"
    size=$(wc -l <"$work/wheel")
    mark=""
    ((size < prev)) && mark="  LARGER FOR FEWER NUMBERS ($((v - 1)) took $prev)"
    echo "$k $g $v numbers: $size tickets, $wall s wall, $cpu s CPU$mark"
    awk -v w="$wall" -v s="${slowest%% *}" 'BEGIN { exit !(w > s) }' && slowest="$wall $k $g $v numbers"
    prev=$size
  done
done <<'SHAPES'
6 2/3
6 2/4
6 2/5
6 2/6
6 3/3
6 3/4
6 3/5
6 3/6
6 4/4
6 4/5
6 4/6
6 5/6
5 2/3
5 2/4
5 2/5
5 3/4
5 3/5
5 4/5
7 2/3
7 3/4
7 3/6
7 4/6
4 2/3
4 3/4
5 2/2
5 3/3
7 2/2
4 2/2
4 3/3
SHAPES
echo "slowest: ${slowest#* } (${slowest%% *} s wall)"
