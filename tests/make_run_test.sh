#!/usr/bin/env bash
# `make run` builds the folder it runs: BUILD=build/<preset> configures and
# builds that preset, the default stays the release build, and a folder that
# is no preset's and holds no build is refused with a message.
#   make_run_test.sh <source folder>
set -euo pipefail
src=$1
fail=0

# BUILD as given | the preset built | the folder run
rows=(
  "|release|build/release"
  "build/release|release|build/release"
  "build/debug|debug|build/debug"
  "build/debug/|debug|build/debug/"
  "./build/asan|asan|./build/asan"
)
for row in "${rows[@]}"; do
  IFS='|' read -r build preset folder <<<"$row"
  args=(-n -s -C "$src" run)
  [ -n "$build" ] && args+=("BUILD=$build")
  plan=$(make "${args[@]}" 2>&1) || { echo "BUILD='$build': make -n failed: $plan"; fail=1; continue; }
  for want in "cmake --preset $preset" "cmake --build --preset $preset" "scripts/run.sh $folder"; do
    grep -qxF -- "$want" <<<"$plan" || { echo "BUILD='$build': no '$want' in:"; echo "$plan"; fail=1; }
  done
  # No other preset is built on the way.
  if [ "$(grep -c -- '--preset' <<<"$plan")" -ne 2 ]; then
    echo "BUILD='$build': builds more than one preset:"; echo "$plan"; fail=1
  fi
done

# A folder of no preset: built as configured, or refused. The package
# setup is taken as done (-o setup), so nothing is installed here.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
set +e
out=$(make -s -C "$src" -o setup build "BUILD=$scratch/none" 2>&1)
status=$?
set -e
if [ "$status" -eq 0 ] || ! grep -q "BUILD=$scratch/none is neither" <<<"$out"; then
  echo "an unconfigured folder: want a refusal, got status $status: $out"; fail=1
fi
plan=$(make -n -s -C "$src" run "BUILD=$scratch/other")
grep -qxF -- "cmake --build '$scratch/other'" <<<"$plan" && ! grep -q -- '--preset' <<<"$plan" ||
  { echo "another folder: want it built as configured, got:"; echo "$plan"; fail=1; }

exit $fail
