#!/usr/bin/env bash
# The Windows installer under Wine, as a person meets it. Needs the Wine prefix
# that scripts/test-windows.sh sets up; skipped (77) without one.
#   installer_test.sh <CPackConfig.cmake> <built Numbrado.exe> <installer_probe.exe>
# 1. Silent install (/S /D=): the files as built; the Start menu shortcut the
#    installer made starts the installed program; the uninstall entry; the
#    version resources. Silent uninstall: the files, the shortcut and the
#    entry go, the user's profile stays.
# 2. The wizard, page by page: the licence page shows LICENSE, the finish page
#    says where settings live, and its "Run Numbrado" starts the program.
set -euo pipefail
config=$1
built=$2
probe=$3
[ -n "${WINEPREFIX:-}" ] || { echo "no WINEPREFIX: run through scripts/test-windows.sh"; exit 77; }
license=$(cd "$(dirname "$0")/../.." && pwd)/LICENSE
# No menu entries on the host's desktop for the shortcuts made in the prefix.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d"
work=$(mktemp -d "${TMPDIR:-/tmp}/numbrado-installer.XXXXXX")
background=()  # Wine processes started and not waited for

# After a failed check: nothing left running (it would hold CTest's output
# open), nothing left installed (a later install would try to run the
# uninstaller that the entry names, and stop when it is gone).
cleanup() {
  local pid dir
  wine "$probe" close Sortilex 500 >/dev/null 2>&1 || true
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null || true; done
  for dir in "$work/installed" "$work/wizard"; do
    [ -f "$dir/Uninstall.exe" ] &&
      timeout 60 wine "$dir/Uninstall.exe" /S "_?=$(windows_path "$dir")" >/dev/null 2>&1
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*"; exit 1; }
windows_path() { local p="Z:$1"; echo "${p//\//\\}"; }
probe() { wine "$probe" "$@" | tr -d '\r'; }

cpack -G NSIS --config "$config" -B "$work/out" >/dev/null
installer=$(ls "$work"/out/Numbrado-*-win64.exe)
version=$(basename "$installer" | sed 's/^Numbrado-\(.*\)-win64\.exe$/\1/')
quad=$(echo "$version" | awk -F. '{ printf "%d.%d.0.0", $1, $2 }')
uninstall_key="Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Numbrado $version"
profile_key='HKCU\Software\Quillmoor\Numbrado'

# The version resource a person sees in the file's properties.
check_version() {  # FILE ORIGINAL_NAME
  local info
  info=$(probe version "$(windows_path "$1")") || fail "no version resource in $2"
  for line in "FixedFileVersion=$quad" "FixedProductVersion=$quad" "FileVersion=$version" \
      "ProductVersion=$version" "CompanyName=Quillmoor" "ProductName=Numbrado" \
      "OriginalFilename=$2"; do
    grep -qxF "$line" <<<"$info" || fail "$2: no $line in its version resource:"$'\n'"$info"
  done
  grep -q '^FileDescription=..' <<<"$info" || fail "$2: no FileDescription"
  grep -q '^LegalCopyright=Copyright (c) [0-9]\{4\} ' <<<"$info" || fail "$2: no LegalCopyright"
}

# One value of the uninstall entry (HKLM for an install for all users, as
# under Wine, HKCU for one user only); empty when there is none.
entry() {  # VALUE
  local root
  for root in HKLM HKCU; do
    wine reg query "$root\\$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
      awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print; found = 1 }
                        END { exit !found }' && return 0
  done
  return 0
}

# The program's window, found from another process: it must be the installed
# Numbrado.exe; then it is closed and its process ends.
close_program() {  # INSTALLED_EXE
  local out
  out=$(probe close Sortilex 30000) || fail "no Sortilex window (or it did not close):"$'\n'"$out"
  grep -qixF "program $(windows_path "$1")" <<<"$out" ||
    fail "the window is not the installed program's:"$'\n'"$out"
}

# A user who has run Numbrado before has a profile.
wine reg add "$profile_key" /v Polls /t REG_DWORD /d 7 /f >/dev/null 2>&1

check_version "$installer" "$(basename "$installer")"

# --- 1. Silent install ---------------------------------------------------------
folder="$work/installed"
wine "$installer" /S "/D=$(windows_path "$folder")"
for f in Numbrado.exe Uninstall.exe bin/numbrado-cli.exe; do
  [ -f "$folder/$f" ] || fail "not installed: $f"
done
cmp "$folder/Numbrado.exe" "$built" || fail "the installed program is not the one built"
check_version "$folder/bin/numbrado-cli.exe" numbrado-cli.exe
check_version "$folder/Numbrado.exe" Numbrado.exe

# The Start menu shortcut the installer made, started as the shell starts it.
mapfile -t shortcuts < <(find "$WINEPREFIX/drive_c" -path '*/Start Menu/Programs/*' \
                              -iname 'Numbrado.lnk')
[ "${#shortcuts[@]}" -eq 1 ] || fail "expected one Numbrado.lnk in the Start menu: ${shortcuts[*]:-none}"
lnk=${shortcuts[0]}
[ "$(basename "$(dirname "$lnk")")" = Numbrado ] || fail "the shortcut is not in a Numbrado folder: $lnk"
# As a click does, without waiting: when the target is missing, start shows
# a message and waits for an answer.
wine start /unix "$lnk" </dev/null >/dev/null 2>&1 &
background+=($!)
close_program "$folder/Numbrado.exe"
wait "${background[-1]}" || fail "wine start failed on $lnk"

# The uninstall entry, as Apps & features reads it.
[ "$(entry DisplayVersion)" = "$version" ] || fail "DisplayVersion: '$(entry DisplayVersion)'"
[ "$(entry Publisher)" = Quillmoor ] || fail "Publisher: '$(entry Publisher)'"
[ "$(entry DisplayName)" = "Numbrado $version" ] || fail "DisplayName: '$(entry DisplayName)'"
icon=$(entry DisplayIcon)
[ "${icon,,}" = "$(windows_path "$folder/Numbrado.exe" | tr 'A-Z' 'a-z')" ] ||
  fail "DisplayIcon is not the installed program: '$icon'"
size_kib=$(( $(entry EstimatedSize) ))
files=$(find "$folder" -type f | wc -l)
actual_kib=$(find "$folder" -type f -printf '%s\n' | awk '{ s += $1 } END { print int(s / 1024) }')
[ "$size_kib" -ge $((actual_kib - files)) ] && [ "$size_kib" -le $((actual_kib + files)) ] ||
  fail "EstimatedSize is $size_kib KiB; the installed files take $actual_kib KiB"

# The key the installer notes its folder in, under the company's key.
install_key="HKLM\\Software\\Quillmoor\\Numbrado $version"
wine reg query "$install_key" >/dev/null 2>&1 || fail "the installer made no $install_key"

# In place (_?=), so that the uninstaller finishes before it returns.
wine "$folder/Uninstall.exe" /S "_?=$(windows_path "$folder")"
# Every key it made goes, the company's key too when nothing else is in it.
if wine reg query 'HKLM\Software\Quillmoor' >/dev/null 2>&1; then
  fail "the uninstaller left HKLM\Software\Quillmoor:"$'\n'"$(wine reg query 'HKLM\Software\Quillmoor' /s 2>&1 | tr -d '\r')"
fi
for f in Numbrado.exe bin/numbrado-cli.exe; do
  [ ! -e "$folder/$f" ] || fail "left behind by the uninstaller: $f"
done
[ ! -e "$lnk" ] || fail "the Start menu shortcut outlives the uninstall"
[ -z "$(entry UninstallString)" ] || fail "the uninstall entry outlives the uninstall"
profile=$(wine reg query "$profile_key" /v Polls 2>/dev/null | tr -d '\r' || true)
grep -q 'REG_DWORD *0x7$' <<<"$profile" || fail "the uninstaller took the user's profile ($profile_key)"

# --- 2. The wizard ----------------------------------------------------------------
folder="$work/wizard"
wine "$installer" "/D=$(windows_path "$folder")" </dev/null >/dev/null 2>&1 &
background+=($!)
pages=$(probe wizard "Numbrado $version Setup" 120000) ||
  fail "the wizard did not finish:"$'\n'"$pages"
wait "${background[-1]}" || fail "the installer failed"

# The licence page shows LICENSE, whole.
sed -n '/^box-begin$/,/^box-end$/p' <<<"$pages" | sed '1d;$d' >"$work/shown-licence"
diff <(sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' "$work/shown-licence") "$license" >/dev/null ||
  fail "the licence page does not show LICENSE:"$'\n'"$(cat "$work/shown-licence")"
# The finish page tells where settings live and offers to run the program.
finish=$(sed -n '/^page .*Finish/,$p' <<<"$pages")
grep -qF 'HKEY_CURRENT_USER\Software\Quillmoor\Numbrado' <<<"$finish" ||
  fail "the finish page does not say where settings live:"$'\n'"$finish"
grep -qx 'check Run Numbrado 1' <<<"$finish" ||
  fail "no checked \"Run Numbrado\" on the finish page:"$'\n'"$pages"
close_program "$folder/Numbrado.exe"
wine "$folder/Uninstall.exe" /S "_?=$(windows_path "$folder")"
[ ! -e "$folder/Numbrado.exe" ] || fail "left behind by the uninstaller: Numbrado.exe"

echo "installed, started from the Start menu and the finish page, and removed: $(basename "$installer")"
