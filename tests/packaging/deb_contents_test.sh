#!/usr/bin/env bash
# The package as Debian's checker sees it, and what only the files show:
# the programs hardened, the licence the project's own.
#   deb_contents_test.sh <folder made by deb_package.sh> <LICENSE>
set -euo pipefail
folder=$1
license=$2
deb=$(ls "$folder"/numbrado_*.deb)
root=$folder/root
fail=0

# No error or warning, and no informational tag either, but for one false
# alarm: "Algorith" is the label "Algorith&m" with its access key.
# lintian's hardening-no-fortify-functions is only a guess from the symbols
# (a program whose buffers' sizes the compiler can see calls memcpy as it is):
# the check below decides fortification instead.
report=$(lintian --display-info "$deb" 2>/dev/null)
echo "$report"
unexpected=$(grep -E '^[EWI]: ' <<<"$report" |
  grep -v '^I: numbrado: spelling-error-in-binary Algorith Algorithm ' |
  grep -v '^I: numbrado: hardening-no-fortify-functions ' || true)
[ -z "$unexpected" ] || { echo "lintian: unexpected tags above"; fail=1; }

# Hardening, read from the programs: lintian reports a missing BIND_NOW or
# fortification only as information, and stack protection not at all.
fortified=0
for program in "$root"/usr/bin/*; do
  name=${program#"$root"}
  readelf -hW "$program" | grep -q 'Type: *DYN' || { echo "$name: not PIE"; fail=1; }
  readelf -lW "$program" | grep -q GNU_RELRO || { echo "$name: no RELRO"; fail=1; }
  readelf -dW "$program" | grep -q BIND_NOW || { echo "$name: no BIND_NOW"; fail=1; }
  symbols=$(readelf -W --dyn-syms "$program")
  grep -q __stack_chk_fail <<<"$symbols" || { echo "$name: no stack protector"; fail=1; }
  # Fortified, the printf family always goes through its _chk twin; memcpy
  # and the like only where a size is known, so their plain names prove nothing.
  plain=$(grep -oE '\b(v?f?printf|v?sprintf|v?dprintf|strcpy|strcat|gets)@' <<<"$symbols" | sort -u || true)
  [ -z "$plain" ] || { echo "$name: unfortified calls:" $plain; fail=1; }
  grep -qE '__[a-z]+_chk\b' <<<"$symbols" && fortified=1
  readelf -SW "$program" | grep -qE '\.(symtab|debug_|comment)' && { echo "$name: not stripped"; fail=1; }
done
# Both programs are built with the same flags: one fortified call shows they
# reach the build.
[ "$fortified" = 1 ] || { echo "no program has a fortified call"; fail=1; }

# The licence in the copyright file is LICENSE's, word for word.
copyright=$root/usr/share/doc/numbrado/copyright
[ -f "$copyright" ] || { echo "no $copyright"; exit 1; }
shipped=$(awk '/^License: Expat$/ { text = ""; next } { text = text $0 "\n" } END { printf "%s", text }' \
  "$copyright" | sed 's/^ //; s/^\.$//')
ours=$(sed '1,/^Copyright (c)/d' "$license" | sed '1{/^$/d}')
[ "$shipped" = "$ours" ] || { echo "the copyright file's licence text is not LICENSE's"; fail=1; }
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$license")" "$copyright" ||
  { echo "the copyright file does not name LICENSE's holder"; fail=1; }
exit $fail
