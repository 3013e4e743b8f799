#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each over its seed corpus for a
# bounded time. Usage: scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 30)
# A crash, hang or leak stops the run with a non-zero status; the input that
# caused it is left in build/fuzz/findings/ and belongs in fuzz/corpus/ once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-30}"

bash scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_all

bin=build/fuzz/bin
findings=build/fuzz/findings
mkdir -p "$findings"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for exe in "$bin"/fuzz_*; do
  name="${exe##*/fuzz_}"
  # A binary whose source is gone is left over from an older tree.
  [ -f "fuzz/$name.cpp" ] || continue
  corpus="fuzz/corpus/$name"
  work="build/fuzz/work/$name"
  mkdir -p "$work"
  echo "== fuzz $name (${seconds}s)"
  # The seeds are read, and new inputs go to a scratch corpus, so the repository's
  # corpus only changes by hand.
  if ! "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$findings/$name-" -print_final_stats=1 "$work" "$corpus" \
      >"build/fuzz/$name.log" 2>&1; then
    tail -40 "build/fuzz/$name.log" >&2
    echo "fuzz $name: failed; see build/fuzz/$name.log and $findings" >&2
    status=1
  else
    grep -E '^stat::number_of_executed_units' "build/fuzz/$name.log" || true
  fi
done
exit $status
