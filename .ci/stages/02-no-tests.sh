#!/usr/bin/env bash
# -DBUILD_TESTING=OFF: the programs alone are built, and no test is configured; the README's test command and every test preset then fail
# needs: cmake make g++
source "$(dirname "$0")/../lib.sh"
rm -rf build-no-tests
cmake -S . -B build-no-tests -DBUILD_TESTING=OFF >/dev/null
cmake --build build-no-tests -j "$JOBS" >/dev/null
built=$(cd build-no-tests && find . -path ./CMakeFiles -prune -o -type f -perm -u+x -print | sort | tr '\n' ' ')
[ "$built" == "./ostrevan ./ostrevan-ics " ] || { echo "built: $built"; exit 1; }
targets=$(cmake --build build-no-tests --target help | grep -E 'test|error_words|failing|gtest|gmock' || true)
[ -z "$targets" ] || { echo "targets of tests: $targets"; exit 1; }
ctest --test-dir build-no-tests -N | tee build-no-tests/ctest.log
grep -qx 'Total Tests: 0' build-no-tests/ctest.log || { echo "tests were configured"; exit 1; }
# Where no test is found, as after a configure that made none, the README's test command and each
# test preset fail rather than pass.
line=$(grep -m 1 -oE 'ctest --test-dir build [^`]*' README.md)
[ -n "$line" ] || { echo "the README has no test command"; exit 1; }
if bash -c "${line/--test-dir build /--test-dir build-no-tests }" >build-no-tests/readme.log 2>&1; then
  cat build-no-tests/readme.log; echo "the README's test command passed with no test: $line"; exit 1
fi
grep -q 'No tests were found' build-no-tests/readme.log || { cat build-no-tests/readme.log; exit 1; }
presets=$(ctest --list-presets | sed -nE 's/^  "([^"]+)".*/\1/p')
[ -n "$presets" ] || { echo "no test presets"; exit 1; }
# The presets are run from a copy whose build folders are this build, as --test-dir gives way to
# a preset's folder where that exists.
mkdir build-no-tests/presets
cp CMakePresets.json build-no-tests/presets/
for configure in $(grep -oE '"configurePreset": *"[^"]+"' CMakePresets.json | sed -E 's/.*"([^"]+)"$/\1/'); do
  ln -sfn "$PWD/build-no-tests" "build-no-tests/presets/build-$configure"
done
for name in $presets; do
  if (cd build-no-tests/presets && ctest --preset "$name") >build-no-tests/preset.log 2>&1; then
    cat build-no-tests/preset.log; echo "the test preset $name passed with no test"; exit 1
  fi
  grep -q 'No tests were found' build-no-tests/preset.log || { cat build-no-tests/preset.log; exit 1; }
done
echo "only the program was built, and no test configured; the README's test command and the" \
  "test presets ($(echo $presets | wc -w)) fail without tests"
