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
  # A server that a Wine program starts has the open-file limit raised to the
  # hard limit, as every Wine program raises its own; this one gets the same.
  ulimit -n "$(ulimit -H -n)" 2>/dev/null || :
  if "$server" -p60 </dev/null >/dev/null 2>&1 9>&-; then
    "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
  fi
) 9>"$WINEPREFIX.lock"
# A test program (GoogleTest's main) prints before anything else, so one that
# ends having printed nothing never began: under load Wine has been seen to
# end a process it had just started, with no word and with any status, 0
# among them. Such a start is tried again, up to three times in all, and a run
# with no output is never a pass. A run that printed anything is never
# repeated. A listing of a program's tests changes nothing, so a failed
# listing is asked again too. Other programs run as they are.
mode=
for argument in "$@"; do
  case "$argument" in
    --gtest_list_tests) mode=list ;;
    --gtest_filter=*) [ -n "$mode" ] || mode=test ;;
  esac
done
[ -n "$mode" ] || exec "$wine" "$@"
what=
output=$(mktemp)
errors=$(mktemp)
trap 'rm -f "$output" "$errors"' EXIT
name=$(basename "$program")
for attempt in 1 2 3; do
  # The program goes with this script if CTest kills it (at a time-out).
  if [ "$mode" = list ]; then
    setpriv --pdeathsig KILL "$wine" "$@" >"$output" 2>"$errors" && status=0 || status=$?
    [ "$status" = 0 ] && [ -s "$output" ] && break
    what="the listing of $name's tests failed (status $status)"
  else
    # A test's output and errors together, as CTest shows them. The file, not
    # CTest's pipe, is what Wine's services started by the test may keep.
    setpriv --pdeathsig KILL "$wine" "$@" >"$output" 2>&1 && status=0 || status=$?
    [ -s "$output" ] && break
    what="Wine ended $name (status $status) before it printed anything"
  fi
  [ "$attempt" = 3 ] && break
  echo "WineRun.sh: $what; starting it again" >&2
  sleep "$attempt"
  what=
done
cat "$output"
[ "$mode" = test ] || cat "$errors" >&2
[ -z "${what:-}" ] && exit "$status"
echo "WineRun.sh: $what, three times" >&2
[ "$status" != 0 ] || status=1
exit "$status"
