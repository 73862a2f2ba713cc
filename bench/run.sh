#!/usr/bin/env bash
# The benchmark (not a test): builds the game optimised in build-bench and its timed twin, plays a
# 50-deal session on an X server of its own with xdotool, prints the table and writes the figures
# to bench/results.json (or the path given). Needs what scripts/setup.sh installs; perf is used
# for the profile of the idle table when it is there (Debian package linux-perf).
set -euo pipefail
cd "$(dirname "$0")/.."
results="${1:-bench/results.json}"
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMAGICZNE_PARY_TESTS=OFF >/dev/null
cmake --build build-bench -j"$jobs"
cmake -S bench -B build-bench/bench -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_DIR="$PWD/build-bench" >/dev/null
cmake --build build-bench/bench -j"$jobs"
build-bench/bench/bench-driver "$results"
