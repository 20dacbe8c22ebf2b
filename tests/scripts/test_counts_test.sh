#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The counts a part of scripts/test reports (scripts/lib/test-counts.sh), read from what a
# real ctest prints over a tiny project whose tests pass, fail, skip or are disabled: the
# tests run, failed and skipped, the skipped named, and under CI=true a skip that fails.
#   test_counts_test.sh scripts/lib/test-counts.sh
set -uo pipefail
library="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
project="$(mktemp -d)"
trap 'rm -rf "$project"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(tiny NONE)
enable_testing()
add_test(NAME Passes COMMAND true)
add_test(NAME AlsoPasses COMMAND true)
add_test(NAME Fails COMMAND false)
foreach(name SkipsOne "SkipsTwo/x  # GetParam() = x" SkipsThree SkipsFour)
  add_test(NAME "${name}" COMMAND sh -c "exit 77")
  set_tests_properties("${name}" PROPERTIES SKIP_RETURN_CODE 77)
endforeach()
add_test(NAME Disabled COMMAND true)
set_tests_properties(Disabled PROPERTIES DISABLED ON)
CMAKE
cmake -S "$project" -B "$project/build" -G Ninja >/dev/null || exit 1

# check CI TESTS EXPECTED_STATUS EXPECTED_LINE: counted_ctest over ctest run on the tests
# whose names match the regular expression TESTS.
check() {
  local ci="$1" tests="$2" expected_status="$3" expected="$4" status=0 got
  rm -f "$project/counts"
  CI="$ci" QUORBEL_TEST_COUNTS="$project/counts" bash -euo pipefail -c \
    'source "$1"; counted_ctest ctest --test-dir "$2" -R "$3"' check "$library" "$project/build" "$tests" \
    >/dev/null 2>&1 || status=$?
  got="$(cat "$project/counts" 2>/dev/null)"
  if [ "$status" -ne "$expected_status" ] || [ "$got" != "$expected" ]; then
    echo "FAIL: CI=$ci, tests $tests: '$got' (exit code $status), not '$expected' ($expected_status)" >&2
    failures=$((failures + 1))
  fi
}
# ctest's own exit code is 8 when a test failed.
check "" 'Passes' 0 "tests: 2 run, 0 failed, 0 skipped"
check "" 'Passes|Fails|SkipsOne|Disabled' 8 "tests: 3 run, 1 failed, 2 skipped: SkipsOne, Disabled"
check "" 'Skips' 0 "tests: 0 run, 0 failed, 4 skipped: SkipsOne, SkipsTwo/x, SkipsThree and 1 more"
# Under CI a skipped test fails the part; a disabled one does not; a failure keeps ctest's code.
check true 'Passes|SkipsOne' 1 "tests: 2 run, 0 failed, 1 skipped: SkipsOne"
check true 'Passes|Disabled' 0 "tests: 2 run, 0 failed, 1 skipped: Disabled"
check true 'Fails|SkipsOne' 8 "tests: 1 run, 1 failed, 1 skipped: SkipsOne"

# Run alone, a suite names no file: nothing is written, and ctest's code is kept.
rm -f "$project/counts"
status=0
(cd "$project" && CI="" QUORBEL_TEST_COUNTS="" bash -euo pipefail -c 'source "$1"; counted_ctest ctest --test-dir build -R Fails' \
  check "$library" >/dev/null 2>&1) || status=$?
[ "$status" -eq 8 ] || fail "with no counts file, a failing ctest ended with $status, not 8"
[ -z "$(find "$project" -maxdepth 1 -newer "$project/CMakeLists.txt" -type f)" ] || fail "with no counts file, a file was written"
[ "$failures" -eq 0 ]
