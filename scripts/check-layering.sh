#!/usr/bin/env bash
# Checks that the folders depend on each other one way only:
#   platform (rtl <- winapi <- vcl <- toolsapi)
#   <- add-in (resources <- handler, forms <- ide)
#   <- host (lib <- gui <- program)
#   <- tests/support <- tests/*, bench, fuzz
# An #include "..." is resolved to the folder that holds the header; a folder
# may include its own headers and those of the folders it builds on, nothing
# else. It also checks that no CMakeLists.txt compiles another folder's sources
# or gathers sources by file(GLOB). Given a configured build directory, it checks
# the build's target graph (cmake --graphviz) along the same layering.
# Usage: scripts/check-layering.sh [BUILD_DIR]   (exit status 1 on a finding)
set -euo pipefail
cd "$(dirname "$0")/.."

platform="platform/rtl platform/winapi platform/vcl platform/toolsapi"
addin="resources resources/tools handler forms ide"
host="host/lib host/gui host/program"

# allowed FOLDER: the folders FOLDER may include from, besides itself.
allowed() {
  case "$1" in
    platform/rtl) echo "" ;;
    platform/winapi) echo "platform/rtl" ;;
    platform/vcl) echo "platform/rtl platform/winapi" ;;
    platform/toolsapi) echo "platform/rtl platform/winapi platform/vcl" ;;
    resources | resources/tools) echo "$platform" ;;
    handler | forms) echo "$platform resources" ;;
    ide) echo "$platform resources resources/tools handler forms" ;;
    host/lib) echo "$platform $addin" ;;
    host/gui) echo "$platform $addin host/lib" ;;
    host/program) echo "$platform $addin host/lib host/gui" ;;
    tests/support) echo "$platform $addin $host" ;;
    tests/* | bench | fuzz) echo "$platform $addin $host tests/support" ;;
    *) echo "?" ;;
  esac
}

# folder FILE: the folder a file belongs to (a fixtures/ folder belongs to its parent).
folder() {
  case "$1" in
    platform/* | host/* | tests/*) echo "$1" | cut -d/ -f1-2 ;;
    resources/tools/*) echo "resources/tools" ;;
    *) echo "${1%%/*}" ;;
  esac
}

sources=$(git ls-files -- platform resources handler forms ide host tests bench fuzz |
  grep -E '\.(h|hpp|cpp)$')

# Header name -> the folders that hold a header of that name.
declare -A holders
for file in $sources; do
  case "$file" in
    *.h | *.hpp) holders[${file##*/}]+="$(folder "$file") " ;;
  esac
done

status=0
for file in $sources; do
  from=$(folder "$file")
  ok=$(allowed "$from")
  if [ "$ok" = "?" ]; then
    echo "$file: folder $from has no place in the layering" >&2
    status=1
    continue
  fi
  while IFS=: read -r line name; do
    base=${name##*/}
    where=${holders[$base]:-}
    [ -n "$where" ] || continue # a system or third-party header
    # The including folder's own header wins over one of the same name elsewhere.
    case " $where" in *" $from "*) continue ;; esac
    found=""
    for candidate in $where; do
      case " $ok " in *" $candidate "*) found=$candidate ;; esac
    done
    if [ -z "$found" ]; then
      echo "$file:$line: includes \"$name\" from $where- $from may not depend on it" >&2
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
    sed -E 's/^([0-9]+):.*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1:\2/')
done

# No target compiles another folder's sources, and every source is listed.
while IFS= read -r hit; do
  echo "$hit: a source from another folder" >&2
  status=1
done < <(git ls-files -- '*CMakeLists.txt' '*.cmake' |
  xargs grep -nE '\$\{CMAKE_SOURCE_DIR\}/[^ )]*\.(cpp|c|cc)\b' || true)
while IFS= read -r hit; do
  echo "$hit: sources gathered by a glob; list them" >&2
  status=1
done < <(git ls-files -- '*CMakeLists.txt' '*.cmake' |
  xargs grep -nE 'file\(GLOB[^)]*\.(cpp|c|cc|h)\b' || true)

# target NAME: the folder whose CMakeLists.txt makes the target; "" for one from
# outside the project (ICU, GoogleTest, Qt, ...).
target_folder() {
  case "$1" in
    platform_rtl | platform_win32) echo "platform/rtl" ;;
    # The runtime package carries the rtl and the winapi objects both.
    rtl150 | platform_winapi | platform_icongroup) echo "platform/winapi" ;;
    vcl150) echo "platform/vcl" ;;
    designide150) echo "platform/toolsapi" ;;
    velmoran_consts) echo "resources" ;;
    velmoran-rc) echo "resources/tools" ;;
    velmoran_services | velmoran_handler) echo "handler" ;;
    velmoran_forms) echo "forms" ;;
    velmoran_addin | PackageVelmoran*) echo "ide" ;;
    velmoran_host) echo "host/lib" ;;
    velmoran_qtdialog | velmoran_windowparts | velmoran_win32dialog) echo "host/gui" ;;
    velmoran_program | velmoran-ide | velmoran_demo_files) echo "host/program" ;;
    velmoran_synthetic_ide | velmoran_test_support | velmoran_fixture_module) echo "tests/support" ;;
    tests_*)
      area=${1#tests_}
      echo "tests/${area%%_fixture_*}"
      ;;
    host_fixture_*) echo "tests/host" ;;
    bench_*) echo "bench" ;;
    fuzz_*) echo "fuzz" ;;
    velmoran_warnings) echo "" ;; # flags every target shares
    velmoran_cli11*) echo "" ;;   # the command-line parser, from outside
    velmoran_* | *_resources) echo "?" ;;
    *) echo "" ;;
  esac
}

if [ $# -ge 1 ]; then
  dot="$1/layering/targets.dot"
  mkdir -p "$1/layering"
  (cd "$1" && cmake --graphviz=layering/targets.dot . >/dev/null)
  edges=$(awk '
    /\[ *label *=/ { match($0, /"node[0-9]+"/); node = substr($0, RSTART, RLENGTH)
                     match($0, /label *= *"[^"]+"/); label = substr($0, RSTART, RLENGTH)
                     sub(/^label *= *"/, "", label); sub(/"$/, "", label); name[node] = label }
    / -> / { split($0, part, " -> "); from = part[1]; gsub(/[ \t]/, "", from)
             to = part[2]; sub(/ .*/, "", to); print name[from], name[to] }' "$dot" | sort -u)
  while read -r from to; do
    [ -n "$from" ] && [ "$from" != "$to" ] || continue
    from_folder=$(target_folder "$from")
    to_folder=$(target_folder "$to")
    [ -n "$from_folder" ] && [ -n "$to_folder" ] || continue
    if [ "$from_folder" = "?" ] || [ "$to_folder" = "?" ]; then
      echo "target graph: $from -> $to: a target with no place in the layering" >&2
      status=1
      continue
    fi
    [ "$from_folder" = "$to_folder" ] && continue
    case " $(allowed "$from_folder") " in
      *" $to_folder "*) ;;
      *)
        echo "target graph: $from ($from_folder) links $to ($to_folder)" >&2
        status=1
        ;;
    esac
  done <<<"$edges"
fi

if [ $status -eq 0 ]; then
  echo "layering: every include and every target runs one way"
fi
exit $status
