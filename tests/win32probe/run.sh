#!/usr/bin/env bash
# Builds the Win32 probe with mingw-w64 and runs it under Wine, writing what
# Win32 answers into build/win32probe/. With --update the answers replace the
# committed tables (the case table of the runtime and the tests' expectations).
# Needs the packages of `bash scripts/setup.sh win32`; CI does not run this.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="$root/build/win32probe"
mkdir -p "$out"

x86_64-w64-mingw32-g++-posix -std=c++17 -O1 -Wall -static -o "$out/probe.exe" \
  "$here/probe.cpp"

wine="$(command -v wine64 || true)"
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
# A prefix of our own, so the probe neither reads nor changes anyone's Wine set-up.
export WINEPREFIX="$out/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -d "$WINEPREFIX" ]; then "$wine" wineboot --init >/dev/null 2>&1 || true; fi

probe() { "$wine" "$out/probe.exe" "$@"; }
probe case >"$out/System.SysUtils.CaseTable.inc"
probe cp1252 >"$out/Cp1252Table.inc"
probe paths "$(winepath -w "$here/paths.txt" 2>/dev/null || echo "Z:${here//\//\\}\\paths.txt")" \
  >"$out/PathCorpus.inc"
echo "answers in $out"

if [ "${1:-}" = "--update" ]; then
  cp "$out/System.SysUtils.CaseTable.inc" "$root/platform/rtl/"
  cp "$out/Cp1252Table.inc" "$out/PathCorpus.inc" "$root/tests/rtl/"
  echo "tables updated; run the rtl tests to see what changed"
fi
