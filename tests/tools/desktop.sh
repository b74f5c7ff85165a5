# Sourced by the end-to-end tests and the hand-over benchmarks: a virtual
# display of their own framed by the openbox window manager, and for the
# Windows program a throwaway Wine prefix on it. Everything goes when the
# sourcing script exits. $desktop_work is a scratch folder that goes too.
#   start_desktop   Xvfb + openbox; exports DISPLAY
#   start_wine      a booted Wine prefix with the dialogs' font; exports WINEPREFIX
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
  sleep 0.5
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
