#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, and stops the server after it.
#   scripts/with-x-server.sh [--screen WxHxD] command...
# Xvfb picks a free display itself (-displayfd), so that servers others start at the same moment
# cannot collide with it; every test process connects anew, and without -noreset the server would
# reset whenever its last client left and drop a connection coming in meanwhile (a window that
# cannot open).
set -euo pipefail
screen=1024x768x24
if [[ ${1:-} == --screen ]]; then
    screen=$2
    shift 2
fi
numberFile=$(mktemp)
Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp 3>"$numberFile" 2>/dev/null &
pid=$!
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    rm -f "$numberFile"
}
trap stop EXIT
while [[ ! -s "$numberFile" ]]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
status=0
DISPLAY=":$(head -n 1 "$numberFile")" "$@" || status=$?
exit "$status"
