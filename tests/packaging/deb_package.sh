#!/usr/bin/env bash
# Makes the Debian package from this build, as `make package` does, in a
# folder of the tests' own, and unpacks it there for the checks that read it.
#   deb_package.sh <CPackConfig.cmake> <folder>
# Leaves <folder>/numbrado_<version>_<arch>.deb and <folder>/root.
set -euo pipefail
config=$1
folder=$2
rm -rf "$folder"
mkdir -p "$folder"
cpack -G DEB --config "$config" -B "$folder/cpack" >"$folder/cpack.log" ||
  { cat "$folder/cpack.log"; exit 1; }
mv "$folder"/cpack/numbrado_*.deb "$folder/"
rm -rf "$folder/cpack"
dpkg-deb -x "$folder"/numbrado_*.deb "$folder/root"
ls "$folder"/numbrado_*.deb
