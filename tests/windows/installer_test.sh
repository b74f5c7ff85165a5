#!/usr/bin/env bash
# The Windows installer under Wine: made by CPack, run silently into a folder
# of its own, then its uninstaller run silently. Needs the Wine prefix that
# scripts/test-windows.sh sets up; skipped (77) without one.
#   installer_test.sh <CPackConfig.cmake> <built Numbrado.exe>
set -euo pipefail
config=$1
built=$2
[ -n "${WINEPREFIX:-}" ] || { echo "no WINEPREFIX: run through scripts/test-windows.sh"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/numbrado-installer.XXXXXX")
trap 'rm -rf "$work"' EXIT

cpack -G NSIS --config "$config" -B "$work/out" >/dev/null
installer=$(ls "$work"/out/Numbrado-*-win64.exe)
folder="$work/installed"
windows_folder="Z:${folder//\//\\}"

wine "$installer" /S "/D=$windows_folder"
for f in Numbrado.exe Uninstall.exe bin/numbrado-cli.exe; do
  [ -f "$folder/$f" ] || { echo "not installed: $f"; exit 1; }
done
cmp "$folder/Numbrado.exe" "$built" || { echo "the installed program is not the one built"; exit 1; }

# In place (_?=), so that the uninstaller finishes before it returns.
wine "$folder/Uninstall.exe" /S "_?=$windows_folder"
for f in Numbrado.exe bin/numbrado-cli.exe; do
  [ ! -e "$folder/$f" ] || { echo "left behind by the uninstaller: $f"; exit 1; }
done
echo "installed and removed: $(basename "$installer")"
