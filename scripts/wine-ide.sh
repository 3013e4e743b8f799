#!/usr/bin/env bash
# Runs the Windows build's velmoran-ide.exe under Wine with the arguments
# given, as `velmoran-ide` runs on Linux: in the build tree's own Wine prefix
# (made on first use; your ~/.wine is never touched) and with Wine's own
# diagnostics kept off the screen (WINEDEBUG=-all, unless you set it).
# Usage: scripts/wine-ide.sh ARGS...   (after `bash scripts/test.sh windows`
# or `bash scripts/demo.sh windows`, which build it)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program="$top/build/windows/bin/velmoran-ide.exe"
if [ ! -f "$program" ]; then
  echo "wine-ide.sh: $program is not built yet; build it with: bash scripts/demo.sh windows" >&2
  exit 1
fi
wine=$(command -v wine64 || true)
[ -n "$wine" ] || wine=/usr/lib/wine/wine64
# The hints the program prints name this script, so they work as pasted.
export VELMORAN_INVOKED_AS="${VELMORAN_INVOKED_AS:-bash scripts/wine-ide.sh}"
exec sh "$top/cmake/WineRun.sh" "$wine" "$program" "$@"
