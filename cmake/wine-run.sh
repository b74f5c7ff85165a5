#!/usr/bin/env bash
# CTest's emulator for the Windows build: runs one program under Wine in the
# prefix and on the display that scripts/test-windows.sh made, and tells a
# program that never started from one that ran and failed.
#
# usage: wine-run.sh PROGRAM.exe [ARGS...]
if [ -z "${NUMBRADO_WINE_HARNESS:-}" ]; then
  echo "numbrado: the Windows tests run under Wine in a prefix and on a display of their own;" \
       "run them with scripts/test-windows.sh [ctest arguments], e.g. scripts/test-windows.sh -R Picker" >&2
  exit 1
fi
# Debian's wine script prints a wine32 hint on stderr unless Wine is told to
# be quiet; programs' own output must come first and alone.
export WINEDEBUG=${WINEDEBUG:--all}

program=$1
# Other programs (numbrado-cli's own tests) run as they are: their pipes are
# part of what is tested.
[ -n "${NUMBRADO_GTEST:-}" ] || exec wine "$@"
out=$(mktemp "${TMPDIR:-/tmp}/numbrado-wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT

run() {
  wine "$@" >"$out" 2>&1
  status=$?
  cat "$out"
}

run "$@"
# A test program always says something (GoogleTest flushes its first lines
# before any test runs). Nothing at all, with a failure, means Wine never
# started it: say so, and give it one more start, so that the run reports
# the program, not the harness.
if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
  echo "numbrado: $(basename "$program") did not start under Wine (status $status); starting it again" >&2
  run "$@"
  if [ "$status" -ne 0 ] && [ ! -s "$out" ]; then
    echo "numbrado: $(basename "$program") did not start under Wine twice (status $status): not run, not passed" >&2
  fi
fi
# A GoogleTest program that ran tests says how many passed; exit status 0
# without that line is no pass.
if [ "$status" -eq 0 ] && [[ " $* " != *" --gtest_list_tests "* ]] &&
   ! grep -q '^\[  PASSED  \]' "$out"; then
  echo "numbrado: $(basename "$program") ended with status 0 but ran no test: not a pass" >&2
  exit 1
fi
exit "$status"
