#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/lint on a tiny project of its own with one fault of each kind: a file without its
# licence line, a shellcheck warning, an ESLint error, a clang-format violation and a
# clang-tidy finding. Each is reported and the exit code is non-zero; run again, the
# clang-tidy finding comes from the cache as it was. ESLint's part is left out where its
# packages are not installed yet (tests/lint/node_modules, which `scripts/lint` and
# `scripts/test` install), but not in CI, which installs them before any test.
#   lint_script_test.sh SOURCE_DIRECTORY
set -euo pipefail
source_directory="$1"
project="$(mktemp -d)"
trap 'rm -rf "$project"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir -p "$project/scripts" "$project/tests/lint"
cp "$source_directory"/scripts/{lint,build,setup-debian} "$project/scripts/"
cp -r "$source_directory/scripts/packages" "$project/scripts/"
cp "$source_directory"/.clang-{format,tidy} "$project/"
cp "$source_directory"/tests/lint/{package.json,package-lock.json,eslint.config.mjs} "$project/tests/lint/"
modules="$source_directory/tests/lint/node_modules"
with_eslint=""
if cmp -s "$source_directory/tests/lint/package-lock.json" "$modules/.installed-package-lock.json"; then
  ln -s "$modules" "$project/tests/lint/node_modules"
  with_eslint=yes
elif (source "$source_directory/scripts/lib/test-counts.sh" && running_in_ci); then
  fail "ESLint's packages are not installed (scripts/lint --install-eslint)"
fi

licence='SPDX-License-Identifier: GPL-2.0-or-later'
cat >"$project/CMakeLists.txt" <<CMAKE
# $licence
cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES CXX)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(tiny STATIC core/tiny.cpp)
CMAKE
cat >"$project/CMakePresets.json" <<'JSON'
{"version": 6,
 "configurePresets": [{"name": "dev", "generator": "Ninja", "binaryDir": "${sourceDir}/build/dev"}],
 "buildPresets": [{"name": "dev", "configurePreset": "dev"}]}
JSON
mkdir -p "$project/core" "$project/frontends/web"
printf '// %s\nint tinyValue(const int* value) { return value == 0 ? 0 : *value; }\n' "$licence" \
  >"$project/core/tiny.cpp"
printf '// %s\nint  badlySpaced( int x );\n' "$licence" >"$project/core/spacing.h"
# shellcheck disable=SC2016 # the script's fault, written as it is
printf '#!/bin/sh\n# %s\necho $never_set\n' "$licence" >"$project/check"
printf '# no licence here\n' >"$project/unlicensed.cmake"
if [ -n "$with_eslint" ]; then
  printf '// %s\nconst neverUsed = 1;\n' "$licence" >"$project/frontends/web/tiny.mjs"
fi
git -C "$project" init -q
git -C "$project" add -A

expect_faults() {
  local status=0 said
  said="$(cd "$project" && scripts/lint 2>&1)" || status=$?
  [ "$status" -ne 0 ] || fail "lint exited with 0 on the faults: $said"
  local expected
  for expected in 'unlicensed.cmake:1: the licence line is missing' 'In check line 3:' 'SC2154' \
    'core/spacing.h:2:.*clang-format' 'core/tiny.cpp:2:[0-9]*: warning: use nullptr'; do
    grep -q "$expected" <<<"$said" || fail "lint did not report '$expected' ($1): $said"
  done
  if [ -n "$with_eslint" ]; then
    grep -q "'neverUsed' is assigned a value but never used" <<<"$said" || fail "ESLint's error was not reported ($1): $said"
  fi
}
expect_faults "first run"
[ -n "$(ls "$project/build/lint/tidy")" ] || fail "no clang-tidy findings were kept"
expect_faults "from the cache"
