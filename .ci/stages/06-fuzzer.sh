#!/usr/bin/env bash
# the tests under the sanitizers with clang++, and a minute of libFuzzer on the page and on the calendar export side by side (preset fuzzer)
# needs: cmake make clang libgtest-dev
source "$(dirname "$0")/../lib.sh"
cmake --preset fuzzer
cmake --build --preset fuzzer -j "$jobs"
ctest --preset fuzzer -j "$jobs"
bash fuzz/run.sh build-fuzzer/fuzz/reminder_page_fuzzer 60 &
page=$!
calendar=0
bash fuzz/run.sh build-fuzzer/fuzz/calendar_export_fuzzer 60 || calendar=$?
wait "$page"
exit "$calendar"
