#!/usr/bin/env bash
# Times two builds of ostrevan against each other on the benchmark's files, in wall time and in
# processor time (user plus system), the page going into a pipe read to its end; prints, for each
# file, the medians over rounds of B's time over A's and both programs' medians in ms.
# Needs hyperfine, and bench/generate_dates built (-DOSTREVAN_BUILD_BENCH=ON).
# Usage: bench/pairs.sh GENERATE_DATES A B [ROUNDS]   (each round: hyperfine's runs of both)
set -euo pipefail
generate=$(realpath "$1") a=$(realpath "$2") b=$(realpath "$3") rounds=${4:-11}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
read -r month day <<<"$(date +'%-m %-d')"
for c in e50 e1m e1m_window; do mkdir "$work/$c" && touch "$work/$c/okay"; done
"$generate" 50 20261222 >"$work/e50/dates"
"$generate" 1000000 20261222 >"$work/e1m/dates"
"$generate" 1000000 20261222 "$month" "$day" >"$work/e1m_window/dates"
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ms() { awk -v s="$(median "$@")" 'BEGIN {printf "%.1f", s * 1000}'; }
printf '%-11s %6s %6s %10s %10s %10s %10s\n' case wall cpu "A ms" "A cpu" "B ms" "B cpu"
for c in e50 e1m e1m_window; do
  cmp <(cd "$work/$c" && "$a" 2>&1) <(cd "$work/$c" && "$b" 2>&1) >/dev/null || echo "$c: the pages differ"
  walls=() cpus=() aw=() ac=() bw=() bc=()
  for ((round = 0; round < rounds; round++)); do
    (cd "$work/$c" && hyperfine -N --style none --output=pipe --warmup 3 --min-runs 20 \
      --export-csv "$work/round.csv" "$a" "$b" >/dev/null 2>&1)
    # Columns: command, mean, stddev, median, user, system, ...; user and system are means.
    read -r x xc y yc <<<"$(awk -F, 'NR == 2 {a = $4; ac = $5 + $6} NR == 3 {b = $4; bc = $5 + $6}
      END {print a, ac, b, bc}' "$work/round.csv")"
    walls+=("$(awk -v a="$x" -v b="$y" 'BEGIN {print b / a}')")
    cpus+=("$(awk -v a="$xc" -v b="$yc" 'BEGIN {print b / a}')")
    aw+=("$x") ac+=("$xc") bw+=("$y") bc+=("$yc")
  done
  printf '%-11s %6.3f %6.3f %10s %10s %10s %10s\n' "$c" "$(median "${walls[@]}")" \
    "$(median "${cpus[@]}")" "$(ms "${aw[@]}")" "$(ms "${ac[@]}")" "$(ms "${bw[@]}")" "$(ms "${bc[@]}")"
done
