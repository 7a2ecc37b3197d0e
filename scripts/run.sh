#!/usr/bin/env bash
# Sets up the machine, builds Vireo and starts it. Without a board configured in VIREO_COM1,
# port 1 is the built-in virtual board.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# VIREO_PRESET picks another build (the test script reuses its own).
preset="${VIREO_PRESET:-default}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target vireo vireoctl
export VIREO_COM1="${VIREO_COM1:-virtual}"
exec "build/$preset/app/vireo" "$@"
