#!/bin/sh
# Runs a Windows program of the build under Wine with an X server to show its
# windows on: WineXRun.sh WINE PROGRAM [ARGS...]
# Wine makes no window at all without a display, so the window tests and the
# dialog's pictures need one, though nobody looks at it: a virtual X server
# (Xvfb) of the build tree's own (BUILD/xvfb), started on first use and
# shared by the run's programs, which ends after the Wine server once no
# program has started for a while (XvfbWatch.sh). The Wine prefix is
# one of its own (BUILD/wine-x11), so that the programs that run without a
# display keep theirs.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
wine="$1"
shift
bin_dir=$(cd "$(dirname "$1")" && pwd)
build_dir=$(dirname "$bin_dir")
case "$build_dir" in
  */tests|*/tests/*) build_dir=${build_dir%%/tests*} ;;
esac
x_dir="$build_dir/xvfb"
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "WineXRun.sh: Xvfb is missing; install it with: bash scripts/setup.sh win32" >&2
  exit 1
fi
VELMORAN_WINEPREFIX="${VELMORAN_WINEPREFIX:-$build_dir/wine-x11}"
export VELMORAN_WINEPREFIX
# The process id of the prefix's Wine server, when one is up.
server_pid() {
  for pid in $(pgrep -u "$(id -u)" wineserver 2>/dev/null); do
    if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
      grep -qxF "WINEPREFIX=$VELMORAN_WINEPREFIX"; then
      echo "$pid"
      return 0
    fi
  done
  return 1
}
server_up() { server_pid >/dev/null; }
mkdir -p "$x_dir"
(
  flock 9
  date +%s >"$x_dir/lease"
  if [ -s "$x_dir/display" ] && [ -s "$x_dir/pid" ] && kill -0 "$(cat "$x_dir/pid")" 2>/dev/null &&
    [ -S "/tmp/.X11-unix/X$(cat "$x_dir/display")" ]; then
    exit 0
  fi
  # A Wine server of this prefix still up holds a desktop on an X server
  # that went (one ended from outside); the new desktop must be made on the
  # new X server, so that Wine server goes first.
  if old=$(server_pid); then
    kill "$old" 2>/dev/null || true
    for _ in $(seq 50); do
      kill -0 "$old" 2>/dev/null || break
      sleep 0.1
    done
  fi
  : >"$x_dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp \
    3>"$x_dir/display" </dev/null >"$x_dir/log" 2>&1 9>&- &
  x_pid=$!
  echo "$x_pid" >"$x_dir/pid"
  # A program of its own, so that it keeps none of this shell's descriptors
  # (the caller's output among them) open.
  /bin/sh "$here/XvfbWatch.sh" "$x_pid" "$x_dir" "$VELMORAN_WINEPREFIX" </dev/null >/dev/null 2>&1 9>&- &
  for _ in $(seq 100); do
    [ -s "$x_dir/display" ] && exit 0
    sleep 0.1
  done
  echo "WineXRun.sh: Xvfb did not start (see $x_dir/log)" >&2
  exit 1
) 9>"$x_dir/lock"
DISPLAY=":$(cat "$x_dir/display")"
export DISPLAY
# Without a window manager Wine waits two seconds for one to withdraw each
# window that goes; the virtual server has none, so its windows are left
# unmanaged, once for the prefix.
if [ ! -f "$VELMORAN_WINEPREFIX/.velmoran-unmanaged" ]; then
  /bin/sh "$here/WineRun.sh" "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f \
    </dev/null >/dev/null 2>&1 && touch "$VELMORAN_WINEPREFIX/.velmoran-unmanaged"
fi
# The Wine server's first program starts its services, which keep the
# program's output open for as long as the server lives; they start here,
# with nothing of the caller's open, unless the prefix's server is up.
if ! server_up; then
  /bin/sh "$here/WineRun.sh" "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
fi
exec /bin/sh "$here/WineRun.sh" "$wine" "$@"
