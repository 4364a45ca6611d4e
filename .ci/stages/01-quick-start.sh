#!/usr/bin/env bash
# the Quick start: the README's two commands, as written but for their parallel jobs; the program loads the C library alone
# needs: cmake make g++ libgtest-dev faketime strace python3 unicode-data binutils
source "$(dirname "$0")/../lib.sh"
# The README's lines, each run as it stands there, with JOBS given to its -j.
for kind in "(cd examples && ../build/ostrevan)" "ctest --test-dir build"; do
  line=$(grep -m 1 -F -e "$kind" README.md | grep -E '^cmake -S \. -B build && ')
  [ -n "$line" ] || { echo "the README's Quick start has no line with: $kind"; exit 1; }
  echo "$line"
  bash -c "${line// -j / -j $JOBS }" >build.log 2>&1 || { tail -n 60 build.log; exit 1; }
  tail -n 3 build.log
done
# The README's test command was the last: its lines fit a terminal.
ctest_lines_fit build.log || exit 1
(cd examples && ../build/ostrevan) | grep -q "^Ostrevan - Ver 1.0$" || { echo "the example gave no page"; exit 1; }
for program in ostrevan ostrevan-ics ostrevan-import; do
  needed=$(readelf -d "build/$program" | sed -nE 's/.*\(NEEDED\).*\[(.*)\]/\1/p' | tr '\n' ' ')
  [ "$needed" == "libc.so.6 " ] || { echo "$program loads: $needed"; exit 1; }
  echo "$program loads the C library alone"
done
rm build.log
