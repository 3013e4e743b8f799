#!/usr/bin/env bash
# clang-tidy (.clang-tidy) over every project source in a configured build's
# compile database, one process per core. Usage: scripts/check-tidy.sh [BUILD_DIR]
# (default build/ci; build/windows checks the Windows build's sources, Win32
# halves and all). A finding fails the run; the time it took is printed.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/ci}"
jobs="${TIDY_JOBS:-$(nproc)}"

if [ ! -f "$build/compile_commands.json" ]; then
  echo "check-tidy: $build/compile_commands.json is missing; configure that build first" >&2
  exit 2
fi

# A cross build's database names its own compiler (mingw-w64's g++). clang
# parses for that target, with that compiler's C++ library and system headers;
# its own built-in headers stand in for gcc's (include, include-fixed), which
# hold gcc's intrinsics.
extra=()
compiler=$(grep -m1 '"command":' "$build/compile_commands.json" | sed 's/^ *"command": "\([^ "]*\).*/\1/')
case "$compiler" in
  *mingw32*)
    extra+=("-extra-arg=--target=$("$compiler" -dumpmachine)")
    while read -r dir; do
      case "$dir" in
        */include | */include-fixed) [[ "$dir" == */lib/gcc/* ]] && continue ;;
      esac
      extra+=("-extra-arg=-isystem$(realpath -m "$dir")")
    done < <("$compiler" -E -x c++ -v /dev/null 2>&1 |
      sed -n '/#include <...> search starts here:/,/End of search list./p' | sed '1d;$d')
    ;;
esac

# Project sources only: the generated resource sections and what comes from
# outside the tree are not ours to check.
files="^$PWD/(platform|handler|ide|forms|resources|host|tests|bench|fuzz)/.*\\.cpp\$"
start=$(date +%s)
status=0
run-clang-tidy-14 -p "$build" -j "$jobs" -quiet "${extra[@]}" "$files" \
  >"$build/clang-tidy.log" 2>&1 || status=$?
sed -i "s/\x1b\[[0-9;]*m//g" "$build/clang-tidy.log"
seconds=$(($(date +%s) - start))

# The log names every file it ran on; what matters is what it found.
if grep -qE '(error|warning): ' "$build/clang-tidy.log"; then
  grep -vE '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' \
    "$build/clang-tidy.log" >&2 || true
  status=1
fi
echo "clang-tidy: $build in ${seconds}s with $jobs jobs"
if [ $status -ne 0 ]; then
  echo "clang-tidy: findings above (full log: $build/clang-tidy.log)" >&2
fi
exit $status
