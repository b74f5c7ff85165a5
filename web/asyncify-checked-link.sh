#!/bin/sh
# Runs the page's link and fails it when binaryen says that an entry of the
# Asyncify list matches no function: the list would no longer say what waits.
log=$(mktemp) || exit 1
"$@" 2>"$log"
status=$?
cat "$log" >&2
if grep -Eq "Asyncify [a-z]+list contained a non-(matching pattern|existing function name)" "$log"; then
  echo "asyncify-checked-link: an entry of the waiting calls in web/CMakeLists.txt names no function" >&2
  status=1
fi
rm -f "$log"
exit $status
