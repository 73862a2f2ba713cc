#!/bin/sh
# Writes the Debian package's changelog from CHANGELOG.md: an entry for each release in it, newest
# first, each item of the release a line "  * ..." wrapped within 80 columns, signed by the
# maintainer on the release's date (at midnight, UTC). packaging/CMakeLists.txt runs it.
#   packaging/debian-changelog.sh CHANGELOG.md "Name <address>" >changelog
set -eu
awk -v maintainer="$2" '
# The item gathered so far, wrapped: "  * " before its first line, four spaces before the rest.
function flushItem(   words, count, i, line) {
    if (item == "") return
    count = split(item, words, " ")
    line = "  *"
    for (i = 1; i <= count; ++i) {
        if (line != "  *" && line != "   " && length(line) + 1 + length(words[i]) > 79) {
            print line
            line = "   "
        }
        line = line " " words[i]
    }
    print line
    item = ""
}
function endEntry(   command, stamp) {
    flushItem()
    if (version == "") return
    command = "LC_ALL=C date -u -R -d " date
    command | getline stamp
    close(command)
    printf "\n -- %s  %s\n", maintainer, stamp
    version = ""
}
/^## \[[0-9]/ {
    endEntry()
    version = $2
    gsub(/[][]/, "", version)
    date = $4
    if (entries++) print ""
    printf "magiczne-pary (%s) unstable; urgency=medium\n\n", version
    next
}
/^## / { endEntry(); next }
version != "" && /^- / { flushItem(); item = substr($0, 3); next }
version != "" && item != "" && /^  +[^ ]/ { item = item " " $0; next }
{ flushItem() }
END { endEntry() }
' "$1"
