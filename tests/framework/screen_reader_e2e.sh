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
for tool in Xvfb openbox dbus-run-session xclip /usr/libexec/at-spi-bus-launcher; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
  { echo "skipped: AT-SPI's Python bindings are not installed"; exit 77; }

. "$here/../tools/desktop.sh"
export XDG_CONFIG_HOME=$desktop_work/config XDG_RUNTIME_DIR=$desktop_work/runtime
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
start_desktop
# The session bus starts the AT-SPI bus and its registry when first asked.
dbus-run-session -- /usr/bin/python3 "$here/screen_reader_e2e.py" "$exe" "$cli" 2>&1 |
  grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
          -e 'SpiRegistry daemon is running'
