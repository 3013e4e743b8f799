#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every project source in a configured build's
# compile database, one process per core. Usage: scripts/check-tidy.sh [BUILD_DIR]
# (default build/ci). A finding fails the run; the time it took is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
jobs="${TIDY_JOBS:-$(nproc)}"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing; configure that build first" >&2
  exit 2
fi

# Project sources only: the generated resource sections and what comes from
# outside the tree are not ours to check.
files="^$PWD/(platform|handler|ide|forms|resources|host|tests|bench|fuzz)/.*\\.cpp\$"
start=$(date +%s)
status=0
run-clang-tidy-14 -p "$build" -j "$jobs" -quiet "$files" >"$build/clang-tidy.log" 2>&1 || status=$?
sed -i "s/\x1b\[[0-9;]*m//g" "$build/clang-tidy.log"
seconds=$(($(date +%s) - start))

# The log names every file it ran on; what matters is what it found.
if grep -qE '(error|warning): ' "$build/clang-tidy.log"; then
  grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' \
    "$build/clang-tidy.log" >&2 || true
  status=1
fi
echo "clang-tidy: ${seconds}s with $jobs jobs"
if [ $status -ne 0 ]; then
  echo "clang-tidy: findings above (full log: $build/clang-tidy.log)" >&2
fi
exit $status
