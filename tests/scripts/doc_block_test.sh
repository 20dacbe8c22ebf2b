#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# How the measuring scripts write their figures into the docs (scripts/lib/doc-block.sh):
# the text between a block's markers is replaced and every other line kept; a doc whose
# markers are missing, out of order or doubled is refused with a message and left as it was.
#   doc_block_test.sh scripts/lib/doc-block.sh
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/doc-block.sh
source "$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

begin="<!-- measured by scripts/measure-x: begin -->"
end="<!-- measured by scripts/measure-x: end -->"
other_begin="<!-- measured by scripts/measure-x pty: begin -->"
other_end="<!-- measured by scripts/measure-x pty: end -->"
printf '%s\n' '| figure | value |' '|---|---|' '| bytes per show | 42 |' >"$work/new.md"

# A doc with two blocks, one of them empty, and a marker quoted in its prose.
printf '%s\n' '# Figures' '' "Quoted, not a marker: \`$begin\`" "$begin" 'old figure 1' 'old figure 2' "$end" \
  'Prose after.' "$other_begin" "$other_end" 'Last line' >"$work/doc.md"
printf '%s\n' '# Figures' '' "Quoted, not a marker: \`$begin\`" "$begin" '| figure | value |' '|---|---|' \
  '| bytes per show | 42 |' "$end" 'Prose after.' "$other_begin" "$other_end" 'Last line' >"$work/expected.md"
chmod 640 "$work/doc.md"
if replace_doc_block "$work/doc.md" scripts/measure-x "$work/new.md"; then
  diff -u "$work/expected.md" "$work/doc.md" >&2 || fail "the block was not replaced alone"
  [ "$(stat -c %a "$work/doc.md")" = 640 ] || fail "the doc lost its mode"
else
  fail "a well-formed doc was refused"
fi
# Writing again gives the same doc, and an empty block takes its figures.
if ! replace_doc_block "$work/doc.md" scripts/measure-x "$work/new.md" || ! cmp -s "$work/expected.md" "$work/doc.md"; then
  fail "a second write changed the doc"
fi
if ! replace_doc_block "$work/doc.md" "scripts/measure-x pty" "$work/new.md" ||
  [ "$(sed -n '/pty: begin/,/pty: end/p' "$work/doc.md" | wc -l)" != 5 ]; then
  fail "the empty block was not filled"
fi

# check_refused NAME "DOC LINES" MESSAGE_PART: the doc is refused, unchanged, with the message.
check_refused() {
  local name="$1" message="$3"
  printf '%b' "$2" >"$work/bad.md"
  cp "$work/bad.md" "$work/bad-before.md"
  if replace_doc_block "$work/bad.md" scripts/measure-x "$work/new.md" 2>"$work/error"; then
    fail "$name: accepted"
  fi
  grep -qF "$message" "$work/error" || fail "$name: said '$(cat "$work/error")', not '$message'"
  grep -qF "$work/bad.md" "$work/error" || fail "$name: the message does not name the doc"
  cmp -s "$work/bad-before.md" "$work/bad.md" || fail "$name: the doc was changed"
  [ "$(find "$work" -name 'bad.md.*' | wc -l)" = 0 ] || fail "$name: a temporary file was left"
}
check_refused "no end marker" "text\n$begin\nold\nmore text\n" "has no \"$end\" line"
check_refused "no begin marker" "text\n$other_begin\n$other_end\n" "no \"$begin\" line"
check_refused "end before begin" "$end\n$begin\n" "without \"$begin\" before it"
check_refused "two blocks of one name" "$begin\n$end\n$begin\n$end\n" "a second \"$begin\""
check_refused "indented markers" "  $begin\n  $end\n" "no \"$begin\" line"

replace_doc_block "$work/missing.md" scripts/measure-x "$work/new.md" 2>/dev/null && fail "a missing doc was accepted"

# The stamp names the commit, and "+ changes" only for changes outside the docs.
git -C "$work" init -q repository
(
  cd "$work/repository" || exit 1
  git config user.email test@example.org
  git config user.name test
  echo one >program.cpp
  echo one >figures.md
  git add . && git commit -qm one
  commit="$(git rev-parse --short HEAD)"
  [[ "$(measured_at)" == "commit \`$commit\`, "????-??-??" "??:??" UTC, on $(nproc) processors" ]] ||
    echo "FAIL: clean tree stamped '$(measured_at)'" >&2
  echo two >figures.md
  [[ "$(measured_at)" != *"+ changes"* ]] || echo "FAIL: a changed doc counted as a change" >&2
  echo two >program.cpp
  [[ "$(measured_at)" == "commit \`$commit\` + changes, "* ]] || echo "FAIL: a changed program stamped '$(measured_at)'" >&2
) 2>"$work/stamp-errors"
[ ! -s "$work/stamp-errors" ] || fail "$(cat "$work/stamp-errors")"

# A busy machine is said to be, at the start or at the end; a quiet one is not.
quiet="$(awk -v n="$(nproc)" 'BEGIN { printf "%.2f 0.10 0.10", n / 4 }')"
busy="$(awk -v n="$(nproc)" 'BEGIN { printf "%.2f 0.10 0.10", n / 4 + 0.01 }')"
for case in "$quiet|$quiet|" "$busy|$quiet|busy" "$quiet|$busy|busy" "0.10 $busy|0.10 $busy|"; do
  IFS='|' read -r before after expected <<<"$case"
  note="$(load_note "$before" "$after")"
  if [ -n "$expected" ]; then
    [[ "$note" == " The machine was busy"*"distorts"* ]] || fail "load $before, then $after: said '$note'"
  else
    [ -z "$note" ] || fail "load $before, then $after: said '$note' of a quiet machine"
  fi
done
# A block's first line names the command, when and where, and both loads, busy or not.
context="$(measured_context "scripts/measure-x pty" "then" "$busy" "$quiet")"
[[ "$context" == "Measured by \`scripts/measure-x pty\` at then; load average $busy at the start, $quiet at the end. The machine was busy"* ]] ||
  fail "a block began '$context'"

[ "$failures" -eq 0 ]
