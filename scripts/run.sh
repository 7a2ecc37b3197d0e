#!/usr/bin/env bash
# Sets up the machine, builds Vireo and starts it. Without a board configured in VIREO_COM1,
# port 1 is the built-in virtual board.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target vireo vireoctl
export VIREO_COM1="${VIREO_COM1:-virtual}"
exec build/default/vireo "$@"
