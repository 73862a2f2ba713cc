#!/usr/bin/env bash
# Prints the time every package of the sources is dated with, in seconds since 1970: the last
# commit's. $SOURCE_DATE_EPOCH when it is set; else the time packaging/commit-time holds, which
# git archive writes into it (export-subst, .gitattributes) so that an exported source tree
# carries its commit's time without git; else, in a git checkout, git's. Fails with a message
# when none of them gives one, so that nothing is built with an empty time.
#   scripts/source-date-epoch.sh
set -euo pipefail
cd "$(dirname "$0")/.."
carried=packaging/commit-time
isTime() { [[ $1 =~ ^[0-9]+$ ]]; }

if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
    isTime "$SOURCE_DATE_EPOCH" || { echo "SOURCE_DATE_EPOCH is \"$SOURCE_DATE_EPOCH\", not a number of seconds" >&2; exit 1; }
    echo "$SOURCE_DATE_EPOCH"
    exit 0
fi
# Read before git: sources exported and then put under another repository (a packager's) still
# carry their own commit's time. In a checkout the file holds git's placeholder.
time=$(cat "$carried" 2>/dev/null || true)
if isTime "$time"; then
    echo "$time"
    exit 0
fi
if [[ -e .git ]]; then
    command -v git >/dev/null || { echo "no commit time: git is not installed (set SOURCE_DATE_EPOCH)" >&2; exit 1; }
    time=$(git log -1 --format=%ct) && isTime "$time" \
        || { echo "no commit time: git log gives none (set SOURCE_DATE_EPOCH)" >&2; exit 1; }
    echo "$time"
    exit 0
fi
echo "no commit time: these sources are not a git checkout, and $carried holds \"$time\" where" \
     "git archive writes the commit's time; export them with git archive, or set SOURCE_DATE_EPOCH" >&2
exit 1
