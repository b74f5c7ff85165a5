#!/usr/bin/env bash
# The package as a user meets it: installed with dpkg, the installed programs
# run (numbrado-cli draws, numbrado opens its window on a virtual display
# with a window manager), then removed, leaving the machine as it was.
# Needs root; skipped (77) without it, and where numbrado or any file of the
# package is already on the machine, which removing it again would take away.
#   deb_install_test.sh <folder made by deb_package.sh> <tests/tools/desktop.sh>
set -euo pipefail
folder=$1
desktop_sh=$2
deb=$(ls "$folder"/numbrado_*.deb)
root=$folder/root

[ "$(id -u)" -eq 0 ] || { echo "skipped: installing a package needs root (CI runs make test as root)"; exit 77; }
if [ -n "$(dpkg-query -W -f='${db:Status-Status}' numbrado 2>/dev/null)" ] &&
   [ "$(dpkg-query -W -f='${db:Status-Status}' numbrado)" != not-installed ]; then
  echo "skipped: the package numbrado is already on this machine and is left as it is"
  exit 77
fi
mapfile -t files < <(cd "$root" && find . ! -type d | sed 's|^\.||' | sort)
mapfile -t dirs < <(cd "$root" && find . -mindepth 1 -type d | sed 's|^\.||' | sort)
for f in "${files[@]}"; do
  [ ! -e "$f" ] || { echo "skipped: $f is already here; removing the package would delete it"; exit 77; }
done
dirs_before=$(for d in "${dirs[@]}"; do [ -d "$d" ] && echo "$d"; done)

source "$desktop_sh"
installed=""
cleanup() {
  [ -z "$installed" ] || dpkg --purge numbrado >/dev/null 2>&1 || true
  desktop_cleanup
}
trap cleanup EXIT

installed=1
dpkg -i "$deb"
fail=0

# numbrado-cli from where the package put it.
version=$(/usr/bin/numbrado-cli --version | head -1)
[ "$version" = "numbrado-cli $(dpkg-deb -f "$deb" Version)" ] ||
  { echo "numbrado-cli --version: $version, the package: $(dpkg-deb -f "$deb" Version)"; fail=1; }
drawn=$(/usr/bin/numbrado-cli draw --lottery 11 --generator standard --seed 1 --tickets 3 --format csv)
want=$'1,10,24,28,29,40\n9,18,37,41,43,44\n1,5,15,18,26,35'  # the README's example
[ "$drawn" = "$want" ] || { echo "numbrado-cli draw gave:"; echo "$drawn"; fail=1; }

# numbrado from where the package put it, with a profile of its own.
export XDG_CONFIG_HOME=$desktop_work/config
unset QT_QPA_PLATFORM
start_desktop
/usr/bin/numbrado >"$desktop_work/numbrado.log" 2>&1 &
pid=$!
desktop_pids+=("$pid")
window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Sortilex$' | head -1 || true)
if [ -z "$window" ]; then
  echo "no Sortilex window from /usr/bin/numbrado"; cat "$desktop_work/numbrado.log"; fail=1
else
  # Launchers match the window to its desktop entry by the window's class.
  class=$(xprop -id "$window" WM_CLASS)
  wanted=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/io.github.numbrado.numbrado.desktop)
  [ -n "$wanted" ] && grep -q "\"$wanted\"" <<<"$class" ||
    { echo "StartupWMClass=$wanted, the window's $class"; fail=1; }
fi
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true

# Removed, nothing of it is left: no file, no folder it made, no record.
dpkg -r numbrado
installed=""
for f in "${files[@]}"; do
  [ ! -e "$f" ] || { echo "left behind: $f"; fail=1; }
done
dirs_after=$(for d in "${dirs[@]}"; do [ -d "$d" ] && echo "$d"; done)
[ "$dirs_before" = "$dirs_after" ] ||
  { echo "folders before and after differ:"; diff <(echo "$dirs_before") <(echo "$dirs_after") || true; fail=1; }
status=$(dpkg-query -W -f='${db:Status-Status}' numbrado 2>/dev/null || true)
if [ -n "$status" ] && [ "$status" != not-installed ]; then
  echo "dpkg still records numbrado as $status"; dpkg --purge numbrado >/dev/null; fail=1
fi
exit $fail
