#!/usr/bin/env bash
# Shows the options dialog in a real X window and works it as a user would:
# a virtual X server (Xvfb), a session of velmoran-ide with --gui fed from a
# fifo, and xdotool typing into the path box and the Required list, widening
# the window and pressing OK. Then the session quits and the project's
# settings file must hold what was typed. Pictures of the window, as the X
# server shows it, are left for a person to look at.
#
# Usage: scripts/gui-check.sh [BUILD_DIR] [OUT_DIR]
#   BUILD_DIR  where velmoran-ide is built (build/default unless given)
#   OUT_DIR    where the demo machine, the session's log and the pictures go
#              (a new temporary directory unless given)
# Exit status 0 when the settings file holds what was typed.
#
# It needs more than the test suite (an X server, xdotool, xwd and netpbm to
# make PNGs of X's pictures), so it is not part of CI; the packages are
# installed here when they are missing, from Debian's archive.
set -euo pipefail
cd "$(dirname "$0")/.."
src_dir="$(pwd)"
build_dir="$(realpath -m "${1:-build/default}")"
out_dir="${2:-}"

bash scripts/setup.sh
extra=(xvfb xdotool x11-apps netpbm)
missing=()
for p in "${extra[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}" >&2
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake --preset default -B "$build_dir" >/dev/null
cmake --build "$build_dir" --target velmoran-ide
ide="$build_dir/bin/velmoran-ide"

if [ -z "$out_dir" ]; then
  out_dir="$(mktemp -d "${TMPDIR:-/tmp}/velmoran-gui-check-XXXXXX")"
else
  mkdir -p "$out_dir"
fi
out_dir="$(realpath "$out_dir")"
root="$out_dir/machine"
rm -rf "$root"
"$ide" init "$root" >/dev/null
settings="$root/drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn"
log="$out_dir/session.log"

xvfb_pid=""
ide_pid=""
cleanup() {
  exec 3>&- 2>/dev/null || true
  # Only what this script started, by its process id.
  [ -n "$ide_pid" ] && kill "$ide_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT

fail() {
  echo "gui-check: $*" >&2
  if [ -f "$log" ]; then
    echo "--- the session's output ($log):" >&2
    cat "$log" >&2
  fi
  exit 1
}

# Xvfb picks a free display number itself and writes it to the descriptor.
display_file="$out_dir/display"
: >"$display_file"
Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" 2>"$out_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start (see $out_dir/xvfb.log)"
  sleep 0.1
done
[ -s "$display_file" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(head -n1 "$display_file")"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
echo "X display $DISPLAY (Xvfb, pid $xvfb_pid); output in $out_dir"

# The session reads its lines from a fifo, so lines can follow once the window is gone.
fifo="$out_dir/session.in"
rm -f "$fifo"
mkfifo "$fifo"
"$ide" --root "$root" --gui <"$fifo" >"$log" 2>&1 &
ide_pid=$!
exec 3>"$fifo"
echo 'open Demo.groupproj' >&3
echo 'invoke "Package Velmoran"' >&3

window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Package Velmoran$' | head -n1)" ||
  fail "no window \"Package Velmoran\" came up within 20 seconds"
[ -n "$window" ] || fail "no window \"Package Velmoran\" came up"
sleep 0.5

# The X server's picture of the window, as PNG.
picture() {
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out_dir/$1" ||
    fail "could not take a picture of the window"
  echo "picture: $out_dir/$1"
}

eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = 538 ] && [ "$HEIGHT" = 462 ] || fail "the window is ${WIDTH}x$HEIGHT, not 538x462"
picture dialog-shown.png

# Without a window manager the keyboard goes where the pointer is, so each
# box is clicked before typing. Client coordinates: the path box sits at
# 73,10 in the top panel; the Required list below the label in its panel.
path_text='$(PROJECTDIR)\Lib'
required_1='Packages\dclMine_%LIBSUFFIX%.bpl'
required_2='  dclSpaced.bpl  '
xdotool mousemove --window "$window" 300 20 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 15 "$path_text"
xdotool mousemove --window "$window" 200 120 click 1
sleep 0.2
xdotool key --clearmodifiers ctrl+a BackSpace
xdotool type --delay 15 "$required_1"
xdotool key Return
xdotool type --delay 15 "$required_2"
sleep 0.3
picture dialog-typed.png

# Wider and taller: the boxes follow and the buttons keep to the right edge.
xdotool windowsize --sync "$window" 700 560 || true
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
picture dialog-resized.png

# OK sits at 325,4 in the bottom panel, 98 by 28, against the right edge:
# after the resize it is 538 - 325 = 213 pixels left of the right edge.
xdotool mousemove --window "$window" $((WIDTH - 213 + 49)) $((HEIGHT - 41 + 4 + 14)) click 1
for _ in $(seq 50); do
  xdotool search --onlyvisible --name '^Package Velmoran$' >/dev/null 2>&1 || break
  sleep 0.1
done
if xdotool search --onlyvisible --name '^Package Velmoran$' >/dev/null 2>&1; then
  fail "the window is still up after OK"
fi

echo 'quit' >&3
exec 3>&-
for _ in $(seq 100); do
  kill -0 "$ide_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$ide_pid" 2>/dev/null && fail "the session did not end after quit"
status=0
wait "$ide_pid" || status=$?
ide_pid=""
[ "$status" -eq 0 ] || fail "the session ended with status $status"

# The settings file: what was typed, CR LF lines, the other list untouched.
expected=$(printf '[Settings]\r\nDefaultPath=%s\r\n\r\n[Required]\r\n%s\r\n%s\r\n\r\n[Forbidden]\r\n+dclTesseraGrid3*\r\n\r\n' \
  "$path_text" "$required_1" "$required_2" | od -c)
actual=$(od -c "$settings")
if [ "$expected" != "$actual" ]; then
  echo "--- expected:" >&2
  echo "$expected" >&2
  echo "--- got:" >&2
  echo "$actual" >&2
  fail "the settings file $settings does not hold what was typed"
fi
echo "gui-check: the settings file holds what was typed: $settings"
