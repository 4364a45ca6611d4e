#!/usr/bin/env bash
# Benchmarks ostrevan-import on generated address books of 10^3 to 10^6 cards, into an empty
# folder and again into the dates it made, against cat of the same cards into a pipe, in wall
# time and in processor time (user plus system); then its peak memory against cat's. Prints the
# machine's load before and after, and a table of medians of paired runs.
# Needs cmake, a C++ compiler, hyperfine and GNU time (apt-get install hyperfine time).
# Usage: bench/import.sh [ROUNDS]   (each round: hyperfine's runs of both commands, back to back)
set -euo pipefail
rounds=${1:-5}
repo=$(cd "$(dirname "$0")/.." && pwd)
for tool in hyperfine /usr/bin/time cmake; do
  command -v "$tool" >/dev/null || { echo "bench: needs $tool (apt-get install hyperfine time cmake)"; exit 2; }
done

build="$repo/build-bench"
# The program as the release preset builds it, link-time optimisation included.
(cd "$repo" && cmake --preset release -B "$build" -DOSTREVAN_BUILD_BENCH=ON -DBUILD_TESTING=OFF >/dev/null)
cmake --build "$build" -j >/dev/null
import="$build/ostrevan-import"
generate="$build/bench/generate_cards"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=(1000 10000 100000 1000000)
for cards in "${cases[@]}"; do
  mkdir "$work/$cards"
  "$generate" "$cards" 20261222 >"$work/$cards/cards.vcf"
done

median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# ratio CASE PREPARE: rounds of hyperfine on the import and on cat of its cards, in CASE's folder,
# PREPARE run before each run of both. Prints the medians over rounds of the wall-time and the
# processor-time ratios, then the import's and cat's wall and processor times in ms.
ratio() {
  local walls=() cpus=() our_wall=() our_cpu=() other_wall=() other_cpu=()
  for ((round = 0; round < rounds; round++)); do
    (cd "$work/$1" && hyperfine -N --style none --output=pipe --warmup 2 --min-runs 10 \
      --prepare "$2" --export-csv "$work/round.csv" "$import cards.vcf" "cat cards.vcf" >/dev/null 2>&1)
    # Columns: command, mean, stddev, median, user, system, min, max; user and system are means.
    read -r a ac b bc <<<"$(awk -F, 'NR == 2 {a = $4; ac = $5 + $6} NR == 3 {b = $4; bc = $5 + $6}
      END {print a, ac, b, bc}' "$work/round.csv")"
    walls+=("$(awk -v a="$a" -v b="$b" 'BEGIN {print a / b}')")
    cpus+=("$(awk -v a="$ac" -v b="$bc" 'BEGIN {print (b > 0) ? a / b : 0}')")
    our_wall+=("$a") our_cpu+=("$ac") other_wall+=("$b") other_cpu+=("$bc")
  done
  printf '%.2f %.2f' "$(median "${walls[@]}")" "$(median "${cpus[@]}")"
  for values in our_wall our_cpu other_wall other_cpu; do
    local -n list=$values
    printf ' %.1f' "$(awk -v s="$(median "${list[@]}")" 'BEGIN {print s * 1000}')"
  done
}

peak_kib() { (cd "$work/$1" && /usr/bin/time -f %M "${@:2}" 2>&1 >/dev/null | tail -n 1); }

echo "ostrevan-import benchmark, $(date -u +%Y-%m-%d), $(nproc) cores, $(uname -m); $rounds rounds"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
echo "address books in bytes: $(for c in "${cases[@]}"; do printf '%s=%s ' "$c" "$(wc -c <"$work/$c/cards.vcf")"; done)"
(cd "$work/1000" && "$import" cards.vcf && rm dates)
echo
printf '%-9s %-6s %6s %6s %10s %10s %10s %10s %12s\n' cards dates wall cpu "ours ms" "ours cpu" \
  "cat ms" "cat cpu" "us a card"
for cards in "${cases[@]}"; do
  for dates in empty full; do
    if [ "$dates" == empty ]; then
      prepare="rm -f dates"
    else
      (cd "$work/$cards" && rm -f dates && "$import" cards.vcf >/dev/null)
      prepare="true"
    fi
    read -r wall cpu a ac b bc <<<"$(ratio "$cards" "$prepare")"
    printf '%-9s %-6s %6s %6s %10s %10s %10s %10s %12.3f\n' "$cards" "$dates" "$wall" "$cpu" "$a" \
      "$ac" "$b" "$bc" "$(awk -v ms="$a" -v n="$cards" 'BEGIN {print ms * 1000 / n}')"
  done
done
echo

printf '%-28s %14s %14s %14s\n' "peak memory" "import KiB" "cat KiB" "difference"
for cards in "${cases[@]}"; do
  for dates in empty full; do
    [ "$dates" == empty ] && rm -f "$work/$cards/dates"
    ours=$(peak_kib "$cards" "$import" cards.vcf)
    theirs=$(peak_kib "$cards" cat cards.vcf)
    printf '%-28s %14s %14s %14s\n' "$cards cards, dates $dates" "$ours" "$theirs" "$((ours - theirs))"
  done
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
