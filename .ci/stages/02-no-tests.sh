#!/usr/bin/env bash
# -DBUILD_TESTING=OFF: the program alone is built, and no test is configured
# needs: cmake make g++
source "$(dirname "$0")/../lib.sh"
rm -rf build-no-tests
cmake -S . -B build-no-tests -DBUILD_TESTING=OFF >/dev/null
cmake --build build-no-tests -j "$JOBS" >/dev/null
built=$(cd build-no-tests && find . -path ./CMakeFiles -prune -o -type f -perm -u+x -print | sort | tr '\n' ' ')
[ "$built" == "./ostrevan " ] || { echo "built: $built"; exit 1; }
targets=$(cmake --build build-no-tests --target help | grep -E 'test|error_words|failing|gtest|gmock' || true)
[ -z "$targets" ] || { echo "targets of tests: $targets"; exit 1; }
ctest --test-dir build-no-tests -N | tee build-no-tests/ctest.log
grep -qx 'Total Tests: 0' build-no-tests/ctest.log || { echo "tests were configured"; exit 1; }
echo "only the program was built, and no test configured"
