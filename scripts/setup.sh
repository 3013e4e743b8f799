#!/usr/bin/env bash
# Installs what building and testing needs, from Debian's packages only.
# Packages already present are left alone, so a prepared machine spends no time here.
#   bash scripts/setup.sh         what the build and its tests need
#   bash scripts/setup.sh win32   that, and mingw-w64, Wine and GoogleTest's sources for
#                                 the windows preset and tests/win32probe, and an X
#                                 server (Xvfb) and xdotool for its dialog window
#   bash scripts/setup.sh gui     that, and xwd and netpbm, which the window checks
#                                 (scripts/gui-check*.sh) take pictures with
# Groups combine: setup.sh win32 gui.
# Says one line a group it installs; apt's and dpkg's own output goes to the
# log (build/setup.log, or $VELMORAN_SETUP_LOG), and is shown in full when a
# step fails.
set -euo pipefail

# A group a line: what it is for, a colon, its packages.
PACKAGE_GROUPS=(
  "build tools: cmake ninja-build g++ pkg-config"
  "test and benchmark libraries: libgtest-dev libgmock-dev libbenchmark-dev"
  "libraries: libicu-dev libreadline-dev libcli11-dev libexpat1-dev"
  "fuzzing: clang libclang-rt-14-dev"
  "code checks: clang-format-14 clang-tidy-14"
  "dialog window: qt6-base-dev fonts-wine"
)
for extra in "$@"; do
  case "$extra" in
    win32)
      PACKAGE_GROUPS+=("Windows cross build and Wine: g++-mingw-w64-x86-64-posix wine64 wine googletest")
      PACKAGE_GROUPS+=("virtual X server for the Windows dialog window: xvfb xdotool")
      ;;
    gui)
      PACKAGE_GROUPS+=("window checks: xvfb xdotool x11-apps netpbm")
      ;;
    *)
      echo "setup.sh: no group $extra (win32, gui)" >&2
      exit 2
      ;;
  esac
done

is_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing_of() {
  local p missing=()
  for p in ${1#*:}; do
    is_installed "$p" || missing+=("$p")
  done
  echo "${missing[*]}"
}

needed=()
for group in "${PACKAGE_GROUPS[@]}"; do
  [ -n "$(missing_of "$group")" ] && needed+=("$group")
done
if [ ${#needed[@]} -eq 0 ]; then
  exit 0
fi

LOG="${VELMORAN_SETUP_LOG:-$(cd "$(dirname "$0")/.." && pwd)/build/setup.log}"
mkdir -p "$(dirname "$LOG")"
: >"$LOG"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

# Runs one step with its output in the log; on failure shows that output
# whole, since the last lines alone rarely say what went wrong.
step() {
  local what="$1" out status=0
  shift
  out="$(mktemp)"
  printf '%s ... ' "$what" >&2
  "$@" >"$out" 2>&1 || status=$?
  { echo "== $what"; cat "$out"; } >>"$LOG"
  if [ "$status" -ne 0 ]; then
    echo "failed (exit status $status):" >&2
    cat "$out" >&2
    echo "The whole log is in $LOG." >&2
    rm -f "$out"
    exit "$status"
  fi
  rm -f "$out"
  echo "done" >&2
}

APT=($SUDO env DEBIAN_FRONTEND=noninteractive apt-get)
step "Updating the package index" "${APT[@]}" update
for group in "${needed[@]}"; do
  # shellcheck disable=SC2206 # the packages are words
  packages=($(missing_of "$group"))
  step "Installing ${group%%:*} (${packages[*]})" \
    "${APT[@]}" install -y --no-install-recommends "${packages[@]}"
done
echo "Details are in $LOG." >&2
