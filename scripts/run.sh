#!/usr/bin/env bash
# Starts the program just built. Until the desktop program exists: a CLI example.
set -euo pipefail
build=${1:-build/release}
if [ -x "$build/app/numbrado" ]; then
  exec "$build/app/numbrado"
fi
echo "numbrado-cli draw --lottery 11 --generator standard --seed 1 --tickets 3"
"$build/cli/numbrado-cli" draw --lottery 11 --generator standard --seed 1 --tickets 3
"$build/cli/numbrado-cli" odds 6 49
