#!/usr/bin/env bash
# ostrevan-ics run as a user runs it: with and without dates and okay, its stamp from
# SOURCE_DATE_EPOCH or the file's time, arguments ignored, and a write that fails.
# Usage: cli_test.sh OSTREVAN_ICS
set -uo pipefail
program=$(realpath "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAIL: $1"; failures=$((failures + 1)); }
cd "$scratch"

# check NAME STATUS TOLD COMMAND...: the status and standard error of a run in $scratch
check() {
  local name=$1 status=$2 told=$3
  shift 3
  "$@" >out 2>err
  local got=$?
  [ "$got" == "$status" ] || fail "$name: status $got, not $status"
  [ "$(cat err)" == "$told" ] || fail "$name: told '$(cat err)', not '$told'"
}

# Without its records the export fails and writes nothing, so that no kept calendar is emptied.
check "no dates" 1 "ostrevan: dates: No such file or directory" "$program"
[ ! -s out ] || fail "no dates: a calendar was written: $(cat out)"
touch dates.txt
check "dates.txt only" 1 "ostrevan: dates: No such file or directory; there is a dates.txt here: name it dates" "$program"
printf 'Mum;3;4\nTypo;12,3\n' >dates
check "a typo, no okay" 0 "ostrevan: dates:2: no ';' right after the month, found ',' in \"Typo;12,\"; the records from it on were not read" "$program"
grep -q '^SUMMARY:Mum' out || fail "a typo: the record before it has no event"
check "arguments" 0 "ostrevan: dates:2: no ';' right after the month, found ',' in \"Typo;12,\"; the records from it on were not read" "$program" --help -x
mkdir -p folder/dates
check "dates a folder" 1 "ostrevan: dates: Is a directory" sh -c "cd folder && exec '$program'"
touch -d '2026-05-04 03:02:01 UTC' dates
env -u SOURCE_DATE_EPOCH "$program" 2>/dev/null | grep -q $'^DTSTAMP:20260504T030201Z\r$' ||
  fail "the time dates was changed is not the stamp"
SOURCE_DATE_EPOCH=86400 "$program" 2>/dev/null | grep -q $'^DTSTAMP:19700102T000000Z\r$' || fail "SOURCE_DATE_EPOCH is not the stamp"
SOURCE_DATE_EPOCH=soon "$program" 2>/dev/null | grep -q $'^DTSTAMP:20260504T030201Z\r$' || fail "a SOURCE_DATE_EPOCH of no number was not ignored"
cmp -s <("$program" 2>/dev/null) <("$program" 2>/dev/null) || fail "two runs gave different bytes"
if [ -w /dev/full ]; then
  check "a full disk" 1 "ostrevan: dates:2: no ';' right after the month, found ',' in \"Typo;12,\"; the records from it on were not read
ostrevan: write error: No space left on device" sh -c "'$program' >/dev/full"
fi
[ "$failures" == 0 ] && echo "ostrevan-ics: every case passed"
exit $((failures > 0))
