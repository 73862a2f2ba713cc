#!/usr/bin/env bash
# Sets up and builds the game, then runs every test under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build -j"$(nproc)" --output-on-failure "$@"
