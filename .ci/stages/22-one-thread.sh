#!/usr/bin/env bash
# one thread: the program and ostrevan-ics start none, on a file of a million records
# needs: cmake make g++ libgtest-dev strace
source "$(dirname "$0")/../lib.sh"
quick_start_build
scratch=$(mktemp -d)
touch "$scratch/okay"
awk 'BEGIN { for (i = 0; i < 1000000; i++) print "Birthday;12;25" }' >"$scratch/dates"
for program in "$PWD/build/ostrevan" "$PWD/build/ostrevan-ics"; do
  (cd "$scratch" && strace -f -e trace=clone,clone3,fork,vfork -o "$scratch/trace" "$program" >/dev/null)
  if grep -E 'clone|fork' "$scratch/trace"; then echo "$program started a thread"; exit 1; fi
  grep -q '+++ exited with 0 +++' "$scratch/trace" || { echo "the traced run of $program failed"; exit 1; }
done
rm -rf "$scratch"
