#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Usage: scripts/test.sh [PRESET]
# PRESET is default (the default), ci (warnings are errors) or asan.
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"

bash scripts/setup.sh
cmake --workflow --preset "$preset"
