#!/usr/bin/env bash
# the tests under the sanitizers with clang++, a minute of libFuzzer on the page and half a minute on the import (preset fuzzer)
# needs: cmake make clang libgtest-dev
source "$(dirname "$0")/../lib.sh"
cmake --preset fuzzer
cmake --build --preset fuzzer -j "$jobs"
ctest --preset fuzzer -j "$jobs"
bash fuzz/run.sh build-fuzzer/fuzz/reminder_page_fuzzer 60
bash fuzz/run.sh build-fuzzer/fuzz/import_fuzzer 30 fuzz/import_corpus
