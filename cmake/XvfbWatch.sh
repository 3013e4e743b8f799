#!/bin/sh
# Ends the build tree's virtual X server (see WineXRun.sh) once it has had no
# new program for 90 seconds and the Wine server of its prefix is gone too:
#   XvfbWatch.sh XVFB_PID X_DIR WINEPREFIX
# Every program renews the lease (X_DIR/lease) under the lock as it starts,
# and this looks under the same lock, so no program finds a server that is
# going, and no desktop is left on a server that went.
set -u
x_pid="$1"
x_dir="$2"
prefix="$3"

server_up() {
  for pid in $(pgrep -u "$(id -u)" wineserver 2>/dev/null); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && return 0
  done
  return 1
}

while sleep 5; do
  kill -0 "$x_pid" 2>/dev/null || exit 0
  (
    flock 9
    if [ $(($(date +%s) - $(cat "$x_dir/lease"))) -gt 90 ] && ! server_up; then
      kill "$x_pid" 2>/dev/null || true
      rm -f "$x_dir/display" "$x_dir/pid"
      exit 3
    fi
  ) 9>"$x_dir/lock" || exit 0
done
