#!/usr/bin/env bash
# The web game's benchmark (bench/web.js): builds the site and the native judge of pictures as the
# web tests do, then plays a first visit in headless Chromium and prints the web's figures;
# written to the given file as JSON too (by default bench/results-web.json).
#   bench/web.sh [results.json]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh emscripten chromium xvfb xauth xdotool
scripts/build-web.sh >/dev/null
scripts/setup.sh web_screens magiczne-pary >/dev/null
(cd tests/web && npm ci --no-audit --no-fund --silent)
node bench/web.js "${1:-bench/results-web.json}"
