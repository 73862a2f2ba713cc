#!/usr/bin/env bash
# The benchmark (not a test): builds the current tree and a baseline revision optimised, each with
# the same timing wrap, plays the same 50-deal session on each on an X server of its own, and prints
# one table of before and after with the team's goals; the figures go to bench/results.json (or the
# path given). The baseline's sources are checked out as a detached worktree under build-bench/,
# never committed. Each revision is also played with a PulseAudio server of the session's own (a
# null sink), whose monitor parec records. Needs what scripts/setup.sh installs and PulseAudio
# (installed here); perf (Debian linux-perf) adds a profile of the current tree's waiting table.
# --sound-only plays only the sessions with a sound server; --idle-sink leaves its sink with nothing
# else to play while it records (see bench/README.md). --window plays the sessions in windows of
# each size given from the start, the desktop's scale set to match; --resize also times resizes
# from the picture's size to the one given and back. --deals plays that many deals a session
# (a shorter run).
#   bench/run.sh [--baseline REV] [--runs N] [--without-sound | --sound-only] [--idle-sink]
#                [--window WxH[,WxH...]] [--resize WxH] [--deals N] [results.json]
set -euo pipefail
cd "$(dirname "$0")/.."

baseline=5fbc6fa  # the last revision before frames showed only what changed and rests were paced
runs=1
results=bench/results.json
driverOptions=()
while [[ $# -gt 0 ]]; do
    case "$1" in
    --baseline) baseline="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --without-sound | --sound-only | --idle-sink) driverOptions+=("$1"); shift ;;
    --window | --resize | --deals) driverOptions+=("$1" "$2"); shift 2 ;;
    -h | --help) sed -n '2,15p' "$0"; exit 0 ;;
    *) results="$1"; shift ;;
    esac
done
jobs=$(( $(nproc) < 2 ? $(nproc) : 2 ))
root="$PWD"
[[ -e .git ]] || { echo "bench/run.sh checks its baseline out of git's history: run it in a git checkout" >&2; exit 1; }
baselineSource="$root/build-bench/baseline-src"

# An optimised build of the game's library, executable and data, tests left out.
buildGame() {
    cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=Release -DMAGICZNE_PARY_TESTS=OFF >/dev/null
    cmake --build "$2" -j"$jobs"
}

# The baseline's own sources at the revision asked for. --force: the folder may have been removed
# by hand while git still lists it as a worktree.
checkOutBaseline() {
    if [[ -d "$baselineSource" ]]; then
        git -C "$baselineSource" checkout -q --detach "$baseline"
    else
        mkdir -p build-bench
        git worktree add -q --force --detach "$baselineSource" "$baseline"
    fi
}

# The sound server and its recorder, for the sessions with a sound device.
scripts/install-packages.sh pulseaudio pulseaudio-utils

checkOutBaseline
buildGame "$root" build-bench/after
buildGame "$baselineSource" build-bench/before
cmake -S bench -B build-bench/bench -DCMAKE_BUILD_TYPE=Release \
    -DBEFORE_SOURCE_DIR="$baselineSource" -DBEFORE_BUILD_DIR="$root/build-bench/before" \
    -DBEFORE_LABEL="$(git -C "$baselineSource" rev-parse --short HEAD)" \
    -DAFTER_SOURCE_DIR="$root" -DAFTER_BUILD_DIR="$root/build-bench/after" \
    -DAFTER_LABEL="$(git describe --always --dirty)" >/dev/null
cmake --build build-bench/bench -j"$jobs"
build-bench/bench/bench-driver --runs "$runs" "${driverOptions[@]}" "$results"
