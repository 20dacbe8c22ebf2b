# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# How a part of scripts/test tells it how many tests it ran and skipped: one line,
#   tests: RUN run, SKIPPED skipped[: WHICH]
# written to the file that QUORBEL_TEST_COUNTS names; nothing when it names none, as when a
# suite runs alone (scripts/suites/README.md).
#   report_test_counts RUN SKIPPED [WHICH]
report_test_counts() {
  [ -n "${QUORBEL_TEST_COUNTS:-}" ] || return 0
  echo "tests: $1 run, $2 skipped${3:+: $3}" >"$QUORBEL_TEST_COUNTS"
}

# Reports the counts of the ctest run whose output LOG holds: ctest ends with
# "N% tests passed, F tests failed out of TOTAL" and lists, under "The following tests did
# not run:", each test it skipped. Under CI=true a skipped test fails (exit code 1): on CI's
# fresh Debian 12 every package group installs, so a test skipped for want of a tool shows
# a fault of the package lists.
#   report_ctest_counts LOG
report_ctest_counts() {
  local total skipped_tests
  total="$(sed -n 's/^[0-9]*% tests passed, [0-9]* tests\{0,1\} failed out of \([0-9]*\)$/\1/p' "$1" | tail -n 1)"
  mapfile -t skipped_tests < <(awk '
    /^The following tests did not run:$/ { listing = 1; next }
    listing && /^[[:space:]]*[0-9]+ - .* \((Skipped|Disabled)\)$/ {
      sub(/^[[:space:]]*[0-9]+ - /, ""); sub(/ \((Skipped|Disabled)\)$/, "")
      sub(/  # GetParam\(\) = .*$/, "")   # a parameter, which the name ends with already
      print; next
    }
    { listing = 0 }' "$1")
  local which=""
  [ ${#skipped_tests[@]} -eq 0 ] || which="$(printf '%s, ' "${skipped_tests[@]:0:3}")"
  which="${which%, }"
  [ ${#skipped_tests[@]} -le 3 ] || which="$which and $((${#skipped_tests[@]} - 3)) more"
  report_test_counts "$((${total:-0} - ${#skipped_tests[@]}))" "${#skipped_tests[@]}" "$which"
  if [ "${CI:-}" = true ] && [ ${#skipped_tests[@]} -gt 0 ]; then
    echo "ctest skipped ${#skipped_tests[@]} tests, which CI must run: ${skipped_tests[*]}" >&2
    return 1
  fi
}

# Runs a command that runs ctest (ctest itself, or cmake --workflow), its output shown as it
# comes, and reports its counts; ends with the command's exit code, else report's.
#   counted_ctest COMMAND...
counted_ctest() {
  local log status=0
  log="$(mktemp)"
  "$@" | tee "$log" || status=$?
  report_ctest_counts "$log" || [ "$status" -ne 0 ] || status=1
  rm -f "$log"
  return "$status"
}
