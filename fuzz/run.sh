#!/usr/bin/env bash
# Fuzzes a target, the page's or the calendar export's, for a bounded time, starting from the
# committed seeds, which both read, and fails on any finding, memory past 32 MB in one allocation
# or 512 MB in all among them. New inputs stay in a scratch corpus, not in the repository.
# Usage: fuzz/run.sh PATH_TO_FUZZER [SECONDS]
set -euo pipefail
fuzzer=$(realpath "$1")
seconds=${2:-60}
seeds=$(cd "$(dirname "$0")/corpus" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp "$seeds"/* "$work/corpus/"
cd "$work"
if ! "$fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -malloc_limit_mb=32 -rss_limit_mb=512 -print_final_stats=1 \
    corpus >fuzz.log 2>&1; then
  tail -n 40 fuzz.log
  for finding in crash-* leak-* timeout-* oom-*; do
    [ -e "$finding" ] || continue
    echo "finding $finding (base64):"
    base64 "$finding"
  done
  exit 1
fi
grep -E '^(Done|stat::number_of_executed_units)' fuzz.log
