#!/usr/bin/env bash
# warning-free builds and their tests with g++ and clang++, warnings as errors (presets gcc, clang)
# needs: cmake make g++ clang libgtest-dev faketime strace
source "$(dirname "$0")/../lib.sh"
for compiler in gcc clang; do
  echo "-- $compiler"
  cmake --preset "$compiler"
  cmake --build --preset "$compiler" -j "$jobs"
  ctest --preset "$compiler" -j "$jobs" | tee "build-$compiler/ctest.log"
  ctest_lines_fit "build-$compiler/ctest.log"
done
