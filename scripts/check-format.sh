#!/usr/bin/env bash
# Checks that every C++ file the repository tracks is formatted as .clang-format
# says (clang-format 14). Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t files < <(git ls-files -- '*.h' '*.hpp' '*.cpp')
if [ "${1:-}" = "--fix" ]; then
  clang-format-14 -i "${files[@]}"
  exit 0
fi
if ! clang-format-14 --dry-run --Werror "${files[@]}"; then
  echo "clang-format: the files above differ; scripts/check-format.sh --fix rewrites them" >&2
  exit 1
fi
echo "clang-format: ${#files[@]} files as .clang-format says"
