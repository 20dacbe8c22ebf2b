#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The play scripts' one rule for arguments (scripts/lib/play-arguments.sh): options pass as
# they are, a FILE is made absolute from the caller's directory, and --help or --version
# is seen wherever it stands.
#   play_arguments_test.sh scripts/lib/play-arguments.sh
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/play-arguments.sh
source "$1"
failures=0
# check VALUE_OPTIONS EXPECTED_ARGUMENTS EXPECTED_ANSWER_ONLY ARGUMENT...
check() {
  local value_options="$1" expected="$2" answer="$3"
  shift 3
  play_arguments /home/user "$value_options" "$@"
  local got
  got="$(printf '[%s]' "${arguments[@]}")"
  [ ${#arguments[@]} -gt 0 ] || got=""
  if [ "$got" != "$expected" ] || [ "$wants_only_an_answer" != "$answer" ]; then
    echo "FAIL: $* gave '$got' (answer only: '$wants_only_an_answer'), not '$expected' ('$answer')" >&2
    failures=$((failures + 1))
  fi
}
check "--colour" "" ""
check "--colour" "[--colour=16]" "" --colour=16
check "--colour" "[--colour][16]" "" --colour 16
check "--colour" "[--colour][16][/home/user/notes.txt]" "" --colour 16 notes.txt
check "--scale --aspect" "[--aspect=square][--scale=2]" "" --aspect=square --scale=2
check "--scale --aspect" "[--scale][2][/home/user/a/b.txt]" "" --scale 2 a/b.txt
check "" "[/tmp/notes.txt]" "" /tmp/notes.txt
check "" "[--][/home/user/-odd.txt]" "" -- -odd.txt
check "" "[--][/home/user/--help]" "" -- --help
check "" "[/home/user/-]" "" -
check "" "[--help]" "yes" --help
check "" "[-V]" "yes" -V
check "" "[-qh]" "yes" -qh
check "--colour" "[--colour=none][--version]" "yes" --colour=none --version
[ "$failures" -eq 0 ]
