#!/usr/bin/env bash
# Sets up the machine and checks the format of the sources; then builds and runs every test
# twice: once with warnings as errors, once under AddressSanitizer, UBSan and LeakSanitizer;
# then builds the Debian package and checks what it installs from an unpacked copy; then runs
# the fuzzers for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
export QT_QPA_PLATFORM=offscreen

echo "== format"
bash scripts/check-format.sh
echo "== capas"
bash scripts/check-layers.sh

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

echo "== arranque"
# The README's first command, on the build just tested: it must find and start the program.
VIREO_PRESET=ci ./scripts/run.sh --version | tee build/arranque.log
grep -q "^vireo $(sed -n 's/^project(Vireo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)$" build/arranque.log

echo "== paquete"
cmake --workflow --preset paquete >build/paquete.log 2>&1 || { tail -n 40 build/paquete.log; exit 1; }
deb=$(ls build/paquete/vireo_*.deb)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
raiz=$(mktemp -d)
trap 'rm -rf "$raiz"' EXIT
dpkg-deb -x "$deb" "$raiz"
"$raiz/usr/bin/vireoctl" --version
"$raiz/usr/bin/vireo" --version
VIREO_VIRTUAL_STATE="$raiz/placa-virtual.estado" \
  "$raiz/usr/bin/vireoctl" --device virtual hex-check tests/data/tools/programa.hex
if file "$raiz/usr/bin/vireo" "$raiz/usr/bin/vireoctl" | grep "not stripped"; then exit 1; fi
desktop-file-validate "$raiz/usr/share/applications/io.github.vireo.Vireo.desktop"
appstreamcli validate --no-net "$raiz/usr/share/metainfo/io.github.vireo.Vireo.metainfo.xml"
appstreamcli validate-tree --no-net "$raiz"
# The MIME file must compile and give .hex and .asm their types.
cp -r "$raiz/usr/share/mime" "$raiz/mime"
update-mime-database "$raiz/mime" 2>/dev/null
grep -q ':text/x-ihex:\*\.hex$' "$raiz/mime/globs2"
grep -q ':text/x-asm:\*\.asm$' "$raiz/mime/globs2"
bash -n "$raiz/usr/share/bash-completion/completions/vireoctl"
for pagina in vireo vireoctl; do
  avisos=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$raiz/usr/share/man/man1/$pagina.1.gz" 2>&1 >/dev/null)
  [ -z "$avisos" ] || { echo "$pagina.1: $avisos"; exit 1; }
done
echo "paquete correcto: $deb"

echo "== fuzz"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_hex fuzz_sim fuzz_cod fuzz_scenario
mkdir -p build/fuzz/corpus build/fuzz/corpus-sim build/fuzz/corpus-cod build/fuzz/corpus-scenario
raiz_cod="$PWD/build/fuzz/corpus-cod"
build/fuzz/tests/fuzz_hex -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  build/fuzz/corpus tests/data/hex >/dev/null 2>build/fuzz/fuzz.log \
  || { tail -n 40 build/fuzz/fuzz.log; exit 1; }
tail -n 1 build/fuzz/fuzz.log
# Random programs on the virtual board: 4096 bytes hold about 2000 words of program.
build/fuzz/tests/fuzz_sim -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  -max_len=4096 build/fuzz/corpus-sim >/dev/null 2>build/fuzz/fuzz-sim.log \
  || { tail -n 40 build/fuzz/fuzz-sim.log; exit 1; }
tail -n 1 build/fuzz/fuzz-sim.log
# .cod files start from what gpasm writes for the examples.
for fuente in tests/data/cod/*.asm; do
  (cd tests/data/cod && gpasm -p p16f877 -w 2 -o "$raiz_cod/$(basename "$fuente" .asm).hex" \
    "$(basename "$fuente")" >/dev/null)
done
rm -f "$raiz_cod"/*.hex "$raiz_cod"/*.lst
build/fuzz/tests/fuzz_cod -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  -max_len=16384 build/fuzz/corpus-cod >/dev/null 2>build/fuzz/fuzz-cod.log \
  || { tail -n 40 build/fuzz/fuzz-cod.log; exit 1; }
tail -n 1 build/fuzz/fuzz-cod.log
# Scenario files start from the teachers' example.
build/fuzz/tests/fuzz_scenario -max_total_time="${VIREO_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
  -max_len=8192 build/fuzz/corpus-scenario tests/data/practicals >/dev/null \
  2>build/fuzz/fuzz-scenario.log || { tail -n 40 build/fuzz/fuzz-scenario.log; exit 1; }
tail -n 1 build/fuzz/fuzz-scenario.log
echo "$passed passed, $failed failed"
