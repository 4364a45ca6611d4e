#!/usr/bin/env bash
# Times two builds of ostrevan against each other on the benchmark's files, in wall time and in
# processor time (user plus system), the page going into a pipe read to its end; prints, for each
# file, the medians over rounds of B's time over A's and both programs' medians in ms.
# Needs hyperfine, and bench/generate_dates built (-DOSTREVAN_BUILD_BENCH=ON).
# Usage: bench/pairs.sh GENERATE_DATES A B [ROUNDS]   (each round: hyperfine's runs of both)
source "$(dirname "$0")/lib.sh"
generate=$(realpath "$1") a=$(realpath "$2") b=$(realpath "$3") rounds=${4:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r month day <<<"$(date +'%-m %-d')"
for c in e50 e1m e1m_window; do mkdir "$work/$c" && touch "$work/$c/okay"; done
"$generate" 50 20261222 >"$work/e50/dates"
"$generate" 1000000 20261222 >"$work/e1m/dates"
"$generate" 1000000 20261222 "$month" "$day" >"$work/e1m_window/dates"
printf '%-11s %6s %6s %10s %10s %10s %10s\n' case wall cpu "A ms" "A cpu" "B ms" "B cpu"
for c in e50 e1m e1m_window; do
  cmp <(cd "$work/$c" && "$a" 2>&1) <(cd "$work/$c" && "$b" 2>&1) >/dev/null || echo "$c: the pages differ"
  # B first: paired_ratio gives its command's time over the other's.
  read -r wall cpu bw bc aw ac <<<"$(paired_ratio "$work/$c" pipe "" "$b" "$a" 3 20)"
  printf '%-11s %6s %6s %10s %10s %10s %10s\n' "$c" "$wall" "$cpu" "$aw" "$ac" "$bw" "$bc"
done
