#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# scripts/build on a tiny project of its own: the packages of its preset asked for first
# (none for named targets, which are the caller's), one line for each step it takes,
# nothing when the build is up to date, and a broken source's compiler errors with a
# failing exit code.
#   build_script_test.sh SCRIPT
set -euo pipefail
script="$1"
project="$(mktemp -d)"
trap 'rm -rf "$project"' EXIT
mkdir -p "$project/scripts/lib"
cp "$script" "$project/scripts/build"
cp "$(dirname "$script")/lib/package-groups.sh" "$project/scripts/lib/"
chmod +x "$project/scripts/build"
# Stands in for the installer: notes the groups it is asked for.
cat >"$project/scripts/setup-debian" <<'SETUP'
#!/usr/bin/env bash
echo "$*" >>"$(dirname "$0")/../groups-asked-for"
SETUP
chmod +x "$project/scripts/setup-debian"
cat >"$project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(tiny LANGUAGES CXX)
add_executable(tiny main.cpp)
CMAKE
cat >"$project/CMakePresets.json" <<'JSON'
{"version": 6,
 "configurePresets": [{"name": "p", "generator": "Ninja", "binaryDir": "${sourceDir}/build/p"},
                      {"name": "release", "inherits": "p", "binaryDir": "${sourceDir}/build/release"}],
 "buildPresets": [{"name": "p", "configurePreset": "p"}, {"name": "release", "configurePreset": "release"}]}
JSON
echo 'int main() { return 0; }' >"$project/main.cpp"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

said="$("$project/scripts/build" p 2>&1)" || fail "a sound first build failed: $said"
[ "$said" = "$(printf 'Configuring the p build in build/p...\nBuilding the p build in build/p...')" ] ||
  fail "the first build said: $said"
said="$("$project/scripts/build" p 2>&1)" || fail "an up-to-date build failed: $said"
[ -z "$said" ] || fail "an up-to-date build said: $said"
[ ! -e "$project/groups-asked-for" ] || fail "a preset that needs no packages asked for $(cat "$project/groups-asked-for")"
said="$("$project/scripts/build" release 2>&1)" || fail "a release build failed: $said"
[ "$(cat "$project/groups-asked-for" 2>/dev/null)" = "play render window" ] ||
  fail "the release build asked for the groups '$(cat "$project/groups-asked-for" 2>/dev/null)', not 'play render window'"
rm "$project/groups-asked-for"
said="$("$project/scripts/build" release tiny 2>&1)" || fail "a release build of one target failed: $said"
[ ! -e "$project/groups-asked-for" ] || fail "a build of a named target asked for $(cat "$project/groups-asked-for")"

echo 'int main() { return undeclared_name; }' >"$project/main.cpp"
status=0
said="$("$project/scripts/build" p 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "a broken build exited with 0"
grep -q "undeclared_name" <<<"$said" || fail "the compiler's error was not shown: $said"
echo "build script: progress, silence and errors as expected"
