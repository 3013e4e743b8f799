#!/usr/bin/env bash
# The same sessions through the Linux and the Windows build, on copies of the
# same demo machine: transcripts (line endings and the root's own name aside),
# exit status, every file left on the machine (the add-in module itself
# aside, which is an ELF object in one build and a PE image in the other),
# and the HKCU.reg text against what regedit exports of the same keys.
#
#   tests/differential/run.sh [LINUX_BUILD] [WINDOWS_BUILD]
#
# Builds default to build/ci and build/windows; both must be built.
set -euo pipefail
cd "$(dirname "$0")/../.."
linux_build=$(cd "${1:-build/ci}" && pwd)
windows_build=$(cd "${2:-build/windows}" && pwd)
linux_ide=$linux_build/bin/velmoran-ide
windows_ide=$windows_build/bin/velmoran-ide.exe
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
for program in "$linux_ide" "$windows_ide"; do
  [ -x "$program" ] || [ -f "$program" ] || { echo "run.sh: build $program first" >&2; exit 2; }
done
run_windows() { sh cmake/WineRun.sh "$wine" "$@"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/velmoran-differential-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
passed=0

# The root as each build prints it, and CR LF, read the same.
normalise() {
  local root=$1 windows_root
  windows_root=$(printf 'Z:%s' "$root" | tr / '\\')
  tr -d '\r' | sed -e "s|$(printf '%s' "$windows_root" | sed 's/[\\.]/\\&/g')|ROOT|g" -e "s|$root|ROOT|g"
}

compare() {
  local what=$1 left=$2 right=$3
  if diff -u --label "linux: $what" --label "windows: $what" "$left" "$right" >"$work/diff"; then
    return 0
  fi
  cat "$work/diff"
  return 1
}

# Each key's values in name order: Wine's registry enumerates a key's values
# by name, where Windows (and the stand-in) keep them in the order made.
sort_values() {
  awk '/^\[/ { flush(); print; next } /^$/ { flush(); print; next } { lines[n++] = $0 }
       function flush() { if (n) { cmd = "LC_ALL=C sort"; for (i = 0; i < n; i++) print lines[i] | cmd; close(cmd) } n = 0 }
       END { flush() }'
}

# HKCU.reg as regedit reads and exports it, against the stand-in's own text,
# from the first key below the root on (regedit /E of a key exports it and its
# subkeys only).
compare_with_regedit() {
  local reg=$1 name=$2 key='HKEY_CURRENT_USER\Software\Embarcadero'
  run_windows "$windows_build/bin/velmoran-ide.exe" --help >/dev/null 2>&1 || true
  WINEPREFIX=$windows_build/wine WINEDEBUG=-all "$wine" reg delete "$key" /f >/dev/null 2>&1 || true
  WINEPREFIX=$windows_build/wine WINEDEBUG=-all "$wine" regedit /S "$(printf 'Z:%s' "$reg" | tr / '\\')"
  WINEPREFIX=$windows_build/wine WINEDEBUG=-all "$wine" regedit /E \
    "$(printf 'Z:%s' "$work/exported.reg" | tr / '\\')" "$key"
  iconv -f UTF-16 -t UTF-8 "$reg" | tr -d '\r' | sed -n '/^\[HKEY_CURRENT_USER\\Software\\Embarcadero\]/,$p' | sort_values >"$work/standin.txt"
  iconv -f UTF-16 -t UTF-8 "$work/exported.reg" | tr -d '\r' | sed -n '/^\[/,$p' | sort_values >"$work/regedit.txt"
  if diff -u --label "velmoran-ide: $name" --label "regedit /E: $name" "$work/standin.txt" \
    "$work/regedit.txt" >"$work/diff"; then
    return 0
  fi
  cat "$work/diff"
  return 1
}

check() {
  local name=$1 ok=1
  shift
  if "$@"; then passed=$((passed + 1)); else failures=$((failures + 1)); ok=0; fi
  [ $ok = 1 ] && echo "same: $name" || echo "DIFFERENT: $name"
}

for script in examples/demo/session.txt tests/differential/sessions/*.txt; do
  name=$(basename "$(dirname "$script")")/$(basename "$script")
  for side in linux windows; do
    mkdir -p "$work/$side"
    root=$work/$side/machine
    rm -rf "$root"
    if [ $side = linux ]; then
      "$linux_ide" init "$root" >/dev/null 2>&1
      set +e
      "$linux_ide" --root "$root" --script "$script" >"$work/$side/out.raw" 2>"$work/$side/err.raw"
      echo $? >"$work/$side/status"
      set -e
    else
      run_windows "$windows_ide" init "$root" >/dev/null 2>&1
      set +e
      run_windows "$windows_ide" --root "$root" --script "$script" >"$work/$side/out.raw" \
        2>"$work/$side/err.raw"
      echo $? >"$work/$side/status"
      set -e
    fi
    normalise "$root" <"$work/$side/out.raw" >"$work/$side/out"
    normalise "$root" <"$work/$side/err.raw" >"$work/$side/err"
    (cd "$root" && find . -type f ! -iname 'PackageVelmoran.bpl' | sort >"$work/$side/files")
  done
  check "$name: transcript" compare "$name transcript" "$work/linux/out" "$work/windows/out"
  check "$name: messages" compare "$name messages" "$work/linux/err" "$work/windows/err"
  check "$name: exit status" compare "$name status" "$work/linux/status" "$work/windows/status"
  check "$name: files on the machine" compare "$name files" "$work/linux/files" "$work/windows/files"
  while read -r file; do
    [ -f "$work/windows/machine/$file" ] || continue
    check "$name: $file" cmp "$work/linux/machine/$file" "$work/windows/machine/$file"
  done <"$work/linux/files"
  check "$name: HKCU.reg against regedit" compare_with_regedit "$work/windows/machine/HKCU.reg" "$name"
done
echo "differential: $passed passed, $failures failed"
[ "$failures" = 0 ]
