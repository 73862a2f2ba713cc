#!/usr/bin/env bash
# The whole test command: sets up every platform the game ships for, builds, and runs each
# platform's tests in turn (scripts/test-<part>.sh): Linux, then Windows under Wine, then the
# web in headless Chromium, then the release (every package built twice in two folders, the
# same bytes, each package played).
# Fails if any of them fails, after running them all.
#   scripts/test.sh [--only linux|windows|web|release]... [ctest options for the Linux runs]
set -euo pipefail
cd "$(dirname "$0")/.."
platforms=()
while [[ ${1:-} == --only ]]; do
    platforms+=("${2:?--only needs a part: linux, windows, web or release}")
    shift 2
done
((${#platforms[@]})) || platforms=(linux windows web release)

status=0
for platform in "${platforms[@]}"; do
    [[ -x scripts/test-$platform.sh ]] || { echo "no tests named \"$platform\"" >&2; exit 2; }
    echo "==== $platform ====" >&2
    start=$SECONDS
    scripts/test-"$platform".sh "$@" || { status=$?; echo "==== $platform: FAILED ====" >&2; }
    echo "==== $platform: $((SECONDS - start)) s ====" >&2
done
exit "$status"
