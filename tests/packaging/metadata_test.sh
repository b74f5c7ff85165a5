#!/usr/bin/env bash
# The desktop entry and the AppStream metadata as the package installs them:
# both valid, and found by each other (the entry's file name is the
# component id). AppStream before 1.0 does not know <developer> yet and says
# so as information; nothing else may be reported, pedantic hints included.
#   metadata_test.sh <folder made by deb_package.sh>
set -euo pipefail
root=$1/root
fail=0

shopt -s nullglob
entries=("$root"/usr/share/applications/*.desktop)
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
[ ${#entries[@]} -eq 1 ] && [ ${#metainfo[@]} -eq 1 ] ||
  { echo "want one desktop entry and one metainfo file: ${entries[*]} ${metainfo[*]}"; exit 1; }

remarks=$(desktop-file-validate "${entries[0]}" 2>&1) || fail=1
[ -z "$remarks" ] || { echo "desktop-file-validate: $remarks"; fail=1; }

id=$(basename "${metainfo[0]}" .metainfo.xml)
[ "$(basename "${entries[0]}" .desktop)" = "$id" ] ||
  { echo "desktop entry $(basename "${entries[0]}") is not named after the component $id"; fail=1; }

# validate-tree also finds the desktop entry the metainfo launches.
report=$(appstreamcli validate-tree --pedantic --no-net "$root" 2>&1) || fail=1
echo "$report"
issues=$(grep -E '^ *[EWIP]: ' <<<"$report" || true)
version=$(appstreamcli --version | grep -oE '[0-9]+(\.[0-9]+)+' | head -1)
if dpkg --compare-versions "$version" lt 1.0; then
  issues=$(grep -v -E "^ *I: $id:[0-9]+: unknown-tag developer$" <<<"$issues" || true)
fi
[ -z "$issues" ] || { echo "appstreamcli: unexpected issues above"; fail=1; }
exit $fail
