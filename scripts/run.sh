#!/usr/bin/env bash
# Starts the desktop program just built (make run). Without a display to show
# it on, says so in one line instead of letting the toolkit fail.
set -euo pipefail
build=${1:-build/release}
program=$build/app/numbrado

if [ ! -x "$program" ]; then
  # Built without the desktop program (NUMBRADO_BUILD_GUI=OFF): show the CLI.
  echo "numbrado-cli draw --lottery 11 --generator standard --seed 1 --tickets 3"
  "$build/cli/numbrado-cli" draw --lottery 11 --generator standard --seed 1 --tickets 3
  "$build/cli/numbrado-cli" odds 6 49
  exit 0
fi

# A display we can reach: a Wayland socket, an X socket for a local
# display, or a remote X display (not checked), or a platform chosen by hand.
have_display() {
  [ -n "${QT_QPA_PLATFORM:-}" ] && return 0
  if [ -n "${WAYLAND_DISPLAY:-}" ]; then
    case $WAYLAND_DISPLAY in
      /*) [ -S "$WAYLAND_DISPLAY" ] && return 0 ;;
      *) [ -S "${XDG_RUNTIME_DIR:-/nonexistent}/$WAYLAND_DISPLAY" ] && return 0 ;;
    esac
  fi
  if [ -n "${DISPLAY:-}" ]; then
    case $DISPLAY in
      :*) local n=${DISPLAY#:}; n=${n%%.*}; [ -S "/tmp/.X11-unix/X$n" ] && return 0 ;;
      *) return 0 ;;
    esac
  fi
  return 1
}

if ! have_display; then
  echo "numbrado: no display to show its window on; run 'make run' in a desktop session, or 'xvfb-run $program' for a virtual one." >&2
  exit 0
fi
exec "$program"
