#!/usr/bin/env bash
# the Quick start without GoogleTest: the first command shows the page, the test command fails saying what to install
# needs: cmake make g++
source "$(dirname "$0")/../lib.sh"
rm -rf build-bare
cmake -S . -B build-bare -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DOSTREVAN_GOOGLETEST_SOURCES="$PWD/no-googletest-here" | tee build-bare.log
grep -q "GoogleTest not found" build-bare.log || { echo "no note on the tests left out"; exit 1; }
cmake --build build-bare -j "$jobs"
(cd examples && ../build-bare/ostrevan) | grep -q "^Ostrevan - Ver 1.0$" || { echo "no page"; exit 1; }
if ctest --test-dir build-bare --output-on-failure >build-bare-ctest.log; then
  cat build-bare-ctest.log; echo "ctest passed without GoogleTest"; exit 1
fi
grep "apt-get install libgtest-dev" build-bare-ctest.log || { cat build-bare-ctest.log; exit 1; }
