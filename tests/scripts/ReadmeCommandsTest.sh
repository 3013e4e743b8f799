#!/usr/bin/env bash
# Runs the commands of one README section as printed ("    $ " lines, with
# their indented continuation lines) from the top of the tree, and checks that
# each prints what the README shows below it ("..." stands for any lines).
# Usage: tests/scripts/ReadmeCommandsTest.sh "SECTION HEADING"
# Ends with "N passed, N failed" and a non-zero status when any command differs.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
heading="$1"

commands=()
expected=()
current=-1
in_section=0
while IFS= read -r line; do
  if [[ $line == "## "* ]]; then
    [[ $line == "## $heading" ]] && in_section=1 || in_section=0
    continue
  fi
  ((in_section)) || continue
  if [[ $line == "    \$ "* ]]; then
    current=${#commands[@]}
    commands+=("${line#    \$ }")
    expected+=("")
  elif ((current >= 0)) && [[ $line == "        "* ]] && [[ -z ${expected[current]} ]]; then
    commands[current]+=$'\n'"${line#        }"
  elif ((current >= 0)) && [[ $line == "    "* ]]; then
    expected[current]+="${line#    }"$'\n'
  else
    current=-1
  fi
done <README.md

# Does ACTUAL (lines) match EXPECTED, where a line "..." matches any lines?
matches() {
  # Through the environment: -v would read the backslashes of paths as escapes.
  EXPECTED="$2" awk '
    BEGIN { n = split(ENVIRON["EXPECTED"], want, "\n"); if (want[n] == "") n-- }
    { got[++m] = $0 }
    function fits(i, j,   k) {
      if (i > n) return j > m
      if (want[i] == "...") { for (k = j; k <= m + 1; k++) if (fits(i + 1, k)) return 1; return 0 }
      return j <= m && got[j] == want[i] && fits(i + 1, j + 1)
    }
    END { exit fits(1, 1) ? 0 : 1 }' <<<"$1"
}

passed=0
failed=0
for i in "${!commands[@]}"; do
  # A machine the README makes in /tmp is made anew, as on a fresh machine.
  if [[ ${commands[i]} =~ init\ (/tmp/[^ ]+) ]]; then rm -rf "${BASH_REMATCH[1]}"; fi
  actual=$(bash -c "${commands[i]}" 2>&1 | tr -d '\r')
  if matches "$actual" "${expected[i]}"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'The README command\n%s\nprinted\n%s\ninstead of\n%s\n' "${commands[i]}" "$actual" \
      "${expected[i]}" >&2
  fi
done
((passed + failed > 0)) || { echo "no commands found under \"## $heading\"" >&2; exit 1; }
echo "$passed passed, $failed failed"
((failed == 0))
