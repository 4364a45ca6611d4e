#!/usr/bin/env bash
# Benchmarks ostrevan-import on generated address books of 10^3 to 10^6 cards, into an empty
# folder and again into the dates it made, against cat of the same cards into a pipe, in wall
# time and in processor time (user plus system); then its peak memory against cat's, and on one
# card with and without a photo of 10 MB. Prints the machine's load before and after, and tables
# of medians.
# Needs cmake, a C++ compiler, hyperfine and GNU time (apt-get install hyperfine time).
# Usage: bench/import.sh [ROUNDS]   (each round: hyperfine's runs of both commands, back to back)
source "$(dirname "$0")/lib.sh"
rounds=${1:-5}
build_release
import="$build/ostrevan-import"
generate="$build/bench/generate_cards"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cases=(1000 10000 100000 1000000)
for cards in "${cases[@]}"; do
  mkdir "$work/$cards"
  "$generate" "$cards" 20261222 >"$work/$cards/cards.vcf"
done

# ratio CASE PREPARE: the import and cat of its cards, paired, in CASE's folder
ratio() { paired_ratio "$work/$1" pipe "$2" "$import cards.vcf" "cat cards.vcf" 2 10; }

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
echo

# A card's size costs no memory: one small card, and one with a photo of 10 MB in base64, folded
# as vCard 3.0 folds it and on one line; medians of 11 runs each, into an empty folder.
mkdir "$work/one"
card() { printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:One\r\n%sBDAY:--0101\r\nEND:VCARD\r\n' "$1"; }
card "" >"$work/one/small.vcf"
head -c 10000000 /dev/urandom | base64 -w 0 >"$work/one/photo"
card "PHOTO;ENCODING=b;TYPE=JPEG:$(fold -w 74 "$work/one/photo" | sed '2,$s/^/ /' | sed 's/$/\r/')
" >"$work/one/folded.vcf"
card "PHOTO;ENCODING=b;TYPE=JPEG:$(cat "$work/one/photo")"$'\r\n' >"$work/one/one-line.vcf"
peak_median() {  # peak_median FILE: the import's median peak over 11 runs
  local peaks=()
  for _ in $(seq 11); do
    rm -f "$work/one/dates"
    peaks+=("$(peak_kib one "$import" "$1")")
  done
  median "${peaks[@]}"
}
printf '%-28s %14s %14s\n' "one card" "bytes" "import KiB"
for book in small folded one-line; do
  (cd "$work/one" && rm -f dates && "$import" "$book.vcf") | grep -qx 'added 1 record' ||
    { echo "bench: $book.vcf gave no record"; exit 1; }
  printf '%-28s %14s %14s\n' "$book" "$(wc -c <"$work/one/$book.vcf")" "$(peak_median "$book.vcf")"
done
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
