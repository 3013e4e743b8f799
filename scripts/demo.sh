#!/usr/bin/env bash
# Installs what is missing, builds, and runs the demo session of the stand-in IDE.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [ -x build/release/bin/velmoran-ide ]; then
  exec build/release/bin/velmoran-ide demo "$@"
fi
echo "velmoran-ide is not built yet; running the tests instead." >&2
exec bash scripts/test.sh
