#!/usr/bin/env bash
# Installs what building and testing needs, from Debian's packages only.
# Packages already present are left alone, so a prepared machine spends no time here.
# Usage: scripts/setup.sh [GROUP...]; the optional group win32 adds what the
# windows preset needs (mingw-w64, Wine, GoogleTest's sources).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libicu-dev libreadline-dev libcli11-dev
  clang libclang-rt-14-dev
  qt6-base-dev fonts-wine
)
for group in "$@"; do
  case "$group" in
    win32) PACKAGES+=(g++-mingw-w64-x86-64-posix wine64 googletest) ;;
    *) echo "setup.sh: unknown package group '$group'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}" >&2
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
