#!/usr/bin/env bash
# Sets up and builds the game and its tests, then runs every test in three runs: the suites of
# build/ under a virtual X server; the long session, built again with AddressSanitizer and UBSan
# in build-asan/; and last the end-to-end tests, each on an X server of its own, with no heavy
# suite beside them. Other ctest options (e.g. -R) go to every run. Fails if any run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target game_tests
status=0
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build -LE e2e -j"$(nproc)" --output-on-failure "$@" ||
    status=$?
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build-asan --output-on-failure "$@" || status=$?
ctest --test-dir build -L e2e -j"$(nproc)" --output-on-failure "$@" || status=$?
exit "$status"
