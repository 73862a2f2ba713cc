#!/usr/bin/env bash
# Sets up and builds the game and its tests, then runs every test under a virtual X server:
# the whole suite from build/ (the end-to-end tests start X servers of their own), the long
# session and a few seeds of the random-input soak built again with AddressSanitizer and UBSan in
# build-asan/ (scripts/soak.sh runs many more seeds), then a short fuzz run of
# each data-file loader and its kept regression inputs, built with clang and libFuzzer in
# build-fuzz/ (scripts/fuzz.sh fuzzes for longer). Fails if any run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target game_tests
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)" --target fuzz_all
status=0
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build -j"$(nproc)" --output-on-failure "$@" || status=$?
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build-asan --output-on-failure "$@" || status=$?
xvfb-run -a -s "-screen 0 1024x768x24" ctest --test-dir build-fuzz -j"$(nproc)" --output-on-failure "$@" || status=$?
exit "$status"
