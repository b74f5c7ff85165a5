# Sourced by tests/tools/desktop.sh and scripts/test-windows.sh.
# A display number no X server here uses: no lock file, and no socket of
# that name, abstract ones included (another container's server can hold
# the abstract name, and clients would reach that server first). Picked at
# random in 100-999, away from the numbers others start at.
free_display() {
  local n
  while :; do
    n=$((RANDOM % 900 + 100))
    [ -e "/tmp/.X$n-lock" ] || grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null || break
  done
  echo "$n"
}
