# Sourced by the end-to-end tests and the hand-over benchmarks: a virtual
# display of their own framed by the openbox window manager, and for the
# Windows program a throwaway Wine prefix on it. Everything goes when the
# sourcing script exits. $desktop_work is a scratch folder that goes too.
#   needs TOOL...   skips the test (exit 77) when one is not installed
#   start_desktop   Xvfb + openbox; exports DISPLAY
#   start_wine      a booted Wine prefix with the dialogs' font; exports WINEPREFIX
#   wait_framed WIN the window manager has framed the window and placed it
#   need_atspi      skips the test (exit 77) without D-Bus, AT-SPI or its Python bindings
#   with_atspi PY.. a Python script in a D-Bus session of its own, read through AT-SPI
# Waits are on the state needed, each with a generous ceiling.
desktop_work=$(mktemp -d "${TMPDIR:-/tmp}/numbrado-desktop.XXXXXX")
desktop_pids=()
desktop_wine=""

desktop_cleanup() {
  [ -n "$desktop_wine" ] && { wineserver -k >/dev/null 2>&1 || true; }
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$desktop_work"
}
trap desktop_cleanup EXIT

needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

. "$(dirname "${BASH_SOURCE[0]}")/free_display.sh"

start_desktop() {
  local try
  for try in 1 2 3; do
    try_desktop && return 0
    echo "(try $try of 3 to start a desktop failed)" >&2
  done
  return 1
}

try_desktop() {
  local n x wm
  n=$(free_display)
  : >"$desktop_work/display"
  Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$desktop_work/display" \
    >"$desktop_work/xvfb.log" 2>&1 &
  x=$!
  desktop_pids+=($x)
  timeout 30 bash -c "until [ -s '$desktop_work/display' ] || ! kill -0 $x 2>/dev/null; do sleep 0.02; done" || true
  if ! [ -s "$desktop_work/display" ]; then
    echo "Xvfb did not start on :$n:" >&2; cat "$desktop_work/xvfb.log" >&2
    kill "$x" 2>/dev/null; return 1
  fi
  export DISPLAY=":$n"
  openbox >"$desktop_work/openbox.log" 2>&1 &
  wm=$!
  desktop_pids+=($wm)
  # The window manager is there once it has claimed the root window.
  timeout 30 bash -c "until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 $wm 2>/dev/null || exit 1; sleep 0.02; done" && return 0
  echo "openbox did not start on $DISPLAY ($(kill -0 $wm 2>/dev/null && echo running || echo ended)):" >&2
  cat "$desktop_work/openbox.log" >&2
  xprop -root >/dev/null || echo "and the display $DISPLAY does not answer" >&2
  kill "$wm" "$x" 2>/dev/null
  return 1
}

# openbox sets the frame's extents on a window when it has framed it; the
# window then stays where it is until someone moves it.
wait_framed() {
  timeout 30 bash -c "until xprop -id $1 _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do sleep 0.02; done" ||
    { echo "the window manager never framed window $1" >&2; return 1; }
}

need_atspi() {
  needs dbus-run-session xclip /usr/libexec/at-spi-bus-launcher
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    { echo "skipped: AT-SPI's Python bindings are not installed"; exit 77; }
}

# The session bus starts the AT-SPI bus and its registry when first asked;
# their chatter on the way is dropped.
with_atspi() {
  export XDG_RUNTIME_DIR=$desktop_work/runtime
  mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
  dbus-run-session -- /usr/bin/python3 "$@" 2>&1 |
    grep -v -e 'Failed to set fd limit' -e 'Activating service' -e 'Successfully activated' \
            -e 'SpiRegistry daemon is running'
}

start_wine() {
  export WINEPREFIX=$desktop_work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  desktop_wine=1
  timeout 300 wineboot --init >/dev/null 2>&1
  timeout 120 wineserver -w
  # The dialogs' font, MS Sans Serif, as Wine ships it (Debian's fonts-wine).
  cp /usr/share/wine/fonts/sserife.fon "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  wineserver -p >/dev/null 2>&1
}
