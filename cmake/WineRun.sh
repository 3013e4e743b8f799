#!/bin/sh
# Runs a Windows program of the build under Wine: WineRun.sh WINE PROGRAM [ARGS...]
# The Wine prefix is the build tree's own (BUILD/wine), made on first use, so a
# user's ~/.wine is never touched. A wineserver that stays up for a minute after
# the last program exits keeps a test run's many short processes fast; it ends
# by itself.
set -eu
wine="$1"
shift
program="$1"
bin_dir=$(cd "$(dirname "$program")" && pwd)
build_dir=$(dirname "$bin_dir")
case "$build_dir" in
  */tests|*/tests/*) build_dir=${build_dir%%/tests*} ;;
esac
: "${VELMORAN_WINEPREFIX:=$build_dir/wine}"
WINEPREFIX="$VELMORAN_WINEPREFIX"
WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko prompts while a prefix is made; nothing here needs them.
WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
server=$(dirname "$(command -v "$wine")")/wineserver
[ -x "$server" ] || server=wineserver
if [ ! -f "$WINEPREFIX/.velmoran-ready" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.velmoran-ready" ]; then
      "$wine" wineboot --init </dev/null >/dev/null 2>&1 || true
      "$server" -w
      touch "$WINEPREFIX/.velmoran-ready"
    fi
  ) 9>"$WINEPREFIX.lock"
fi
# Nothing that outlives this program may hold the caller's pipes open (CTest
# and CMake wait for them to close): neither the server nor the services Wine
# starts with a server's first program, so a fresh server gets them here from
# a program of no output. Under the lock: a program started beside it, as
# CTest starts its tests, waits until the services are up instead of starting
# them itself with its own pipes. The server and the services do not get the
# lock's descriptor, which would hold the lock for as long as they run.
(
  flock 9
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"
# Listing a program's tests changes nothing, so a listing that fails is asked
# again: a fresh server under a loaded build has been seen to fail a program's
# start once (status 1, no output), and a failed listing fails the build.
# Running a test is never repeated.
for argument in "$@"; do
  [ "$argument" = --gtest_list_tests ] || continue
  errors=$(mktemp)
  for attempt in 1 2 3; do
    if output=$("$wine" "$@" 2>"$errors"); then
      printf '%s\n' "$output"
      rm -f "$errors"
      exit 0
    fi
    sleep "$attempt"
  done
  printf '%s\n' "$output"
  cat "$errors" >&2
  rm -f "$errors"
  exit 1
done
exec "$wine" "$@"
