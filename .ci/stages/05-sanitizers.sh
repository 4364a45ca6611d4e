#!/usr/bin/env bash
# the tests under AddressSanitizer and UndefinedBehaviorSanitizer, g++ (preset sanitizers)
# needs: cmake make g++ libgtest-dev
source "$(dirname "$0")/../lib.sh"
cmake --preset sanitizers
cmake --build --preset sanitizers -j "$jobs"
ctest --preset sanitizers -j "$jobs" | tee build-sanitizers/ctest.log
ctest_lines_fit build-sanitizers/ctest.log
