#!/usr/bin/env bash
# the tests under the sanitizers with clang++, a minute of libFuzzer on the page and on the calendar export side by side, then half a minute on the import (preset fuzzer)
# needs: cmake make clang libgtest-dev
source "$(dirname "$0")/../lib.sh"
cmake --preset fuzzer
cmake --build --preset fuzzer -j "$jobs"
ctest --preset fuzzer -j "$jobs" | tee build-fuzzer/ctest.log
ctest_lines_fit build-fuzzer/ctest.log
bash fuzz/run.sh build-fuzzer/fuzz/reminder_page_fuzzer 60 &
page=$!
calendar=0
bash fuzz/run.sh build-fuzzer/fuzz/calendar_export_fuzzer 60 || calendar=$?
wait "$page"
[ "$calendar" == 0 ] || exit "$calendar"
bash fuzz/run.sh build-fuzzer/fuzz/import_fuzzer 30 fuzz/import_corpus
