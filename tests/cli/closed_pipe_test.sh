#!/usr/bin/env bash
# A reader that goes away ends numbrado-cli quietly, with status 141: the
# Windows build's answer to SIGPIPE (Linux's is tested in cli_test).
# Usage: closed_pipe_test.sh [RUNNER...] NUMBRADO_CLI
set -u
status_file=$(mktemp)
err_file=$(mktemp)
trap 'rm -f "$status_file" "$err_file"' EXIT
failed=0
for args in "draw -s 1 -t 100000000" "draw -s 1 -t 100000000 -f json" "draw -s 1 -k 2000000 -n 4294967295"; do
  # shellcheck disable=SC2086 # the words of $args are the arguments
  { "$@" $args 2>"$err_file"; echo $? >"$status_file"; } | head -c 10 >/dev/null
  status=$(cat "$status_file")
  if [ "$status" != 141 ] || [ -s "$err_file" ]; then
    echo "FAIL: $args: status $status, stderr: $(cat "$err_file")"
    failed=1
  fi
done
exit $failed
