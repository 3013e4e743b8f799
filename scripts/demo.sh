#!/usr/bin/env bash
# The README's main command: installs what is missing, builds the stand-in IDE
# and the add-in, and runs the demo session on a fresh demo machine.
# Usage: scripts/demo.sh [windows] [DIR] [--quiet]   (DIR: where the demo
# machine goes; a new temporary directory when none is given; windows: the
# Windows build, run under Wine)
set -euo pipefail
cd "$(dirname "$0")/.."

if [ "${1:-}" = windows ]; then
  shift
  bash scripts/setup.sh win32
  cmake --preset windows >/dev/null
  cmake --build build/windows --target velmoran-ide
  exec bash scripts/wine-ide.sh demo "$@"
fi
bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release --target velmoran-ide
exec build/release/bin/velmoran-ide demo "$@"
