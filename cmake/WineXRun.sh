#!/bin/sh
# Runs a Windows program of the build under Wine with an X server to show its
# windows on: WineXRun.sh WINE PROGRAM [ARGS...]
# Wine makes no window at all without a display, so the window tests and the
# dialog's pictures need one, though nobody looks at it: a virtual X server
# (Xvfb) of the build tree's own (BUILD/xvfb), started on first use and
# shared by the run's programs. It ends by itself once its last client has
# gone for two minutes (-terminate), after the Wine server, which ends a
# minute after its last program. The Wine prefix is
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
server_up() {
  for pid in $(pgrep -u "$(id -u)" wineserver 2>/dev/null); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$VELMORAN_WINEPREFIX" &&
      return 0
  done
  return 1
}
mkdir -p "$x_dir"
(
  flock 9
  if [ -s "$x_dir/display" ] && [ -s "$x_dir/pid" ] && kill -0 "$(cat "$x_dir/pid")" 2>/dev/null &&
    [ -S "/tmp/.X11-unix/X$(cat "$x_dir/display")" ]; then
    exit 0
  fi
  # A Wine server still up from before holds a desktop on the server that
  # went; it ends a minute after its last program, and the new desktop
  # must be made on the new server.
  if server_up; then
    WINEPREFIX="$VELMORAN_WINEPREFIX" "$(dirname "$(command -v "$wine")")/wineserver" -w 2>/dev/null || true
  fi
  : >"$x_dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -terminate 120 \
    3>"$x_dir/display" </dev/null >"$x_dir/log" 2>&1 9>&- &
  echo $! >"$x_dir/pid"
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
