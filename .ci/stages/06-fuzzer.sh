#!/usr/bin/env bash
# the tests under the sanitizers with clang++, and a minute of libFuzzer (preset fuzzer)
# needs: cmake make clang libgtest-dev
source "$(dirname "$0")/../lib.sh"
cmake --preset fuzzer
cmake --build --preset fuzzer -j "$jobs"
ctest --preset fuzzer -j "$jobs"
bash fuzz/run.sh build-fuzzer/fuzz/reminder_page_fuzzer 60
