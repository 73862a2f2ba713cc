#!/usr/bin/env bash
# The random-input soak, longer than the test command runs it: N seeds from FIRST_SEED (1 by
# default), one process each, one after another, in the build with AddressSanitizer and UBSan
# (build-asan/, made here if missing; SOAK_BUILD=build uses the plain build). SOAK_EVENTS sets
# the input events of a run (5000 by default). Prints every failing seed with the command that
# replays it, and the totals; what each run did is listed in <build>/soak/summary.txt, and a
# failing run's whole output kept beside it. Fails if any seed failed.
#     scripts/soak.sh 500          # seeds 1..500
#     SOAK_EVENTS=2000 scripts/soak.sh 1 4711    # seed 4711 alone, as a run of 2000 events
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:?usage: scripts/soak.sh N [FIRST_SEED]}
first=${2:-1}
build=${SOAK_BUILD:-build-asan}
export SOAK_EVENTS=${SOAK_EVENTS:-5000}

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

if [[ "$build" == build-asan ]]; then
    [[ -f build-asan/CMakeCache.txt ]] ||
        cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_SANITIZE=ON
fi
cmake --build "$build" -j"$(nproc)" --target game_tests

logs="$build/soak"
mkdir -p "$logs"
summary="$logs/summary.txt"
: >"$summary"
failed=()
total_events=0 total_polls=0 total_flips=0
longest_events=0 longest_seed=""
longest_clean_stretch=0 stretch=0
for ((seed = first; seed < first + runs; ++seed)); do
    log="$logs/seed-$seed.log"
    status=0
    SOAK_SEED=$seed "$build/tests/game_tests" --gtest_filter='SoakReplay.*' >"$log" 2>&1 || status=$?
    result=$(grep -m1 '^SOAK_RESULT ' "$log" || true)
    grep -m1 "^soak seed $seed: " "$log" >>"$summary" || echo "soak seed $seed: no result" >>"$summary"
    if [[ -n "$result" ]]; then
        events=$(sed -n 's/.* events=\([0-9]*\).*/\1/p' <<<"$result")
        total_events=$((total_events + events))
        total_polls=$((total_polls + $(sed -n 's/.* polls=\([0-9]*\).*/\1/p' <<<"$result")))
        total_flips=$((total_flips + $(sed -n 's/.* flips=\([0-9]*\).*/\1/p' <<<"$result")))
        if ((events > longest_events)); then
            longest_events=$events
            longest_seed=$seed
        fi
    fi
    if ((status != 0)) || [[ -z "$result" ]]; then
        failed+=("$seed")
        stretch=0
        echo "SOAK_SEED=$seed failed (exit status $status): see $log;" \
             "replay: SOAK_EVENTS=$SOAK_EVENTS scripts/soak.sh 1 $seed"
        grep -m5 -E '^SOAK_SEED=|ERROR: (Address|Leak)Sanitizer|runtime error' "$log" | sed 's/^/    /' || true
    else
        stretch=$((stretch + 1))
        ((stretch > longest_clean_stretch)) && longest_clean_stretch=$stretch
        rm -f "$log"
    fi
done

echo "soak: $runs runs (seeds $first..$((first + runs - 1)), $build, up to $SOAK_EVENTS input events each)," \
     "${#failed[@]} failed"
echo "soak: $total_events input events, $total_polls polls, $total_flips flips in total"
echo "soak: longest run $longest_events input events (seed $longest_seed);" \
     "longest stretch of runs without a finding: $longest_clean_stretch"
if ((${#failed[@]})); then
    echo "soak: failing seeds: ${failed[*]}"
    exit 1
fi
