#!/usr/bin/env bash
# Runs a Windows program under Wine for ctest (the Windows build's test emulator), its output
# passed on through a file: Wine's helper processes, started by the first program of a prefix,
# keep the streams they inherit open long after the program has ended, and a caller reading a
# pipe would wait for them.
#   scripts/run-under-wine.sh program.exe [arguments...]
set -uo pipefail
output=$(mktemp)
wine "$@" >"$output" 2>&1 </dev/null
status=$?
cat "$output"
rm -f "$output"
exit "$status"
