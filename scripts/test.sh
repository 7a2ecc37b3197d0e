#!/usr/bin/env bash
# Sets up the machine, then builds and runs every test twice: once with warnings as errors,
# once under AddressSanitizer and UBSan; then runs the HEX reader's and the virtual board's
# fuzzers for a short while each.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

passed=0
failed=0
for preset in ci sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
  status=0
  ctest --preset "$preset" | tee "build/ctest-$preset.log" || status=$?
  total=$(sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "build/ctest-$preset.log")
  bad=$(sed -n 's/.*, \([0-9]*\) tests failed out of.*/\1/p' "build/ctest-$preset.log")
  passed=$((passed + ${total:-0} - ${bad:-0}))
  failed=$((failed + ${bad:-0}))
  [ "$status" -eq 0 ] || { echo "$passed passed, $failed failed"; exit "$status"; }
done

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_hex fuzz_sim
mkdir -p build/fuzz/corpus build/fuzz/corpus-sim
build/fuzz/tests/fuzz_hex -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  build/fuzz/corpus tests/data/hex >/dev/null 2>build/fuzz/fuzz.log \
  || { tail -n 40 build/fuzz/fuzz.log; exit 1; }
tail -n 1 build/fuzz/fuzz.log
# Random programs on the virtual board: 4096 bytes hold about 2000 words of program.
build/fuzz/tests/fuzz_sim -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  -max_len=4096 build/fuzz/corpus-sim >/dev/null 2>build/fuzz/fuzz-sim.log \
  || { tail -n 40 build/fuzz/fuzz-sim.log; exit 1; }
tail -n 1 build/fuzz/fuzz-sim.log
echo "$passed passed, $failed failed"
