#!/bin/sh
# cmake/WineRun.sh with a stand-in for Wine that follows a script of starts:
# which starts a test program's run is tried again for, and which never.
#   WineRunTest.sh SOURCE_DIR
set -u
source_dir="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/wine" "$work/bin" "$work/prefix"
touch "$work/prefix/.velmoran-ready" "$work/bin/tests_x.exe"
# The server is always up already.
printf '#!/bin/sh\nexit 2\n' >"$work/wine/wineserver"
# Each start takes the next line of STARTS: "STATUS [TEXT]"; TEXT is printed
# to standard output, nothing when it is missing.
cat >"$work/wine/wine64" <<'FAKE'
#!/bin/sh
[ "$1" = cmd.exe ] && exit 0
n=$(($(cat "$STARTS.count" 2>/dev/null || echo 0) + 1))
echo "$n" >"$STARTS.count"
line=$(sed -n "${n}p" "$STARTS")
status=${line%% *}
[ "$line" = "$status" ] || echo "${line#* }"
exit "$status"
FAKE
chmod +x "$work/wine/wineserver" "$work/wine/wine64"
export VELMORAN_WINEPREFIX="$work/prefix"

failures=0
# check NAME STARTS STATUS STARTED OUTPUT ERRORS ARGS...: ERRORS is a pattern the
# errors must hold, or empty for none at all.
check() {
  name=$1 starts=$2 want_status=$3 want_starts=$4 want_output=$5 want_errors=$6
  shift 6
  printf '%b' "$starts" >"$work/starts"
  rm -f "$work/starts.count"
  output=$(STARTS="$work/starts" sh "$source_dir/cmake/WineRun.sh" "$work/wine/wine64" \
    "$work/bin/tests_x.exe" "$@" 2>"$work/errors")
  status=$?
  got_starts=$(cat "$work/starts.count")
  if [ "$status" != "$want_status" ] || [ "$got_starts" != "$want_starts" ] ||
    [ "$output" != "$want_output" ] ||
    if [ -n "$want_errors" ]; then ! grep -q -- "$want_errors" "$work/errors"; else [ -s "$work/errors" ]; fi; then
    echo "FAILED $name: status $status (wanted $want_status), $got_starts starts (wanted $want_starts)"
    echo "  output: $output"
    sed 's/^/  errors: /' "$work/errors"
    failures=$((failures + 1))
  else
    echo "ok $name"
  fi
}

check "a test that never printed is started again until it does" \
  '0\n53\n1 [  FAILED  ] X.Y\n' 1 3 '[  FAILED  ] X.Y' 'status 53) before it printed anything; starting it again' \
  --gtest_filter=X.Y
check "a test that printed nothing in three starts fails, whatever Wine's status" \
  '0\n0\n0\n' 1 3 '' 'before it printed anything, three times' --gtest_filter=X.Y
check "a test that printed anything runs once" \
  '1 [  FAILED  ] X.Y\n0 [  PASSED  ] 1 test.\n' 1 1 '[  FAILED  ] X.Y' '' --gtest_filter=X.Y
check "a failed listing is asked again" \
  '1 half\n0 X.\n' 0 2 'X.' "listing of tests_x.exe's tests failed (status 1); starting it again" \
  --gtest_list_tests
check "any other program runs once with its own status" \
  '7\n0 again\n' 7 1 '' '' --version

[ "$failures" = 0 ]
