#!/usr/bin/env bash
# Shows the options dialog of the Windows build in its Win32 window under
# Wine, on the build tree's virtual X server (Xvfb), and works it as a user
# would with xdotool, in sessions of velmoran-ide.exe --gui fed from a fifo:
#   1. type into the path box and the Required list, widen the window, press
#      Enter in the path box, quit: the project's settings file must hold,
#      byte for byte, what a line-driven dialog saves for the same edits;
#   2. type, then Esc: the settings file is untouched.
# Pictures of the window, as the X server shows it, are left for a person to
# look at.
#
# Usage: scripts/gui-check-win32.sh [BUILD_DIR] [OUT_DIR]
#   BUILD_DIR  the windows preset's build (build/windows unless given)
#   OUT_DIR    where the demo machines, the sessions' logs and the pictures go
#              (a new temporary directory unless given)
# Exit status 0 when every check holds.
#
# It needs the win32 set-up group and xwd and netpbm for the pictures;
# scripts/setup.sh win32 gui installs them when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
check=gui-check-win32
# shellcheck source=scripts/gui-check-common.sh
. scripts/gui-check-common.sh
build_dir="$(realpath -m "${1:-build/windows}")"
gui_check_setup windows "$build_dir" "${2:-}" win32 gui
wine="$(command -v wine64 || echo /usr/lib/wine/wine64)"
ide="$build_dir/bin/velmoran-ide.exe"
run_ide() { sh "$source_dir/cmake/WineXRun.sh" "$wine" "$ide" "$@"; }

# A fresh demo machine NAME; Inventory is the active project once the group
# is open.
new_machine() {
  root="$out_dir/$1"
  rm -rf "$root"
  run_ide init "$root" >/dev/null 2>&1 || fail "cannot make the demo machine $root"
  settings="$root/drive_c/Users/Public/Documents/Projects/Inventory/Inventory.velmrn"
}

# A windowed session on machine NAME, reading its lines from a fifo
# (descriptor 3), so that lines can follow once the window is gone.
start_session() {
  new_machine "$1"
  log="$out_dir/$1.log"
  local fifo="$out_dir/$1.in"
  rm -f "$fifo"
  mkfifo "$fifo"
  # Started directly, so that its process id is the program's (the scripts
  # exec Wine, and Wine the program).
  sh "$source_dir/cmake/WineXRun.sh" "$wine" "$ide" --root "$root" --gui <"$fifo" >"$log" 2>&1 &
  ide_pid=$!
  exec 3>"$fifo"
  echo 'open Demo.groupproj' >&3
  echo 'invoke "Package Velmoran"' >&3
  # The program's first run started the build's X server.
  DISPLAY=":$(cat "$build_dir/xvfb/display")"
  export DISPLAY
  window="$(timeout 30 xdotool search --sync --onlyvisible --name '^Package Velmoran$')" ||
    fail "no window \"Package Velmoran\" came up within 30 seconds"
  window="${window%%$'\n'*}"
  # Keys sent while Wine is still settling the new window are lost.
  sleep 1.5
}

wait_gone() {
  for _ in $(seq 50); do
    window_up || return 0
    sleep 0.1
  done
  fail "the window is still up after $1"
}

# The window has no window manager to give it the keyboard: the click that
# focuses a box activates it too. Client coordinates (border and top are the
# frame's): the path box sits at
# 73,10 in the top panel; the Required list below the label in its panel.
type_into() {
  local x="$1" y="$2" text="$3"
  xdotool mousemove --window "$window" $((border + x)) $((top + y)) click 1
  sleep 0.2
  xdotool key --clearmodifiers ctrl+Home ctrl+shift+End Delete
  xdotool type --delay 20 "$text"
  sleep 0.2
}

# shellcheck disable=SC2016  # the macro is text the user types
path_text='$(PROJECTDIR)\Lib'
required_1='Packages\dclMine_%LIBSUFFIX%.bpl'
# Blanks around an entry stay. (A letter beyond ASCII cannot be typed here:
# xdotool maps a spare key to it as it types, and Wine keeps the keyboard map
# it read at its start; the window tests type such letters as characters.)
required_2='  dclSpaced_2.bpl  '

echo "gui-check-win32: 0. the same edits by lines"
new_machine lines
printf '%s\n' 'open Demo.groupproj' 'invoke "Package Velmoran"' \
  "set DefaultPath '$path_text'" "set Required '$required_1|$required_2'" ok quit |
  run_ide --root "$root" >"$out_dir/lines.log" 2>&1 || fail "the line-driven session failed"
cp "$settings" "$out_dir/lines.velmrn"

echo "gui-check-win32: 1. typing, resizing and Enter"
start_session typed
# With no window manager the X window holds Wine's own frame too: a border
# on each side and the caption above the client area, which is 538 by 462.
eval "$(xdotool getwindowgeometry --shell "$window")"
border=$(((WIDTH - 538) / 2))
top=$((HEIGHT - 462 - border))
if [ "$border" -lt 1 ] || [ "$border" -gt 8 ] || [ "$top" -lt 18 ] || [ "$top" -gt 40 ]; then
  fail "the window is ${WIDTH}x$HEIGHT, not a frame round a client area of 538x462"
fi
picture dialog-shown.png
type_into 200 120 "$required_1"
xdotool key Return
xdotool type --delay 20 "$required_2"
# Wider and taller by the frame's corner, which Wine's own frame sizes (an
# unmanaged window takes no size from X): the boxes follow and the buttons
# keep to the right edge.
xdotool mousemove --window "$window" $((WIDTH - 2)) $((HEIGHT - 2)) mousedown 1
sleep 0.2
xdotool mousemove --window "$window" $((WIDTH - 2 + 81)) $((HEIGHT - 2 + 49))
sleep 0.2
xdotool mousemove --window "$window" $((WIDTH - 2 + 162)) $((HEIGHT - 2 + 98))
sleep 0.2
xdotool mouseup 1
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" = $((700 + 2 * border)) ] && [ "$HEIGHT" = $((560 + top + border)) ] ||
  fail "the window is ${WIDTH}x$HEIGHT after widening it by 162x98"
picture dialog-resized.png
type_into 300 20 "$path_text"
picture dialog-typed.png
xdotool key Return
wait_gone Enter
echo 'quit' >&3
expect_end 0
if ! cmp -s "$out_dir/lines.velmrn" "$settings"; then
  echo "--- the line-driven dialog saved:" >&2
  od -c "$out_dir/lines.velmrn" >&2
  echo "--- the window saved:" >&2
  od -c "$settings" >&2
  fail "the window saved other bytes than the line-driven dialog"
fi
expected=$(printf '[Settings]\r\nDefaultPath=%s\r\n\r\n[Required]\r\n%s\r\n%s\r\n\r\n[Forbidden]\r\n+dclTesseraGrid3*\r\n\r\n' \
  "$path_text" "$required_1" "$required_2" | iconv -f UTF-8 -t CP1252 | od -c)
[ "$expected" = "$(od -c "$settings")" ] || fail "the settings file does not hold what was typed"
echo "gui-check-win32: the settings file holds what was typed, as the lines saved it"

echo "gui-check-win32: 2. typing, then Esc"
start_session escaped
before="$(od -c "$settings")"
type_into 200 120 'dclNeverConfirmed.bpl'
xdotool key Escape
wait_gone Esc
echo 'quit' >&3
expect_end 0
[ "$before" = "$(od -c "$settings")" ] || fail "the settings file changed without OK"
echo "gui-check-win32: Esc left the settings file as it was"
echo "gui-check-win32: all checks hold"
