#!/usr/bin/env bash
# The picker as a screen reader meets it: the real program on Xvfb, a
# private D-Bus session with the AT-SPI bus and registry, read through
# AT-SPI (screen_reader_e2e.py).
#
# usage: screen_reader_e2e.sh NUMBRADO NUMBRADO_CLI
# Exit 77 (skipped) when a tool is missing.
set -euo pipefail
exe=$(realpath "$1") cli=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
. "$here/../tools/desktop.sh"
needs Xvfb openbox
need_atspi
export XDG_CONFIG_HOME=$desktop_work/config
unset QT_QPA_PLATFORM
start_desktop
with_atspi "$here/screen_reader_e2e.py" "$exe" "$cli"
