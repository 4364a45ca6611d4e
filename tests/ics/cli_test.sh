#!/usr/bin/env bash
# ostrevan-ics run as a user runs it: with and without dates and okay, a kept calendar through the
# README's line where records are left out, its stamp from SOURCE_DATE_EPOCH or the file's time,
# arguments ignored, writes that fail, and memory that runs out at each allocation in turn.
# Usage: cli_test.sh OSTREVAN_ICS
# With OSTREVAN_EMULATOR set (wine64 for ostrevan-ics.exe), the program runs under it, and the
# cases that need Linux's own preloads, words or folders are left out, saying so.
# OSTREVAN_FAILING_ALLOCATOR and OSTREVAN_FAILING_CALLS name the tests' preloads that fail one
# allocation of a run and the calls no device fails on demand; OSTREVAN_ERROR_WORDS, the program
# that gives the C library's words for an errno (see ../cli_test.sh).
set -uo pipefail
export LC_ALL=C
source "$(dirname "$0")/../real_clock.sh"
program=$(realpath "$1")
read -r -a emulator <<<"${OSTREVAN_EMULATOR:-}"
windows=""
[[ $program == *.exe ]] && windows=yes
example=$(realpath "$(dirname "$0")/../../examples/dates")
source "$(dirname "$0")/../error_words.sh"
load_error_words "${emulator[@]}" -- EACCES EBADF EIO EISDIR ENOENT ENOSPC
ics() { "${emulator[@]}" "$program" "$@"; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
cd "$scratch"

# told FILE: the standard error in FILE, less a Windows program's carriage returns and wine's notes
# of its prefix and its debug channels
told() {
  if [ -n "$windows" ]; then
    tr -d '\r' <"$1" | grep -avE '^wine: configuration in .* has been updated\.$|^[0-9a-f]{4}:(fixme|err|warn|trace):'
  else
    cat "$1"
  fi
}
# check NAME STATUS TOLD COMMAND...: the status and standard error of a run in $scratch, whose
# calendar is left in out
check() {
  local name=$1 status=$2 told=$3
  shift 3
  "$@" >out 2>err
  local got=$?
  [ "$got" == "$status" ] || fail "$name: status $got, not $status"
  [ "$(told err)" == "$told" ] || fail "$name: told '$(told err)', not '$told'"
}
ends_whole() { tail -c 15 "$1" | cmp -s - <(printf 'END:VCALENDAR\r\n'); }

# Without its records the export fails and writes nothing, so that no kept calendar is emptied.
check "no dates" 1 "ostrevan: dates: ${words[ENOENT]}" ics
[ ! -s out ] || fail "no dates: a calendar was written: $(cat out)"
touch dates.txt
check "dates.txt only" 1 "ostrevan: dates: ${words[ENOENT]}; there is a dates.txt here: name it dates" ics
rm dates.txt
# Linux opens a folder and fails its read, after the calendar's start; Windows refuses to open
# it, and nothing is written, as for any file that cannot be opened.
mkdir -p folder/dates
if [ -z "$windows" ]; then
  check "dates a folder" 1 "ostrevan: dates: ${words[EISDIR]}" eval '(cd folder && ics)'
  ends_whole out || fail "dates a folder: the calendar of no records is not ended"
else
  check "dates a folder" 1 "ostrevan: dates: ${words[EACCES]}" eval '(cd folder && ics)'
  [ ! -s out ] || fail "dates a folder: a calendar was written"
fi

# A calendar kept fresh by the README's line is replaced only by the calendar of every record;
# where some were not read, or passed over, the run fails, telling what the page tells, and the
# kept calendar stays byte for byte, while a one-off export still gets the events of those read.
export SOURCE_DATE_EPOCH=0
cp "$example" dates
ics >kept.ics 2>err || fail "the example: status $?: $(told err)"
cp kept.ics kept.before
readme_line() { ics >kept.ics.tmp && mv kept.ics.tmp kept.ics; }
# left_out NAME TOLD RECORDS_READ: the run on dates as it now is fails, telling TOLD, with the
# calendar of the example's first RECORDS_READ lines, and the README's line keeps the kept one
left_out() {
  local name=$1 told=$2 read=$3
  check "$name" 1 "$told" ics
  mkdir -p read && head -n "$read" "$example" >read/dates
  (cd read && ics) | cmp -s - out || fail "$name: the calendar is not that of the records read"
  readme_line 2>/dev/null && fail "$name: the README's line succeeded"
  cmp -s kept.ics kept.before || fail "$name: the kept calendar changed"
}
sed "1s/.*/New Year's Day;1,1/" "$example" >dates
left_out "line 1 typed New Year's Day;1,1" \
  "ostrevan: dates:1: no ';' right after the month, found ',' in \"New Year's Day;1,\"; the records from it on were not read" 0
iconv -f utf-8 -t utf-16 "$example" >dates
left_out "the example as UTF-16" "ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8" 0
sed "20s/.*/Parents' wedding anniversary;7 ;13/" "$example" >dates
left_out "line 20 typed with a space" \
  "ostrevan: dates:20: no ';' right after the month, found ' ' in \"Parents' wedding anniversary;7 \"; the records from it on were not read" 19
[ "$(grep -c '^BEGIN:VEVENT' out)" == 24 ] || fail "line 20 typed with a space: not the 24 events of the 19 records before"
{ head -n 34 "$example"; printf 'Christmas Eve;12'; } >dates
left_out "a file that ends inside a record" \
  "ostrevan: dates:35: the file ends inside a record, in \"Christmas Eve;12\"; it is not listed" 34
# A record passed over is a typo of one that the kept calendar has events for, as often as not.
{ head -n 34 "$example"; printf 'Christmas Eve;24;12\n'; } >dates
left_out "a month outside 1 to 12" \
  "ostrevan: dates:35: month 24 is not 1 to 12 (day and month swapped?): the record is never listed" 34
ln -sf /dev/zero dates
left_out "an endless file" \
  "ostrevan: dates:1: a record of more than 16 MiB begins here; the records from it on were not read" 0
rm dates
check "no dates, the README's line" 1 "ostrevan: dates: ${words[ENOENT]}" readme_line
cmp -s kept.ics kept.before || fail "no dates: the kept calendar changed"
# A line without ";" joins the next record, with which it is read: that calendar replaces the kept.
printf 'Mum\nbirthday;3;4\n' >dates
check "a line without ;" 0 "ostrevan: dates:1: a line without ';' joined the record on line 2, in the occasion \"Mum\\nbirthday\"" readme_line
grep -q $'^DESCRIPTION:Mum\\\\nbirthday\r$' kept.ics || fail "a line without ;: the kept calendar was not replaced"
cp "$example" dates
check "the example again, the README's line" 0 "" readme_line
cmp -s kept.ics kept.before || fail "the example again: the kept calendar is not the example's"
check "arguments" 0 "" ics --help -x
cmp -s out kept.before || fail "arguments: not the example's calendar"
unset SOURCE_DATE_EPOCH

# The stamp: SOURCE_DATE_EPOCH's digits, at most 18, the latest second of 9999 at most; else the
# time that the file dates names, not a link to it, was changed.
stamp_of() { ics 2>/dev/null | grep -a '^DTSTAMP:' | sort -u | tr -d '\r'; }
touch -d '2026-05-04 03:02:01 UTC' dates
for case in "-:20260504T030201Z" "86400:19700102T000000Z" "soon:20260504T030201Z" \
  "253402300799:99991231T235959Z" "253402300800:99991231T235959Z" \
  "100000000000000000:99991231T235959Z" "1000000000000000000:20260504T030201Z"; do
  epoch=${case%%:*} stamp=${case#*:}
  if [ "$epoch" == - ]; then got=$(stamp_of); else got=$(SOURCE_DATE_EPOCH=$epoch stamp_of); fi
  [ "$got" == "DTSTAMP:$stamp" ] || fail "SOURCE_DATE_EPOCH $epoch: $got, not DTSTAMP:$stamp"
done
mv dates named && ln -s named dates && touch -h -d '2020-01-01 00:00:00 UTC' dates
[ "$(stamp_of)" == DTSTAMP:20260504T030201Z ] || fail "a link dates: $(stamp_of), not the time of the file it names"
cmp -s <(ics 2>/dev/null) <(ics 2>/dev/null) || fail "two runs gave different bytes"
ics >whole 2>/dev/null

# Writes that fail: the calendar so far, and status 1.
if [ -w /dev/full ]; then
  check "a full disk" 1 "ostrevan: write error: ${words[ENOSPC]}" eval 'ics >/dev/full'
fi
check "closed output" 1 "ostrevan: write error: ${words[EBADF]}" eval 'ics >&-'

if [ -z "${OSTREVAN_FAILING_CALLS:-}" ]; then
  echo "no failing calls for this build: the cases of failed opens and closes did not run"
else
  failing() { env "$@" LD_PRELOAD="$OSTREVAN_FAILING_CALLS" "$program"; }
  check "closing output failing" 1 "ostrevan: write error: ${words[EIO]}" failing OSTREVAN_FAIL_CLOSE=EIO
  cmp -s out whole || fail "closing output failing: not the whole calendar"
  for error in EIO EACCES; do
    check "dates failing with $error" 1 "ostrevan: dates: ${words[$error]}" failing OSTREVAN_FAIL_OPEN=dates:$error
    [ ! -s out ] || fail "dates failing with $error: a calendar was written"
  done
  for calls in OSTREVAN_SHORT_WRITES=7 OSTREVAN_INTERRUPT_READS=1 OSTREVAN_INTERRUPT_OPEN=dates; do
    check "$calls" 0 "" failing "$calls"
    cmp -s out whole || fail "$calls: not the whole calendar"
  done
fi

# Each allocation of a run fails in turn: the whole calendar, or what it had so far, unended,
# and "out of memory". The file holds a record long enough to grow the reader's buffer.
if [ -z "${OSTREVAN_FAILING_ALLOCATOR:-}" ]; then
  echo "no failing allocator for this build: the cases of each allocation failing did not run"
else
  { printf 'A;1;5\n'; head -c 300000 /dev/zero | tr '\0' X; printf ';1;6\nB;1;7\n'; } >dates
  allocation_run() {
    env LD_PRELOAD="$OSTREVAN_FAILING_ALLOCATOR" OSTREVAN_FAIL_ALLOCATION="$1" \
      OSTREVAN_FAILED_ALLOCATION_MARK="$scratch/failed" "$program"
  }
  check "allocations: a run without failures" 0 "" allocation_run 0
  [ "$(grep -c '^BEGIN:VEVENT' out)" == 3 ] || fail "allocations: not the three records' events"
  cp out whole
  failed=0
  for ((n = 1; n <= 100; n++)); do
    rm -f failed
    allocation_run "$n" >out 2>err
    status=$?
    [ -e failed ] || break
    failed=$((failed + 1))
    if [ "$status" == 0 ]; then
      cmp -s out whole && [ ! -s err ] || fail "allocation $n failing: status 0, but not the whole calendar"
    else
      [ "$status" == 1 ] || fail "allocation $n failing: status $status"
      [ "$(cat err)" == "ostrevan: out of memory" ] || fail "allocation $n failing: told '$(cat err)'"
      cmp -s out <(head -c "$(wc -c <out)" whole) || fail "allocation $n failing: not the calendar so far"
      ! ends_whole out || fail "allocation $n failing: the calendar so far is ended as if whole"
    fi
  done
  echo "allocations: $failed failed in turn"
  [ "$failed" -gt 0 ] && [ ! -e failed ] || fail "allocations: not each one failed in turn, to the last"
fi

[ "$failures" == 0 ] && echo "ostrevan-ics: every case passed"
exit $((failures > 0))
