#!/usr/bin/env bash
# The web tests: builds the site (scripts/build-web.sh, with the web libraries cached) and the
# native judge of pictures (web_screens, in build/), installs Playwright's locked package, then
# runs tests/web in Debian's Chromium, headless with software WebGL, against the site served from
# 127.0.0.1: a whole trick by taps and clicks, the ways out to the end panel and another game,
# the canvas against the native game's pictures, the site with its server stopped, a lost WebGL
# context; new releases under caching hosts (tests/web/release.test.js); and on an
# emulated phone (tests/web/phone.test.js) tricks by touch alone, the touch areas, the hint to
# turn the phone, the safe area, the wake lock and Chromium's installability check.
#   scripts/test-web.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-packages.sh emscripten chromium xvfb xauth xdotool
scripts/build-web.sh
scripts/setup.sh web_screens magiczne-pary
(cd tests/web && npm ci --no-audit --no-fund --silent)
node --test --test-concurrency=1 tests/web/
