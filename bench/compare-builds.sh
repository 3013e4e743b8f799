#!/bin/sh
# The phases of a whole velmoran-ide session (bench/phases.script) in the Linux
# build and in the Windows build under Wine, side by side in one run, on the
# same generated machine (bench_make_root, a folder per library) at each size:
#   bench/compare-builds.sh [REPEATS [SIZES...]]
# Needs the bench build (cmake --preset bench) and a release Windows build:
#   cmake --preset windows -B build/windows-bench -DCMAKE_BUILD_TYPE=Release \
#     -DVELMORAN_BUILD_TESTS=OFF -DVELMORAN_WERROR=OFF
#   cmake --build build/windows-bench --target velmoran-ide PackageVelmoran
# (VELMORAN_WINDOWS_BIN names another); the machines go under a temporary
# folder, removed after.
# Each row is the median of REPEATS runs (bench_session), in milliseconds.
set -eu
cd "$(dirname "$0")/.."
repeats=${1:-5}
[ $# -gt 0 ] && shift
sizes=${*:-1000 3000 10000}
bench=build/bench/bin
windows=${VELMORAN_WINDOWS_BIN:-build/windows-bench/bin}
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
work=$(mktemp -d "${TMPDIR:-/tmp}/velmoran-compare-XXXXXX")
trap 'rm -rf "$work"' EXIT
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }
for n in $sizes; do
  "$bench/bench_make_root" "$n" "$work/linux" "$bench/libPackageVelmoran.so" folder-per-library
  "$bench/bench_make_root" "$n" "$work/windows" "$windows/PackageVelmoran.bpl" folder-per-library
  "$bench/bench_session" "$repeats" -- "$bench/velmoran-ide" --root "$work/linux" \
    --script bench/phases.script >"$work/linux.txt"
  "$bench/bench_session" "$repeats" -- sh cmake/WineRun.sh "$wine" "$windows/velmoran-ide.exe" \
    --root "$(winpath "$work/windows")" --script "$(winpath "$PWD/bench/phases.script")" \
    >"$work/windows.txt"
  echo "N = $n, $repeats runs each, medians in ms"
  printf '%-36s %10s %14s %8s\n' phase Linux "Windows/Wine" ratio
  # Rows of both tables by position: the same script gives the same phases.
  paste "$work/linux.txt" "$work/windows.txt" | awk -F'\t' 'NR > 1 {
    split($1, a, "  +"); split($2, b, "  +");
    printf "%-36s %10.1f %14.1f %8.1f\n", a[1], a[2], b[2], (a[2] > 0 ? b[2] / a[2] : 0) }'
  rm -rf "$work/linux" "$work/windows"
done
