#!/usr/bin/env bash
# Builds the optimised configuration and runs every benchmark under bench/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen
cmake --preset default >/dev/null
cmake --build --preset default
state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
export VIREO_VIRTUAL_STATE="$state/placa"
for b in build/default/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b"
done
