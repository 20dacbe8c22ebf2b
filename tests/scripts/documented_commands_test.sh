#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Every command that README.md, CONTRIBUTING.md and docs/ name is there: each script is an
# executable of scripts/ (or a file of scripts/lib/, which they source), each package group
# a list in scripts/packages/, each preset one of CMakePresets.json of its kind.
#   documented_commands_test.sh SOURCE_DIRECTORY
set -uo pipefail
cd "$1" || exit 1
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
documents=(README.md docs/*.md)
[ ! -f CONTRIBUTING.md ] || documents+=(CONTRIBUTING.md)

# Code spans and code blocks only: what a reader would type.
commands="$(for document in "${documents[@]}"; do
  # A code span may go on over a line break: spans are taken from whole paragraphs.
  awk -v doc="$document" '
    function spans(text) {
      while (match(text, /`[^`]+`/)) { print doc ": " substr(text, RSTART + 1, RLENGTH - 2); text = substr(text, RSTART + RLENGTH) }
    }
    /^```/ { spans(paragraph); paragraph = ""; block = !block; next }
    block { print doc ": " $0; next }
    /^[[:space:]]*$/ { spans(paragraph); paragraph = ""; next }
    { paragraph = paragraph " " $0 }
    END { spans(paragraph) }
  ' "$document"
done)"
[ -n "$commands" ] || fail "found no commands in ${documents[*]}"

while read -r place script; do
  case "$script" in
    scripts/packages/* | scripts/lib/* | scripts/suites/README.md) [ -f "$script" ] || fail "$place names $script, which is missing" ;;
    *) [ -x "$script" ] || fail "$place names $script, which is not an executable script" ;;
  esac
done < <(grep -oE '^[^:]+: |scripts/[A-Za-z0-9_./-]*[A-Za-z0-9_]' <<<"$commands" |
  awk '/: $/ { place = $0; next } { print place, $0 }' | sed 's/: / /')

while read -r groups; do
  for group in $groups; do
    [ -f "scripts/packages/$group.txt" ] || fail "scripts/setup-debian names no package group '$group'"
  done
done < <(grep -oE 'scripts/setup-debian( [a-z0-9-]+)+' <<<"$commands" | sed 's|scripts/setup-debian ||')

presets="$(cmake --list-presets=all 2>/dev/null)"
presets_of() { awk -v kind="Available $1 presets:" '$0 == kind { on = 1; next } /^Available/ { on = 0 } on && /"/ { gsub(/"/, "", $1); print $1 }' <<<"$presets"; }
check_presets() {
  local kind="$1" pattern="$2" name
  while read -r name; do
    [ -n "$name" ] || continue
    presets_of "$kind" | grep -qx "$name" || fail "'$pattern $name' names no $kind preset"
  done < <(grep -oE -- "$pattern [a-z0-9-]+" <<<"$commands" | awk '{ print $NF }' | sort -u)
}
check_presets workflow "cmake --workflow --preset"
check_presets build "cmake --build --preset"
check_presets test "ctest --preset"
check_presets configure "scripts/build"
# "cmake --preset NAME" configures.
while read -r name; do
  presets_of configure | grep -qx "$name" || fail "'cmake --preset $name' names no configure preset"
done < <(grep -oE -- "(^|[^-])cmake --preset [a-z0-9-]+" <<<"$commands" | awk '{ print $NF }' | sort -u)
[ "$failures" -eq 0 ]
