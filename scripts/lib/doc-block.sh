# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# What the measuring scripts (scripts/measure-*) share for writing their figures into the
# docs, sourced by each. A doc holds a script's figures between two marker lines,
#   <!-- measured by NAME: begin -->
#   <!-- measured by NAME: end -->
# where NAME is the script, and which of its blocks when it writes more than one
# ("scripts/measure-terminal bytes"). The markers stay; what lies between them is replaced.

# replace_doc_block FILE NAME CONTENT_FILE: puts CONTENT_FILE's text between FILE's markers
# of NAME, leaving every other line of FILE as it was. Fails, with FILE unchanged, when a
# marker is missing, out of order or found twice.
replace_doc_block() {
  local file="$1" name="$2" content="$3"
  local begin="<!-- measured by $name: begin -->" end="<!-- measured by $name: end -->"
  local replaced
  [ -f "$file" ] || { echo "replace_doc_block: no file $file" >&2; return 1; }
  [ -f "$content" ] || { echo "replace_doc_block: no file $content" >&2; return 1; }
  replaced="$(mktemp "$file.XXXXXX")"
  # The marker lines are compared whole, so that a doc may mention a marker in its prose.
  if ! awk -v begin="$begin" -v end="$end" -v content="$content" -v file="$file" '
    function fail(message) { print file ": " message > "/dev/stderr"; failed = 1; exit 1 }
    $0 == begin {
      if (begun) fail("a second \"" begin "\" at line " FNR " (the first at line " begun ")")
      if (inside) fail("\"" begin "\" at line " FNR " inside the block")
      print
      while ((getline line < content) > 0) print line
      close(content)
      begun = FNR; inside = 1; next
    }
    $0 == end {
      if (!inside) fail("\"" end "\" at line " FNR " without \"" begin "\" before it")
      inside = 0; ended = 1; print; next
    }
    !inside { print }
    END {
      if (failed) exit 1
      if (!begun) fail("no \"" begin "\" line")
      if (inside) fail("the block begun at line " begun " has no \"" end "\" line")
    }' "$file" >"$replaced"; then
    rm -f "$replaced"
    return 1
  fi
  chmod --reference="$file" "$replaced"
  mv "$replaced" "$file"
}

# measured_at: the commit measured, when and where, for a block's first line: the short
# commit, "+ changes" when tracked files other than the docs differ from it (the figures'
# own docs are rewritten by every run, and change no program), the UTC date and time, and
# the machine's processors.
measured_at() {
  local commit changes=""
  commit="$(git rev-parse --short HEAD)"
  git diff --quiet HEAD -- . ':(exclude)*.md' || changes=" + changes"
  echo "commit \`$commit\`$changes, $(date -u '+%Y-%m-%d %H:%M') UTC, on $(nproc) processors"
}

# machine_load: the load average (1, 5 and 15 minutes), the context of timed figures.
machine_load() {
  cut -d' ' -f1-3 /proc/loadavg
}

# measured_context SCRIPT AT BEFORE AFTER: a block's first line: the command that measured
# it, AT (measured_at's words, and whatever else tells where), and the load average at its
# start and end, with load_note's sentence.
measured_context() {
  echo "Measured by \`$1\` at $2; load average $3 at the start, $4 at the end.$(load_note "$3" "$4")"
}

# load_note BEFORE AFTER: a sentence for the block's first lines when the machine was busy
# with other work at the start or the end of the measuring (a 1-minute load average above a
# quarter of its processors): the times then measure the machine's crowd as much as the
# program. Nothing when it was quiet.
load_note() {
  awk -v before="$1" -v after="$2" -v processors="$(nproc)" 'BEGIN {
    split(before, b, " "); split(after, a, " ")
    if (b[1] > processors / 4 || a[1] > processors / 4)
      printf " The machine was busy with other work (a 1-minute load average above a quarter of its processors), which distorts times, CPU times and key delays above all; byte counts it leaves alone."
  }'
}
