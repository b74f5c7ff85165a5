#!/usr/bin/env bash
# Builds the web page into build/web/ with Debian's emscripten (make web).
set -euo pipefail
cd "$(dirname "$0")/.."
# emcc's JavaScript optimizer needs acorn, which Debian keeps in its own
# Node.js module folder (node-acorn).
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset web >/dev/null
cmake --build --preset web -j "$(nproc)"
