# Sourced by the end-to-end tests and the hand-over benchmarks: a virtual
# display of their own framed by the openbox window manager, and for the
# Windows program a throwaway Wine prefix on it. Everything goes when the
# sourcing script exits. $desktop_work is a scratch folder that goes too.
#   start_desktop   Xvfb + openbox; exports DISPLAY
#   start_wine      a booted Wine prefix with the dialogs' font; exports WINEPREFIX
#   wait_framed WIN the window manager has framed the window and placed it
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

start_desktop() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$desktop_work/display" \
    >/dev/null 2>&1 &
  desktop_pids+=($!)
  local _
  for _ in $(seq 100); do [ -s "$desktop_work/display" ] && break; sleep 0.1; done
  [ -s "$desktop_work/display" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$desktop_work/display")"
  openbox >/dev/null 2>&1 &
  desktop_pids+=($!)
  # The window manager is there once it has claimed the root window.
  timeout 30 bash -c 'until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    sleep 0.02; done' || { echo "openbox did not start" >&2; return 1; }
}

# openbox sets the frame's extents on a window when it has framed it; the
# window then stays where it is until someone moves it.
wait_framed() {
  timeout 30 bash -c "until xprop -id $1 _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do sleep 0.02; done" ||
    { echo "the window manager never framed window $1" >&2; return 1; }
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
