#!/usr/bin/env bash
# Sets up and builds the game, then runs every test under a virtual X server: the whole suite
# from build/ (the end-to-end tests start X servers of their own), then the instrumented long
# session from build-asan/. Fails if either run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
status=0
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build -j"$(nproc)" --output-on-failure "$@" || status=$?
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build-asan --output-on-failure "$@" || status=$?
exit "$status"
