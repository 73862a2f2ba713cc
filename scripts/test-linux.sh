#!/usr/bin/env bash
# The Linux tests: sets up and builds the game and its tests, then runs every test in four runs: the suites of
# build/ under a virtual X server, a few seeds of the random-input soak among them; the long
# session and the same soak seeds, built again with AddressSanitizer and UBSan in build-asan/
# (scripts/soak.sh runs many more seeds); a short fuzz run of each data-file loader and its kept
# regression inputs, built with clang and libFuzzer in build-fuzz/ (scripts/fuzz.sh fuzzes for
# longer); and last the end-to-end tests, each on an X server of its own, with no heavy suite
# beside them. Other ctest options (e.g. -R, or -LE soak) go to every run. Fails if any run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_SANITIZE=ON
cmake --build build-asan -j"$(nproc)" --target game_tests
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)" --target fuzz_all

status=0
scripts/with-x-server.sh ctest --test-dir build -LE e2e -j"$(nproc)" --output-on-failure "$@" || status=$?
scripts/with-x-server.sh ctest --test-dir build-asan --output-on-failure "$@" || status=$?
scripts/with-x-server.sh ctest --test-dir build-fuzz -j"$(nproc)" --output-on-failure "$@" || status=$?
ctest --test-dir build -L e2e -j"$(nproc)" --output-on-failure "$@" || status=$?
exit "$status"
