# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# How a part of scripts/test tells it how many tests it ran, failed and skipped: one line,
#   tests: RUN run, FAILED failed, SKIPPED skipped[: WHICH]
# written to the file that QUORBEL_TEST_COUNTS names; nothing when it names none, as when a
# suite runs alone (scripts/suites/README.md).
#   report_test_counts RUN FAILED SKIPPED [WHICH]
report_test_counts() {
  [ -n "${QUORBEL_TEST_COUNTS:-}" ] || return 0
  echo "tests: $1 run, $2 failed, $3 skipped${4:+: $4}" >"$QUORBEL_TEST_COUNTS"
}

# running_in_ci: whether CI=true or CI=1 (in any case) is in the environment, as the
# configuration (scripts/lib/requirements.cmake) and the tests (runningInCi) read it.
running_in_ci() {
  local ci="${CI:-}"
  [ "${ci,,}" = true ] || [ "$ci" = 1 ]
}

# The names of the tests that ctest's output LOG lists as not run for the reason KIND.
#   ctest_not_run KIND LOG
ctest_not_run() {
  awk -v kind="$1" '
    /^The following tests did not run:$/ { listing = 1; next }
    listing && /^[[:space:]]*[0-9]+ - / {
      if (substr($0, length($0) - length(kind) - 2) != " (" kind ")") next
      sub(/^[[:space:]]*[0-9]+ - /, ""); $0 = substr($0, 1, length($0) - length(kind) - 3)
      sub(/  # GetParam\(\) = .*$/, "")   # a parameter, which the name ends with already
      print; next
    }
    { listing = 0 }' "$2"
}

# Reports the counts of the ctest run whose output LOG holds. ctest ends with
# "N% tests passed, F tests failed out of TOTAL", where TOTAL counts the tests it skipped
# but not those disabled, and lists each of either under "The following tests did not run:"
# as "NUMBER - NAME (Skipped)" or "(Disabled)". Under CI=true a skipped test fails (exit
# code 1): on CI's fresh Debian 12 every package group installs, so a test skipped for want
# of a tool shows a fault of the package lists. A disabled one was meant to be.
#   report_ctest_counts LOG
report_ctest_counts() {
  local summary total failed skipped_tests disabled
  summary="$(sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\1 \2/p' "$1" | tail -n 1)"
  read -r failed total <<<"${summary:-0 0}"
  mapfile -t skipped_tests < <(ctest_not_run Skipped "$1")
  mapfile -t disabled < <(ctest_not_run Disabled "$1")
  local not_run=("${skipped_tests[@]}" "${disabled[@]}") which=""
  [ ${#not_run[@]} -eq 0 ] || which="$(printf '%s, ' "${not_run[@]:0:3}")"
  which="${which%, }"
  [ ${#not_run[@]} -le 3 ] || which="$which and $((${#not_run[@]} - 3)) more"
  report_test_counts "$((total - ${#skipped_tests[@]}))" "$failed" "${#not_run[@]}" "$which"
  if running_in_ci && [ ${#skipped_tests[@]} -gt 0 ]; then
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
