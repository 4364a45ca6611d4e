#!/usr/bin/env bash
# ostrevan-import run as a user runs it, in scratch folders: the address books and calendars of
# books/, each giving its records by hand, and again giving none; standard input; dates' mode,
# link and line ends kept; files it cannot read; and each way a run fails part way: a full file
# system, a write cut short by a file size limit, writes, syncs and renames that the system
# refuses, a kill between the write and the rename, signals, closed or full standard
# descriptors, and memory that runs out at each allocation in turn; then an export of
# ostrevan-ics given back as it was, the page and the export of what was imported, and the
# README's steps for an address book, as written.
# Usage: cli_test.sh OSTREVAN_IMPORT OSTREVAN OSTREVAN_ICS
# With OSTREVAN_EMULATOR set (wine64 for the .exe programs), the programs run under it; the cases
# that need Linux alone are left out, saying so, and a new dates is expected in Windows' line ends.
# OSTREVAN_ERROR_WORDS names the program that gives the C library's words for an errno (see
# ../error_words.sh).
# OSTREVAN_FAILING_ALLOCATOR names the preload that fails one allocation of a run;
# OSTREVAN_SANITIZED, for a build with the sanitizers, leaves out the cases under faketime, whose
# preload and their runtime can deadlock, and under strace, whose injected failures and tracing
# their runtime does not survive. Cases that need strace, faketime or a mount namespace
# of their own say so where they cannot run.
set -u
export LC_ALL=C
source "$(dirname "$0")/../real_clock.sh"
import=$(realpath "$1")
page=$(realpath "$2")
ics=$(realpath "$3")
read -r -a emulator <<<"${OSTREVAN_EMULATOR:-}"
windows=""
[[ $import == *.exe ]] && windows=yes
source "$(dirname "$0")/../error_words.sh"
load_error_words "${emulator[@]}" -- EACCES EBADF EISDIR ENOENT
ostrevan_import() { "${emulator[@]}" "$import" "$@"; }
ostrevan_ics() { "${emulator[@]}" "$ics"; }
books=$(cd "$(dirname "$0")/books" && pwd)
examples=$(cd "$(dirname "$0")/../../examples" && pwd)
readme=$(cd "$(dirname "$0")/../.." && pwd)/README.md
scratch=$(mktemp -d)
trap 'cd /; rm -rf "$scratch"' EXIT
failures=0
passes=0
not_run=()

fail() {
  failures=$((failures + 1))
  echo "FAIL: $1"
}
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    fail "$1"
    diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -n 20
  fi
}
fresh() {  # a folder of its own for the case, the current one
  cd "$scratch" && rm -rf run && mkdir run && cd run || exit 1
}
# text [FILE]: its text, or standard input's, less a Windows program's carriage returns
text() {
  if [ -n "$windows" ]; then tr -d '\r' <"${1:-/dev/stdin}"; else cat "$@"; fi
}
# told FILE: the standard error in FILE, less wine's notes of its prefix and its debug channels
told() {
  if [ -n "$windows" ]; then
    text "$1" | grep -avE '^wine: configuration in .* has been updated\.$|^[0-9a-f]{4}:(fixme|err|warn|trace):'
  else
    cat "$1"
  fi
}
# new_dates RECORDS: the bytes of a new dates of those records, in the system's line ends
new_dates() {
  if [ -n "$windows" ]; then sed 's/$/\r/' "$1"; else cat "$1"; fi
}
run() {  # run ARGUMENTS...: the import in the current folder; sets status, said and told
  ostrevan_import "$@" >"$scratch/said" 2>"$scratch/told"
  status=$?
  said=$(text "$scratch/said")
  told=$(told "$scratch/told")
}
# What the folder holds, dot files too, and the state of dates: no new file may be left behind.
folder() { ls -A | tr '\n' ' '; }
state() { stat -c '%i %s %Y %a' dates 2>/dev/null; cksum <dates 2>/dev/null; }
untouched="ostrevan-import: nothing was added; dates is as it was"

# Each book gives its records, written by hand from its cards, and says what it left out; read
# again, it gives none.
for book in "$books"/*.vcf "$books"/*.ics; do
  name=$(basename "${book%.*}")
  fresh
  run "$book"
  check "$name: status" 0 "$status"
  check "$name: records" "$(cat "$books/$name.records")" "$(text dates)"
  cmp -s dates <(new_dates "$books/$name.records") || fail "$name: the records' bytes"
  check "$name: said" "$(cat "$books/$name.summary")" "$said"
  check "$name: told" "" "$told"
  before=$(state)
  run "$book"
  check "$name again: status" 0 "$status"
  [[ $said == "added 0 records; "* ]] || fail "$name again: said '$said'"
  check "$name again: dates as it was" "$before" "$(state)"
  check "$name again: the folder" "dates " "$(folder)"
done

# All at once, and from standard input: the same records, none twice.
fresh
run "$books"/*.vcf "$books"/*.ics "$books/google.vcf"
check "all books: status" 0 "$status"
check "all books: records" "$(for book in "$books"/*.vcf "$books"/*.ics; do cat "${book%.*}.records"; done)" "$(text dates)"
for argument in "" -; do
  fresh
  ostrevan_import $argument <"$books/google.vcf" >"$scratch/said" 2>&1
  check "standard input ($argument): records" "$(cat "$books/google.records")" "$(text dates)"
done

# Its usage where asked, and an option that is none refused, before dates is made or read; a
# file whose name begins with a dash is read where named as ./NAME.
for asked in --help -h; do
  fresh
  run "$asked" "$books/google.vcf"
  check "$asked: status, and the folder left empty" "0 " "$status $(folder)"
  [[ $said == "Usage: ostrevan-import [FILE]..."$'\n'*"man ostrevan-import." && -z $told ]] ||
    fail "$asked said '$said' and told '$told'"
done
fresh
cp "$books/google.vcf" ./-x.vcf
run -x.vcf
check "an option that is none" "1 -x.vcf ostrevan-import: no such option: \"-x.vcf\"; a file whose name begins with - is named as ./-x.vcf, and ostrevan-import --help tells the usage" "$status $(folder)$told"
run ./-x.vcf
check "a file named as ./-x.vcf" "0 $(cat "$books/google.records")" "$status $(text dates)"

# dates' mode, and a link to it, kept; its line ends and its Ctrl-Z too. The old dates is
# replaced, which Windows does only once it is closed.
fresh
printf 'Mum;5;9\r\nDad;4;7\x1a\x1a' >dates
chmod 640 dates
run "$books/thunderbird.vcf"
check "DOS dates: records" "$(printf "Mum;5;9\r\nDad;4;7\r\nAda Lovelace's birthday;12;10\r\nAda Lovelace's anniversary;7;8\r\nGrace Hopper's birthday;12;9\r\n\x1a\x1a" | od -c)" "$(od -c <dates)"
check "DOS dates: status and the folder" "0 dates " "$status $(folder)"
if [ -n "$windows" ]; then
  not_run+=("dates' mode and a link to it kept (the modes and links of Linux)")
else
  check "DOS dates: mode" 640 "$(stat -c %a dates)"
  fresh
  mkdir Sync
  printf 'Mum;5;9\n' >Sync/dates
  ln -s Sync/dates dates
  run "$books/thunderbird.vcf"
  check "a link: status" 0 "$status"
  [ -L dates ] || fail "a link: dates is no longer a link"
  check "a link: records" "Mum;5;9
$(cat "$books/thunderbird.records")" "$(cat Sync/dates)"
  check "a link: the folder" "dates " "$(cd Sync && folder)"
fi

# What cannot be read adds nothing of any file, and says why, and where.
fresh
printf 'Mum;5;9\n' >dates
before=$(state)
mkdir folder
printf 'Name,Birthday\r\nJana,1980-04-18\r\n' >contacts.csv
head -c 300 "$books/google.vcf" >cut.vcf
iconv -f UTF-8 -t UTF-16 "$books/google.vcf" >utf16.vcf
# Not nul.vcf, which Windows opens as its device NUL.
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:A\0B\r\nEND:VCARD\r\n' >nul-byte.vcf
{
  printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:'
  head -c $((16 * 1024 * 1024 + 1)) /dev/zero | tr '\0' x
  printf '\r\nEND:VCARD\r\n'
} >long.vcf
# Windows does not open a folder as a file.
folder_error=EISDIR
[ -n "$windows" ] && folder_error=EACCES
while IFS='|' read -r file fault; do
  run "$books/google.vcf" "$file"
  check "$file: status" 1 "$status"
  check "$file: told" "ostrevan-import: $file$fault
$untouched" "$told"
  check "$file: said" "" "$said"
  check "$file: dates as it was" "$before" "$(state)"
done <<CASES
nothing.vcf|: ${words[ENOENT]}
folder|: ${words[$folder_error]}
contacts.csv|:1: not a line of a vCard or an iCalendar file: "Name,Birthday"
cut.vcf|:1: the file ends inside the VCARD that begins here, before its END:VCARD
utf16.vcf|: the file is UTF-16 text, which is not read; export it as UTF-8
nul-byte.vcf|:3: a NUL byte, which no vCard or iCalendar text holds
long.vcf|:3: the line is longer than 16 MiB
/dev/zero|:1: a NUL byte, which no vCard or iCalendar text holds
CASES
check "faults: the folder" "contacts.csv cut.vcf dates folder long.vcf nul-byte.vcf utf16.vcf " "$(folder)"
# A photo of 10 MB is passed over, its bytes read and no more.
{
  printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Photographed\r\nPHOTO;ENCODING=b;TYPE=JPEG:'
  head -c 10000000 /dev/zero | base64 -w 74 | sed '2,$s/^/ /'
  printf 'BDAY:--0101\r\nEND:VCARD\r\n'
} >photo.vcf
run photo.vcf
check "a photo of 10 MB: said" "added 1 record" "$said"
check "a photo of 10 MB: records" "Mum;5;9
Photographed's birthday;1;1" "$(cat dates)"

# A dates the page does not read to its end is left as it is, with the page's own line.
fresh
printf 'Mum;5;9\nTypo;12,3\n' >dates
before=$(state)
run "$books/google.vcf"
check "a typo: status" 1 "$status"
check "a typo: told" "ostrevan-import: dates:2: no ';' right after the month, found ',' in \"Typo;12,\"; the records from it on were not read
ostrevan-import: nothing was added, as records after that line would never be listed; dates is as it was" "$told"
check "a typo: dates as it was" "$before" "$(state)"
fresh
mkdir dates
run "$books/google.vcf"
if [ -n "$windows" ]; then
  check "dates a folder" "1 ostrevan-import: dates: ${words[EACCES]}
$untouched" "$status $told"
else
  check "dates a folder" "1 ostrevan-import: dates: not a file but a folder, a FIFO or a device, which is not replaced
$untouched" "$status $told"
fi

# A dates of a few hundred kilobytes, for the faults of writing its new text.
big_dates() {  # big_dates [RECORDS]
  awk -v records="${1:-12000}" 'BEGIN { for (i = 0; i < records; i++) printf "Record number %d;%d;%d\n", i, i % 12 + 1, i % 28 + 1 }' >dates
  before=$(state)
}
declare -f big_dates state folder >"$scratch/functions"
# After a run that failed: dates as it was, and no new file left beside it.
check_untouched() {  # check_untouched NAME TOLD
  check "$1: status" 1 "$status"
  check "$1: told" "$2
$untouched" "$told"
  check "$1: dates as it was" "$before" "$(state)"
  check "$1: the folder" "dates " "$(folder)"
}

# Runs cut short by the system, which only Linux's own tools make: a file size limit, a full
# file system of its own, calls made to fail or killed by strace, and signals.
if [ -n "$windows" ]; then
  not_run+=("a file size limit, a full file system, calls made to fail, kills and signals (Linux's)")
else
  # A write that the file size limit cuts short, part way through the new text.
  fresh
  big_dates
  (ulimit -f 200 && run "$books/google.vcf" && printf '%s\n%s' "$status" "$told" >"$scratch/limited")
  { read -r status && told=$(cat); } <"$scratch/limited"
  check_untouched "a file size limit" "ostrevan-import: dates: its new text cannot be written: File too large"

  # A full file system, of a tmpfs in a mount namespace of its own: room for dates, not twice.
  fresh
  if unshare -rm true 2>/dev/null; then
    unshare -rm bash -c 'mount -t tmpfs -o size=256k none "$1" && cd "$1" && source "$2" && big_dates 6000 &&
      "$3" "$4" >/dev/null 2>"$5/told"; echo $? >"$5/status"
      [ "$before" == "$(state)" ] && [ "$(folder)" == "dates " ] && echo kept >"$5/kept"' \
      sh "$PWD" "$scratch/functions" "$import" "$books/google.vcf" "$scratch"
    check "a full file system" "1 kept ostrevan-import: dates: its new text cannot be written: No space left on device
$untouched" "$(cat "$scratch/status") $(cat "$scratch/kept" 2>/dev/null) $(cat "$scratch/told")"
  else
    not_run+=("a full file system (no mount namespace of its own)")
  fi

  # Writes, syncs and renames that the system refuses, and a kill between the write and the rename.
  if [ -n "${OSTREVAN_SANITIZED:-}" ]; then
    not_run+=("the system calls made to fail (the sanitizers' runtime fails under strace's injections)")
  elif command -v strace >/dev/null; then
    while read -r call injected fault; do
      fresh
      big_dates
      strace -o /dev/null -e trace="$call" -e inject="$call:$injected" "$import" "$books/google.vcf" \
        >"$scratch/said" 2>"$scratch/told"
      status=$?
      told=$(cat "$scratch/told")
      check_untouched "$call failing with $injected" "ostrevan-import: dates: $fault"
    done <<'CASES'
write error=ENOSPC:when=1 its new text cannot be written: No space left on device
write error=EIO:when=3 its new text cannot be written: Input/output error
fsync error=EIO:when=1 cannot be replaced by its new text: Input/output error
rename error=EXDEV cannot be replaced by its new text: Invalid cross-device link
CASES
    for call in rename fsync fchmod; do
      fresh
      big_dates
      (strace -o /dev/null -e trace=$call -e inject=$call:signal=SIGKILL "$import" "$books/google.vcf" \
        >/dev/null 2>&1; true) 2>/dev/null
      check "killed at $call: dates as it was" "$before" "$(state)"
      [[ $(folder) == ".dates.import-"*"~ dates " ]] || fail "killed at $call: the folder holds $(folder)"
    done
  else
    not_run+=("the system calls made to fail (no strace)")
  fi

  # A signal that ends the run removes the new file: the import waits on a FIFO for its cards. A
  # job in the background starts with SIGINT ignored, which the run keeps so: it is given back.
  for signal in TERM INT HUP; do
    fresh
    big_dates
    mkfifo cards
    env --default-signal=INT "$import" cards >/dev/null 2>&1 &
    importing=$!
    exec 3>cards
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ada\r\nBDAY:--0101\r\nEND:VCARD\r\n' >&3
    for _ in $(seq 100); do
      [ -n "$(ls -A | grep '^\.dates')" ] && break
      sleep 0.05
    done
    kill -s "$signal" "$importing"
    wait "$importing" 2>/dev/null
    status=$?
    exec 3>&-
    check "SIG$signal: status" $((128 + $(kill -l "$signal"))) "$status"
    check "SIG$signal: dates as it was" "$before" "$(state)"
    check "SIG$signal: the folder" "cards dates " "$(folder)"
  done
fi

# Closed and full standard descriptors: the work done, or nothing done, and never in dates.
fresh
ostrevan_import "$books/google.vcf" >&- 2>"$scratch/told"
status=$?
check "standard output closed" "1 ostrevan-import: write error: ${words[EBADF]}" "$status $(told "$scratch/told")"
check "standard output closed: records" "$(cat "$books/google.records")" "$(text dates)"
if [ -n "$windows" ]; then
  # wine gives the numbers of closed standard input and output to files of its own before the
  # program starts, which then reads and writes them.
  not_run+=("standard input closed, and every standard descriptor (wine takes their numbers)")
else
  fresh
  "$import" "$books/google.vcf" <&- >&- 2>&-
  status=$?
  check "every standard descriptor closed" "1 $(cat "$books/google.records")" "$status $(cat dates)"
  fresh
  "$import" <&- 2>"$scratch/told"
  status=$?
  check "standard input closed" "1 ostrevan-import: standard input: ${words[EBADF]}
$untouched" "$status $(cat "$scratch/told")"
fi
if [ -w /dev/full ]; then
  fresh
  ostrevan_import "$books/google.vcf" >/dev/full 2>"$scratch/told"
  status=$?
  check "standard output full" "1 ostrevan-import: write error: No space left on device" "$status $(told "$scratch/told")"
  check "standard output full: records" "$(cat "$books/google.records")" "$(text dates)"
fi

# Memory that runs out at each allocation in turn: the run says so and adds nothing, unless the
# allocation was the C library's own, which does without it; until a run makes fewer than that.
if [ -n "${OSTREVAN_FAILING_ALLOCATOR:-}" ]; then
  # Enough records in dates and in the book that the table of them grows while each is read.
  awk 'BEGIN { for (i = 0; i < 2000; i++) printf "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %d\r\nBDAY:--0%d15\r\nEND:VCARD\r\n", i, i % 9 + 1 }' \
    >"$scratch/many.vcf"
  fresh
  big_dates
  run "$scratch/many.vcf"
  whole=$(state)
  for ((allocation = 1; ; allocation++)); do
    fresh
    big_dates
    rm -f "$scratch/failed"
    LD_PRELOAD=$OSTREVAN_FAILING_ALLOCATOR OSTREVAN_FAIL_ALLOCATION=$allocation \
      OSTREVAN_FAILED_ALLOCATION_MARK="$scratch/failed" run "$scratch/many.vcf"
    [ -e "$scratch/failed" ] || break
    if [ "$status" == 0 ]; then
      check "allocation $allocation failing: the records" "$(echo "$whole" | tail -n 1)" "$(state | tail -n 1)"
    else
      check_untouched "allocation $allocation failing" "ostrevan-import: out of memory"
      out_of_memory=yes
    fi
  done
  check "allocations: the run without a failure" "0 added 2000 records" "$status $said"
  check "allocations: some failed the run" yes "${out_of_memory:-no}"
else
  not_run+=("memory running out (no OSTREVAN_FAILING_ALLOCATOR)")
fi

# An export of ostrevan-ics, imported into an empty folder, gives back the file it was made from,
# in the system's line ends.
fresh
(cd "$examples" && ostrevan_ics) >noted-dates.ics
run noted-dates.ics
check "the example's export: records" "$(cat "$examples/dates")" "$(text dates)"
cmp -s dates <(new_dates "$examples/dates") || fail "the example's export: the bytes of its records"

# Then the page lists the birthdays on their days, and the export has their events.
fresh
touch okay
run "$books/google.vcf"
if [ -z "${OSTREVAN_SANITIZED:-}" ] && command -v faketime >/dev/null &&
  [ "$(faketime '2027-04-11 12:00:00' date +%F)" == 2027-04-11 ]; then
  # Only the clock is faked: wine, which would see its own files changed, would make its prefix
  # again.
  page_of() { NO_FAKE_STAT=1 faketime "$1 12:00:00" "${emulator[@]}" "$page" | text | grep ' days before '; }
  check "the page of 11 April" "4 18 ---> 7 days before Jana Nováková's birthday" "$(page_of 2027-04-11)"
  check "the page of 20 February" "2 29 ---> 9 days before Petr Svoboda's birthday" "$(page_of 2027-02-20)"
else
  not_run+=("the pages of the days imported (no faketime)")
fi
check "the export of what was imported" "DTSTART;VALUE=DATE:19710418
SUMMARY:Jana Nováková's birthday" "$(ostrevan_ics | tr -d '\r' | grep -E "^(SUMMARY:Jana Nováková's birthday|DTSTART;VALUE=DATE:19710418)")"

# The README's steps are for Linux; the zip's README.txt, for Windows, is followed by the
# launcher's test.
if [ -n "$windows" ]; then
  not_run+=("the README's steps for an address book (Linux's)")
else
  # The README's steps for an address book, its lines as written, as a new user runs them: in a
  # home of their own, the export of Google Contacts in Downloads, the programs on the PATH.
  steps=$(awk '/^## From your address book/ {section = 1} section && /^```sh$/ {inside = 1; next}
    inside && /^```$/ {exit} inside' "$readme")
  home="$scratch/home"
  mkdir -p "$home/Downloads" "$scratch/bin"
  cp "$books/google.vcf" "$home/Downloads/contacts.vcf"
  ln -s "$import" "$scratch/bin/ostrevan-import"
  ln -s "$page" "$scratch/bin/ostrevan"
  clock=()
  if [ -z "${OSTREVAN_SANITIZED:-}" ] && command -v faketime >/dev/null &&
    [ "$(faketime '2027-04-11 12:00:00' date +%F)" == 2027-04-11 ]; then
    clock=(faketime '2027-04-11 12:00:00')
  else
    not_run+=("the README's steps on the day of a birthday (no faketime)")
  fi
  (cd / && HOME="$home" PATH="$scratch/bin:$PATH" "${clock[@]}" bash -e -c "$steps") >"$scratch/said" 2>"$scratch/told"
  check "the README's steps: status and told" "0 " "$? $(cat "$scratch/told")"
  check "the README's steps: records" "$(cat "$books/google.records")" "$(cat "$home/reminders/dates")"
  check "the README's steps: said" "added 3 records; 1 contact has no date
Ostrevan - Ver 1.0" "$(head -n 2 "$scratch/said")"
  if [ ${#clock[@]} -gt 0 ]; then
    check "the README's steps: the page" "4 18 ---> 7 days before Jana Nováková's birthday" \
      "$(grep ' days before ' "$scratch/said")"
  fi
fi

for case in "${not_run[@]}"; do echo "did not run: $case"; done
echo "ostrevan-import: $passes checks passed, $failures failed"
exit $((failures > 0))
