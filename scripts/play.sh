#!/usr/bin/env bash
# Sets up and builds the game, then starts it in its data directory.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh magiczne-pary
cd build/data
exec ../magiczne-pary
