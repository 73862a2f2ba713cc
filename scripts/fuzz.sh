#!/usr/bin/env bash
# Fuzzes the data-file loaders for longer than the test suite does: scripts/fuzz.sh MINUTES
# [TARGET...] runs each target (sheet, font and sample unless named) for MINUTES under a virtual
# X server, one after another, and keeps going after a finding. New inputs are kept in
# build-fuzz/fuzz/corpus/TARGET, findings in build-fuzz/fuzz/findings/TARGET, the whole output in
# build-fuzz/fuzz/TARGET.log. Prints executions, coverage and findings per target.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:?usage: scripts/fuzz.sh MINUTES [TARGET...]}"
shift
targets=("$@")
((${#targets[@]})) || targets=(sheet font sample)

scripts/setup.sh make-game-data
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMAGICZNE_PARY_FUZZ=ON
cmake --build build-fuzz -j"$(nproc)" --target fuzz_all

fuzz=build-fuzz/fuzz
for target in "${targets[@]}"; do
    mkdir -p "$fuzz/corpus/$target" "$fuzz/findings/$target"
    before=$(find "$fuzz/findings/$target" -type f | wc -l)
    # One job at a time in a child process, so that a crash, a leak or a hang is kept and the
    # run goes on.
    xvfb-run -a -s "-screen 0 1024x768x24" "$fuzz/fuzz_$target" \
        -fork=1 -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1 \
        -max_total_time=$((minutes * 60)) -timeout=20 -detect_leaks=1 \
        -dict=fuzz/data_files.dict -artifact_prefix="$fuzz/findings/$target/" \
        "$fuzz/corpus/$target" "$fuzz/seeds/$target" >"$fuzz/$target.log" 2>&1 || true
    after=$(find "$fuzz/findings/$target" -type f | wc -l)
    # Status lines read "#EXECUTIONS: cov: C ft: F corp: N exec/s E oom/timeout/crash: O/T/C time: Ss".
    awk -v target="$target" -v findings=$((after - before)) '
        /^#[0-9]+: cov:/ {
            runs = substr($1, 2) + 0; cov = $3; ft = $5; corpus = $7
            split($11, faults, "/"); seconds = $13 + 0
            found = faults[1] + faults[2] + faults[3]
            if (found != lastFound) { if (seconds - since > longest) longest = seconds - since; since = seconds; lastFound = found }
        }
        END {
            if (seconds - since > longest) longest = seconds - since
            printf "%-7s %12d executions in %5d s   cov %5d   ft %6d   corpus %5d   new findings %d   longest stretch without one %d s\n",
                   target, runs, seconds, cov, ft, corpus, findings, longest
        }' "$fuzz/$target.log"
done
