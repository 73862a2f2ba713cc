#!/usr/bin/env bash
# The benchmark under Wine (not a test): the current tree's Windows game, run under Wine, beside
# its Linux game, each with the same timing wrap, playing the same session on an X server of its
# own; prints the table with the goals (the Linux game as "before", the Windows game as "after")
# and writes the figures to bench/results-windows.json (or the path given). Builds what
# scripts/package-windows.sh builds, and a Wine prefix of its own for the run.
#   bench/windows.sh [--runs N] [--deals N] [results.json]
set -euo pipefail
cd "$(dirname "$0")/.."

runs=1
deals=50
results=bench/results-windows.json
while [[ $# -gt 0 ]]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --deals) deals="$2"; shift 2 ;;
    -h | --help) sed -n '2,7p' "$0"; exit 0 ;;
    *) results="$1"; shift ;;
    esac
done
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
root="$PWD"
# The Linux side is named by its revision in a checkout; sources without git have none to give.
revision=$([[ -e .git ]] && git describe --always --dirty || true)

scripts/package-windows.sh >/dev/null
cmake --build build-windows -j"$jobs" --target magiczne-pary-timed
cmake -S . -B build-bench/after -DCMAKE_BUILD_TYPE=Release -DMAGICZNE_PARY_TESTS=OFF >/dev/null
cmake --build build-bench/after -j"$jobs"
cmake -S bench -B build-bench/windows -DCMAKE_BUILD_TYPE=Release \
    -DBEFORE_SOURCE_DIR="$root" -DBEFORE_BUILD_DIR="$root/build-bench/after" \
    -DBEFORE_LABEL="linux${revision:+ $revision}" \
    -DAFTER_SOURCE_DIR="$root" -DAFTER_BUILD_DIR="$root/build-windows" -DAFTER_LABEL="windows (Wine)" \
    -DAFTER_TIMED_EXECUTABLE="$root/build-windows/magiczne-pary-timed.exe" >/dev/null
cmake --build build-bench/windows -j"$jobs"

source scripts/wine-prefix.sh
# Without a sound server: the sessions with one are Linux's (bench/run.sh).
build-bench/windows/bench-driver --runs "$runs" --deals "$deals" --without-sound "$results"
