#!/usr/bin/env bash
# Builds the Windows program with MinGW-w64 and runs its tests under Wine, in
# a Wine prefix and on a virtual X display of its own, both thrown away after.
# NUMBRADO_WINDOWS_BUILD=dir builds and tests in dir instead of the windows
# preset's folder; arguments are passed on to ctest (e.g. -R Picker).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
werror=OFF
[ -n "${CI:-}" ] && werror=ON

build_dir=${NUMBRADO_WINDOWS_BUILD:-}
if [ -n "$build_dir" ]; then
  cmake --preset windows -B "$build_dir" -DNUMBRADO_WERROR=$werror >/dev/null
  cmake --build "$build_dir" -j "$jobs"
else
  cmake --preset windows -DNUMBRADO_WERROR=$werror >/dev/null
  cmake --build --preset windows -j "$jobs"
fi

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/numbrado-wine.XXXXXX")
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
xvfb_pid=""

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# A display of our own: Xvfb picks a number no server here holds and writes
# it to fd 3 once it takes clients.
display_file="$WINEPREFIX.display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
[ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"

# Create the prefix; a first boot that hangs or fails is tried once more on a
# fresh prefix before giving up.
boot() {
  timeout 300 wineboot --init >/dev/null 2>&1 && timeout 300 wineserver -w
}
if ! boot; then
  echo "wineboot failed; retrying on a fresh prefix" >&2
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" && mkdir -p "$WINEPREFIX"
  boot
fi
# Windows live on a Wine desktop of their own, so focus and activation are
# Wine's alone (with no X window manager, hiding a window would otherwise wait
# two seconds for one).
wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x1024 /f >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
timeout 120 wineserver -w
# The dialogs' font, MS Sans Serif, as Wine ships it (Debian's fonts-wine);
# without it Wine draws them in a wider substitute that clips their labels.
if [ -f /usr/share/wine/fonts/sserife.fon ]; then
  cp /usr/share/wine/fonts/sserife.fon "$WINEPREFIX/drive_c/windows/Fonts/"
fi

# Keep one wineserver and Wine's own services for the whole run, so each test
# starts in a blink. They are started here, away from CTest's output pipes:
# started by the first test instead, they would hold its pipe open and CTest
# would wait on them until its timeout.
wineserver -p >/dev/null 2>&1
wine cmd.exe /c exit </dev/null >/dev/null 2>&1

export NUMBRADO_WINE_HARNESS=1
if [ -n "$build_dir" ]; then
  ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" "$@"
else
  ctest --preset windows -j "$jobs" "$@"
fi
