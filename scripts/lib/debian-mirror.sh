# SPDX-License-Identifier: GPL-2.0-or-later
# shellcheck shell=bash
# The Debian archive a system installs from, as its apt sources name it, for debootstrap to
# make a clean root from the same place: the first deb entry of ROOT's
# etc/apt/sources.list.d/debian.sources (deb822 stanzas, as Debian's container images and
# newer installs keep them), else of ROOT's etc/apt/sources.list (one line an entry, as
# debootstrap and Debian 12's installer leave them), else deb.debian.org. Security
# archives hold only updates, and cdrom: or mirror+ URIs are not for debootstrap: skipped.
#   debian_mirror ROOT      (prints the URI, without a trailing /)
debian_mirror() {
  local root="${1%/}" mirror=""
  local deb822="$root/etc/apt/sources.list.d/debian.sources" one_line="$root/etc/apt/sources.list"
  # A usable URI: a scheme debootstrap fetches with, and no security archive.
  local usable='function usable(uri, suite) {
      return uri ~ /^(https?|ftp|file):/ && uri !~ /security/ && suite !~ /security/
    }'
  if [ -r "$deb822" ]; then
    mirror="$(awk "$usable"'
      # Field names are case-insensitive; a line that starts with a blank goes on the last field.
      function field(name, text) {
        if (name == "types") types = types " " text
        else if (name == "uris") uris = uris " " text
        else if (name == "suites") suites = suites " " text
        else if (name == "enabled") enabled = text
      }
      BEGIN { RS = ""; FS = "\n" }
      {
        types = uris = suites = name = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          if ($i ~ /^[ \t]/) { field(name, $i); continue }
          colon = index($i, ":")
          if (colon == 0) continue
          name = tolower(substr($i, 1, colon - 1))
          field(name, substr($i, colon + 1))
        }
        gsub(/[ \t]/, "", enabled)
        if ((" " types " ") !~ /[ \t]deb[ \t]/ || tolower(enabled) == "no") next
        count = split(uris, each, " ")   # by blanks: FS is the line break here
        for (u = 1; u <= count; u++) if (usable(each[u], suites)) { print each[u]; exit }
      }' "$deb822")"
  fi
  if [ -z "$mirror" ] && [ -r "$one_line" ]; then
    mirror="$(awk "$usable"'
      { sub(/#.*/, "") }
      $1 != "deb" { next }
      {
        line = $0
        gsub(/\[[^]]*\]/, " ", line)   # [arch=amd64 signed-by=...]
        split(line, word, " ")
        if (usable(word[2], word[3])) { print word[2]; exit }
      }' "$one_line")"
  fi
  mirror="${mirror%/}"
  echo "${mirror:-http://deb.debian.org/debian}"
}
