#!/usr/bin/env bash
# Builds every configuration and runs every test: the release build, the web
# page in headless chromium, the whole program again under ASan+UBSan (widget
# tests included, end-to-end runs under Xvfb left to the release build), the
# fuzz target of check's ticket readers for under a minute (clang), and the
# Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

run_preset() {
  local preset=$1
  cmake --preset "$preset" -DNUMBRADO_WERROR=$werror
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
}

run_preset release
scripts/test-web.sh
run_preset asan
run_preset fuzz
if [ -x scripts/test-windows.sh ]; then
  scripts/test-windows.sh
fi
