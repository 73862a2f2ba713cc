#!/usr/bin/env bash
# Makes docs/screenshot-large.png, the picture in the README and docs/design.md: the game in a
# 1600 x 1200 window, drawn at twice the picture's size, with a pair revealed on the grid. The end-to-end
# test that plays a trick in a window of that size takes it, on an X server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh e2e_tests
MAGICZNE_PARY_SCREENSHOT="$PWD/docs/screenshot-large.png" build/tests/e2e/e2e_tests \
    --gtest_filter=BigScreen.ResizedToTwiceThePicturePlaysATrickAtTheScaledPositions
