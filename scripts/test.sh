#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: once with warnings as errors,
# once under AddressSanitizer and UBSan; then runs the HEX reader's fuzzer for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

for preset in ci sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_hex
mkdir -p build/fuzz/corpus
build/fuzz/tests/fuzz_hex -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  build/fuzz/corpus tests/data/hex >/dev/null 2>build/fuzz/fuzz.log \
  || { tail -n 40 build/fuzz/fuzz.log; exit 1; }
tail -n 1 build/fuzz/fuzz.log
