#!/usr/bin/env bash
# The output area's mouse habits with real X input on openbox, watched
# through AT-SPI in a D-Bus session of its own and through the X11 primary
# selection (mouse_habits_e2e.py).
#
# usage: mouse_habits_e2e.sh NUMBRADO
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
. "$here/../tools/desktop.sh"
needs Xvfb openbox xdotool
need_atspi
export XDG_CONFIG_HOME=$desktop_work/config
unset QT_QPA_PLATFORM
start_desktop
with_atspi "$here/mouse_habits_e2e.py" "$exe"
