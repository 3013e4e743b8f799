#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Usage: scripts/test.sh [PRESET]
# PRESET is default (the default), ci (warnings are errors), asan, or windows
# (the Windows programs, built with mingw-w64 and tested under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

if [ "$preset" = windows ]; then
  bash scripts/setup.sh win32
else
  bash scripts/setup.sh
fi
cmake --workflow --preset "$preset"
