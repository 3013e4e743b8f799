#!/usr/bin/env bash
# Shows the options dialog in a real X window and works it as a user would,
# on a virtual X server (Xvfb) with xdotool, in three sessions of
# velmoran-ide --gui fed from a fifo:
#   1. type into the path box and the Required list, widen the window, press
#      OK, quit: the project's settings file must hold what was typed;
#   2. SIGTERM while the window is up: the window closes as by its close box
#      and the IDE shuts down as by quit, the settings file untouched;
#   3. the X server goes away while the window is up: the IDE still shuts
#      down, so Known Packages gets back what the add-in took out.
# Pictures of the window, as the X server shows it, are left for a person to
# look at.
#
# Usage: scripts/gui-check.sh [BUILD_DIR] [OUT_DIR]
#   BUILD_DIR  where velmoran-ide is built (build/default unless given)
#   OUT_DIR    where the demo machines, the sessions' logs and the pictures go
#              (a new temporary directory unless given)
# Exit status 0 when every check holds.
#
# It needs more than the test suite (an X server, xdotool, xwd and netpbm to
# make PNGs of X's pictures), so it is not part of CI; scripts/setup.sh gui
# installs them when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
check=gui-check
# shellcheck source=scripts/gui-check-common.sh
. scripts/gui-check-common.sh
build_dir="$(realpath -m "${1:-build/default}")"
gui_check_setup default "$build_dir" "${2:-}" gui
ide="$build_dir/bin/velmoran-ide"

# Xvfb picks a free display number itself and writes it to the descriptor.
start_x() {
  local display_file="$out_dir/display"
  : >"$display_file"
  Xvfb -displayfd 4 -screen 0 1024x768x24 -nolisten tcp 4>"$display_file" 2>"$out_dir/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start (see $out_dir/xvfb.log)"
    sleep 0.1
  done
  [ -s "$display_file" ] || fail "Xvfb gave no display number"
  DISPLAY=":$(head -n1 "$display_file")"
  export DISPLAY
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
  echo "gui-check: X display $DISPLAY (Xvfb, pid $xvfb_pid)"
}

# A session on a fresh demo machine NAME, reading its lines from a fifo
# (descriptor 3), so that lines can follow once the window is gone. Inventory
# is the active project once the group is open.
start_session() {
  local name="$1"
  root="$out_dir/$name"
  rm -rf "$root"
  "$ide" init "$root" >/dev/null 2>&1
  settings="$root/drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn"
  log="$out_dir/$name.log"
  local fifo="$out_dir/$name.in"
  rm -f "$fifo"
  mkfifo "$fifo"
  "$ide" --root "$root" --gui <"$fifo" >"$log" 2>&1 &
  ide_pid=$!
  exec 3>"$fifo"
  echo 'open Demo.groupproj' >&3
  echo 'invoke "Package Velmoran"' >&3
  window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Package Velmoran$')" ||
    fail "no window \"Package Velmoran\" came up within 20 seconds"
  window="${window%%$'\n'*}"
  [ -n "$window" ] || fail "no window \"Package Velmoran\" came up"
  sleep 0.5
}

# Whether the registry file (UTF-16) holds a Known Packages value for NAME.
known_has() { iconv -f UTF-16LE -t UTF-8 "$root/HKCU.reg" | grep -q "\\\\$1\""; }
# Known Packages as the IDE had it before the project was opened.
known_restored() {
  known_has dclTesseraGrid3_150.bpl && known_has dclTesseraGridExport3_150.bpl &&
    ! known_has dclTesseraGrid4_150.bpl
}

# Without a window manager the keyboard goes where the pointer is, so each
# box is clicked before typing. Client coordinates: the path box sits at
# 73,10 in the top panel; the Required list below the label in its panel.
type_into() {
  local x="$1" y="$2" text="$3"
  xdotool mousemove --window "$window" "$x" "$y" click 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 15 "$text"
}

start_x

echo "gui-check: 1. typing and OK"
start_session typed
eval "$(xdotool getwindowgeometry --shell "$window")"
if [ "$WIDTH" != 538 ] || [ "$HEIGHT" != 462 ]; then
  fail "the window is ${WIDTH}x$HEIGHT, not 538x462"
fi
picture dialog-shown.png
# shellcheck disable=SC2016  # the macro is text the user types
path_text='$(PROJECTDIR)\Lib'
required_1='Packages\dclMine_%LIBSUFFIX%.bpl'
# Blanks around an entry stay; so do a no-break space and a letter beyond
# ASCII, written in the machine's ANSI code page (1252).
required_2=$'  dcl\302\240Spaced_\303\274.bpl  '  # UTF-8 of U+00A0 and of ü
type_into 300 20 "$path_text"
type_into 200 120 "$required_1"
xdotool key Return
xdotool type --delay 15 "$required_2"
sleep 0.3
picture dialog-typed.png
# Wider and taller: the boxes follow and the buttons keep to the right edge.
xdotool windowsize --sync "$window" 700 560
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
picture dialog-resized.png
# OK, 98 by 28, sits 4 pixels into the bottom panel (41 high) and 213 pixels
# left of the right edge, which it keeps.
xdotool mousemove --window "$window" $((WIDTH - 213 + 49)) $((HEIGHT - 41 + 4 + 14)) click 1
for _ in $(seq 50); do
  window_up || break
  sleep 0.1
done
window_up && fail "the window is still up after OK"
echo 'quit' >&3
expect_end 0
# What was typed, CR LF lines, the other list untouched.
expected=$(printf '[Settings]\r\nDefaultPath=%s\r\n\r\n[Required]\r\n%s\r\n%s\r\n\r\n[Forbidden]\r\n+dclTesseraGrid3*\r\n\r\n' \
  "$path_text" "$required_1" "$required_2" | iconv -f UTF-8 -t CP1252 | od -c)
actual=$(od -c "$settings")
if [ "$expected" != "$actual" ]; then
  echo "--- expected:" >&2
  echo "$expected" >&2
  echo "--- got:" >&2
  echo "$actual" >&2
  fail "the settings file $settings does not hold what was typed"
fi
echo "gui-check: the settings file holds what was typed"

echo "gui-check: 2. SIGTERM while the window is up"
start_session terminated
before="$(od -c "$settings")"
type_into 200 120 'dclNeverConfirmed.bpl'
kill -TERM "$ide_pid"
expect_end 1
grep -q "Interrupted; the IDE shuts down as by quit." "$log" || fail "the session did not say it shuts down"
[ "$before" = "$(od -c "$settings")" ] || fail "the settings file changed without OK"
known_restored || fail "Known Packages is not as it was before the project was opened"
echo "gui-check: the window closed, the IDE shut down, the settings file is as it was"

echo "gui-check: 3. the X server goes away while the window is up"
start_session display-lost
before="$(od -c "$settings")"
type_into 200 120 'dclNeverConfirmed.bpl'
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
expect_end 1
grep -q "The display went away while the dialog was up; the IDE shuts down as by quit." "$log" ||
  fail "the session did not say it shuts down"
[ "$before" = "$(od -c "$settings")" ] || fail "the settings file changed without OK"
known_restored || fail "Known Packages is not as it was before the project was opened"
echo "gui-check: the IDE shut down, Known Packages holds what the add-in took out"
echo "gui-check: all checks hold"
