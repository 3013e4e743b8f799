# shellcheck shell=bash
# What scripts/gui-check.sh and scripts/gui-check-win32.sh share: the set-up
# (the packages, the program's build, the output directory) and the helpers
# that follow one windowed session. Sourced, not run; the sourcing script sets
# check (its name in messages) first.
#
# gui_check_setup PRESET BUILD_DIR OUT_DIR SETUP_GROUP...
#   installs what scripts/setup.sh installs for the groups given, builds
#   velmoran-ide in BUILD_DIR with PRESET, and makes OUT_DIR (a new temporary
#   directory when it is empty); sets out_dir.
# It leaves ide_pid, xvfb_pid, window and log for the script to set, and
# stops what it started of them, by process id, on exit.

: "${check:?set check (the name to report as) before sourcing gui-check-common.sh}"

# xdotool reads what it types as text of the locale's encoding.
export LC_ALL=C.UTF-8

ide_pid=""
xvfb_pid=""
log=""
window=""

gui_check_setup() {
  local preset="$1" build="$2" out="$3"
  shift 3
  bash scripts/setup.sh "$@"
  cmake --preset "$preset" -B "$build" >/dev/null
  cmake --build "$build" --target velmoran-ide
  if [ -z "$out" ]; then
    out="$(mktemp -d "${TMPDIR:-/tmp}/velmoran-$check-XXXXXX")"
  else
    mkdir -p "$out"
  fi
  out_dir="$(realpath "$out")"
  echo "$check: output in $out_dir"
}

gui_check_cleanup() {
  exec 3>&- 2>/dev/null || true
  # Only what this script started, by its process id.
  if [ -n "$ide_pid" ]; then kill "$ide_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  wait 2>/dev/null || true
}
trap gui_check_cleanup EXIT

fail() {
  echo "$check: $*" >&2
  if [ -n "$log" ] && [ -f "$log" ]; then
    echo "--- the session's output ($log):" >&2
    cat "$log" >&2
  fi
  exit 1
}

window_up() { xdotool search --onlyvisible --name '^Package Velmoran$' >/dev/null 2>&1; }

# Waits for the session to end (closing its input); its exit status must be
# the one given.
expect_end() {
  local want="$1" status=0
  exec 3>&-
  for _ in $(seq 150); do
    kill -0 "$ide_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$ide_pid" 2>/dev/null && fail "the session did not end"
  wait "$ide_pid" || status=$?
  ide_pid=""
  [ "$status" -eq "$want" ] || fail "the session ended with status $status, not $want"
}

# The X server's picture of the window, as PNG.
picture() {
  xwd -silent -id "$window" | xwdtopnm 2>/dev/null | pnmtopng >"$out_dir/$1" ||
    fail "could not take a picture of the window"
  echo "$check: picture $out_dir/$1"
}
