#!/usr/bin/env bash
# Benchmarks ostrevan against wc -l, cat and true on generated reminder files, and its peak memory
# against cat's. Prints a table of medians of paired runs, as ratios on the same file.
# Needs cmake, a C++ compiler, hyperfine and GNU time (apt-get install hyperfine time).
# Usage: bench/run.sh [ROUNDS]   (each round: hyperfine's runs of both commands, back to back)
set -euo pipefail
rounds=${1:-7}
repo=$(cd "$(dirname "$0")/.." && pwd)
for tool in hyperfine /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install hyperfine time cmake)"; exit 2; }
done

build="$repo/build-bench"
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DOSTREVAN_BUILD_BENCH=ON \
  -DOSTREVAN_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j >/dev/null
ostrevan="$build/ostrevan"
generate="$build/bench/generate_dates"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seed=20261222
read -r month day <<<"$(date +'%-m %-d')"
make_case() {  # make_case NAME ENTRIES [in-window]
  mkdir "$work/$1"
  touch "$work/$1/okay"
  if [ "${3:-}" == in-window ]; then
    "$generate" "$2" "$seed" "$month" "$day" >"$work/$1/dates"
  else
    "$generate" "$2" "$seed" >"$work/$1/dates"
  fi
}
make_case e50 50
make_case e100k 100000
make_case e1m 1000000
make_case e1m_window 1000000 in-window
make_case e4m 4000000

# median VALUES...: the median of the numbers given
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# ratio CASE OTHER_COMMAND: rounds of hyperfine on ostrevan and OTHER in CASE's folder; prints the
# median over rounds of (ostrevan's median / OTHER's median), then both medians in milliseconds.
ratio() {
  local ratios=() ours=() theirs=()
  for ((round = 0; round < rounds; round++)); do
    (cd "$work/$1" && hyperfine -N --style none --warmup 3 --min-runs 20 \
      --export-csv "$work/round.csv" "$ostrevan" "$2" >/dev/null 2>&1)
    read -r a b <<<"$(awk -F, 'NR == 2 {a = $4} NR == 3 {b = $4} END {print a, b}' "$work/round.csv")"
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    ours+=("$a")
    theirs+=("$b")
  done
  printf '%.2f %.2f %.2f' "$(median "${ratios[@]}")" \
    "$(awk -v s="$(median "${ours[@]}")" 'BEGIN {print s * 1000}')" \
    "$(awk -v s="$(median "${theirs[@]}")" 'BEGIN {print s * 1000}')"
}

peak_kib() { (cd "$work/$1" && /usr/bin/time -f %M "${@:2}" 2>&1 >/dev/null | tail -n 1); }

echo "ostrevan benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m); $rounds rounds"
echo "entries sizes: $(for c in e50 e100k e1m e1m_window e4m; do printf '%s=%s ' "$c" "$(wc -c <"$work/$c/dates")"; done)"
echo
printf '%-34s %-22s %9s %12s %12s %s\n' case against ratio "ostrevan ms" "other ms" target
row() {  # row CASE LABEL OTHER TARGET
  read -r r a b <<<"$(ratio "$1" "$3")"
  verdict=""
  [ -n "$4" ] && verdict=$(awk -v r="$r" -v t="$4" 'BEGIN {print (r <= t) ? "<= " t ": met" : "<= " t ": NOT met"}')
  printf '%-34s %-22s %9s %12s %12s %s\n' "$1 ($(wc -l <"$work/$1/dates") entries)" "$2" "$r" "$a" "$b" "$verdict"
}
row e50 "true" true 1.3
row e100k "wc -l" "wc -l dates" ""
row e100k "cat >/dev/null" "cat dates" ""
row e1m "wc -l" "wc -l dates" 3
row e1m "cat >/dev/null" "cat dates" ""
row e1m_window "wc -l" "wc -l dates" ""
row e1m_window "cat >/dev/null" "cat dates" 2
echo "(within the window: $(cd "$work/e1m" && "$ostrevan" | grep -c ' days before ') entries of e1m," \
  "$(cd "$work/e1m_window" && "$ostrevan" | grep -c ' days before ') of e1m_window)"
echo

printf '%-34s %14s %14s %14s %s\n' "peak memory" "ostrevan KiB" "cat KiB" "difference" target
for c in e1m e4m; do
  ours=$(peak_kib "$c" "$ostrevan")
  theirs=$(peak_kib "$c" cat dates)
  verdict="<= 1024: met"
  [ $((ours - theirs)) -le 1024 ] || verdict="<= 1024: NOT met"
  printf '%-34s %14s %14s %14s %s\n' "$c" "$ours" "$theirs" "$((ours - theirs))" "$verdict"
done

# An occasion of 10 MB is printed whole.
mkdir "$work/long"
touch "$work/long/okay"
{ head -c 10485760 /dev/zero | tr '\0' 'o'; printf ';%d;%d\n' "$month" "$day"; } >"$work/long/dates"
printed=$(cd "$work/long" && "$ostrevan" | grep -a ' days before ' | wc -c)
echo "10 MB occasion: entry line of $printed bytes, peak $(peak_kib long "$ostrevan") KiB"
