#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Each program's --help and --version: written in full they end with 0; a failed write
# (standard output on /dev/full) ends with 74 and one line on standard error, never with
# success. A wrong command line ends with 64 and one line on standard error, nothing on
# standard output. The exit statuses --help lists are those its man page lists. A text
# file's name is written only with its controls escaped.
#   program_answers_test.sh PROGRAM MAN_PAGE_SOURCE [PROGRAM MAN_PAGE_SOURCE]...
# shellcheck disable=SC2015 # "check && check || fail" is meant: it fails when either check does
set -uo pipefail
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

# The numbers at the start of the lines under "Exit status:", one a line, sorted.
statuses_in_help() { sed -n '/^Exit status:$/,$p' | grep -oE '^  [0-9]+(, [0-9]+)*' | grep -oE '[0-9]+' | sort -n; }
statuses_in_man_page() {
  sed -n '/^# EXIT STATUS$/,/^# /p' "$1" | grep -E '^\*[0-9]+\*' | grep -oE '[0-9]+' | sort -n
}

while [ $# -ge 2 ]; do
  program="$1"
  man_page="$2"
  shift 2
  name="$(basename "$program")"
  for option in --help --version; do
    what="${option#--}"
    if ! output="$("$program" "$option" 2>"$errors")"; then
      fail "$name $option failed"
    fi
    [ -n "$output" ] && [ ! -s "$errors" ] || fail "$name $option wrote nothing, or wrote to standard error"

    "$program" "$option" >/dev/full 2>"$errors"
    status=$?
    [ "$status" -eq 74 ] || fail "$name $option >/dev/full exited with $status, not 74"
    [ "$(wc -l <"$errors")" -eq 1 ] && grep -q "^$name: cannot write the $what: " "$errors" ||
      fail "$name $option >/dev/full said: $(cat "$errors")"
  done
  for wrong in --no-such-option -Q; do
    output="$("$program" "$wrong" 2>"$errors")"
    status=$?
    [ "$status" -eq 64 ] || fail "$name $wrong exited with $status, not 64"
    [ -z "$output" ] && [ "$(wc -l <"$errors")" -eq 1 ] && grep -q "^$name: .*--help" "$errors" ||
      fail "$name $wrong wrote '$output' and said: $(cat "$errors")"
  done
  # A text file's path too long to play: 64 and one line, where the name's controls show
  # escaped instead of driving the terminal that reads it.
  case "$name" in
    quorbel | quorbel-window)
      long_name="$(printf '\033]0;owned\a')$(head -c 5000 /dev/zero | tr '\0' a)"
      "$program" "$long_name" >/dev/null 2>"$errors" </dev/null
      status=$?
      [ "$status" -eq 64 ] || fail "$name with a too-long path exited with $status, not 64"
      [ "$(wc -l <"$errors")" -eq 1 ] && grep -q '^'"$name"': \\x1B]0;owned\\x07aaa.*: the path is too long$' "$errors" &&
        ! grep -q "$(printf '\033')" "$errors" || fail "$name with a too-long path said: $(head -c 80 "$errors")"
      ;;
  esac
  help_statuses="$("$program" --help | statuses_in_help | tr '\n' ' ')"
  man_statuses="$(statuses_in_man_page "$man_page" | tr '\n' ' ')"
  [ -n "$help_statuses" ] && [ "$help_statuses" = "$man_statuses" ] ||
    fail "$name: --help lists the exit statuses '$help_statuses', its man page '$man_statuses'"
done
[ "$failures" -eq 0 ]
