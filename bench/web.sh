#!/usr/bin/env bash
# The web game's benchmark (bench/web.js): builds the site and the native judge of pictures as the
# web tests do, then plays a first visit in headless Chromium and prints the web's figures;
# written to the given file as JSON too (by default bench/results-web.json); then the side-by-side
# figures judged from outside the game, against another build of the site with --against.
#   bench/web.sh [results.json] [--against <site folder>] [--repetitions N] [--cpu-rates 1,4]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh emscripten chromium xvfb xauth xdotool
scripts/build-web.sh >/dev/null
scripts/setup.sh web_screens magiczne-pary >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --silent)
if [[ $# -eq 0 || $1 == --* ]]; then set -- bench/results-web.json "$@"; fi
node bench/web.js "$@"
