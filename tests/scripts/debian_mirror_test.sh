#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian archive a system installs from (scripts/lib/debian-mirror.sh), read from
# small roots with only a one-line sources.list, only a deb822 debian.sources, both, or
# neither; run as the scripts run it, under set -euo pipefail, where a missing file must
# not end the caller.
#   debian_mirror_test.sh scripts/lib/debian-mirror.sh
set -uo pipefail
library="$1"
roots="$(mktemp -d)"
trap 'rm -rf "$roots"' EXIT
failures=0

# root NAME: makes an empty root and prints its path; its files are written by the caller.
root() {
  mkdir -p "$roots/$1/etc/apt/sources.list.d"
  echo "$roots/$1"
}
# check ROOT EXPECTED_URI
check() {
  local got status=0
  got="$(bash -euo pipefail -c 'source "$1"; debian_mirror "$2"' check "$library" "$1" 2>&1)" || status=$?
  if [ "$status" -ne 0 ] || [ "$got" != "$2" ]; then
    echo "FAIL: $(basename "$1") gave '$got' (exit code $status), not '$2'" >&2
    failures=$((failures + 1))
  fi
}

# As Debian 12's installer leaves it: the disc commented out, the security archive first.
cat >"$(root installer)/etc/apt/sources.list" <<'LIST'
# deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main

#deb cdrom:[Debian GNU/Linux 12.4.0 _Bookworm_ - Official amd64 DVD Binary-1]/ bookworm main
deb http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://security.debian.org/debian-security bookworm-security main non-free-firmware
deb-src http://ftp.de.debian.org/debian/ bookworm main non-free-firmware
deb http://ftp.de.debian.org/debian/ bookworm main non-free-firmware
LIST
check "$roots/installer" http://ftp.de.debian.org/debian

# Options in brackets, spaces inside them, a disc still named, a comment after the entry.
cat >"$(root options)/etc/apt/sources.list" <<'LIST'
deb cdrom:[Debian GNU/Linux 12 _Bookworm_]/ bookworm main
  deb [ arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg ] https://mirror.example.org/debian bookworm main # nearest
LIST
check "$roots/options" https://mirror.example.org/debian

# As Debian's container images keep it; here with the security stanza first, a disabled
# one, lower-case field names and several URIs, the second of them folded onto a new line.
cat >"$(root deb822)/etc/apt/sources.list.d/debian.sources" <<'SOURCES'
Types: deb
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main

# An old mirror, kept for a while.
Enabled: no
Types: deb
URIs: http://old.example.org/debian
Suites: bookworm

types: deb-src deb
uris: http://near.example.org/debian/
 http://deb.debian.org/debian
suites: bookworm bookworm-updates
components: main
SOURCES
check "$roots/deb822" http://near.example.org/debian

# deb822 first, where both are; one with no usable entry gives way to the other.
root both >/dev/null
printf 'Types: deb\nURIs: http://first.example.org/debian\nSuites: bookworm\n' \
  >"$roots/both/etc/apt/sources.list.d/debian.sources"
echo 'deb http://second.example.org/debian bookworm main' >"$roots/both/etc/apt/sources.list"
check "$roots/both" http://first.example.org/debian
root security-only >/dev/null
printf 'Types: deb\nURIs: http://deb.debian.org/debian-security\nSuites: bookworm-security\n' \
  >"$roots/security-only/etc/apt/sources.list.d/debian.sources"
echo 'deb http://second.example.org/debian bookworm main' >"$roots/security-only/etc/apt/sources.list"
check "$roots/security-only" http://second.example.org/debian

# Neither file, or nothing usable in them: Debian's own redirector.
mkdir -p "$roots/neither/etc"
check "$roots/neither" http://deb.debian.org/debian
cat >"$(root disc-only)/etc/apt/sources.list" <<'LIST'
deb cdrom:[Debian GNU/Linux 12 _Bookworm_]/ bookworm main
deb-src http://deb.debian.org/debian bookworm main
LIST
check "$roots/disc-only" http://deb.debian.org/debian
[ "$failures" -eq 0 ]
