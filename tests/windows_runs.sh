#!/usr/bin/env bash
# Runs the Windows build's tests under wine many times in a row, as CI runs them (ctest -j 2), on
# two cores that two busy loops load as well, as on a busy machine of two cores; says which runs
# failed, and what, and keeps each run's log in BUILD/windows-runs/. Not part of CI: it shows that
# the suite holds under load, as one run cannot.
# Usage: tests/windows_runs.sh BUILD [RUNS [CTEST_ARGUMENTS...]]
#   RUNS is 20 by default, WINEPREFIX BUILD/wine unless set. The run's one wineserver left out,
#   -FA wine_server -E wine_server, gives the suite as it was before it had one.
set -u
build=$(realpath "$1")
runs=${2:-20}
shift $(($# < 2 ? $# : 2))
export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-$build/wine}"
# A new prefix is made first, as CI makes it, and not within a run.
if [ ! -e "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi
cores=0,1
logs=$build/windows-runs
rm -rf "$logs"
mkdir -p "$logs"

busy=()
stop_busy() { kill "${busy[@]}" 2>/dev/null; }
trap stop_busy EXIT
for _ in 1 2; do
  taskset -c "$cores" sh -c 'while :; do :; done' &
  busy+=($!)
done

failed=0
for ((run = 1; run <= runs; run++)); do
  began=$SECONDS
  taskset -c "$cores" ctest --test-dir "$build" -j 2 --output-on-failure "$@" >"$logs/run$run.log" 2>&1
  status=$?
  summary=$(grep -E 'tests passed' "$logs/run$run.log")
  echo "run $run: $((SECONDS - began)) s, ${summary:-no summary, status $status}"
  if [ "$status" -ne 0 ]; then
    failed=$((failed + 1))
    grep -E '\*\*\*(Failed|Timeout|Exception)|^FAIL:|wine client error' "$logs/run$run.log" | sed 's/^/  /'
  fi
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ]
