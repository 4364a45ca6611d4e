#!/usr/bin/env bash
# Runs the built program as a user would, in scratch directories: the clock and the time zone, the
# run marker, missing and unreadable reminder files and what standard error says of them, ignored
# arguments, closed descriptors, standard output that fails at once, part way or at its close,
# standard error that cannot be written or is standard output too, FIFOs, files that never end or
# are far too large, and memory that runs out at each allocation in turn.
# Usage: cli_test.sh PATH_TO_OSTREVAN [CASES]
# CASES is all (the default), faked-clock for the cases on a faked clock alone, or others for all
# but those.
# With OSTREVAN_EMULATOR set (wine64 for ostrevan.exe), the program runs under it, and a Windows
# program's page is expected with carriage return and line feed line ends. OSTREVAN_SANITIZED, for
# a build with the sanitizers, leaves out the cases under faketime and with bounded memory.
# OSTREVAN_FAILING_ALLOCATOR names the preload that fails one allocation of a run, and
# OSTREVAN_FAILING_CALLS the one that fails the system calls no device fails on demand.
# OSTREVAN_ERROR_WORDS names a program, built as this one is, that prints its C library's words
# for an errno, which the cases expect; without it, as against an installed program, they are
# the words of the system's C library, through perl.
set -u
# The program reads no locale, but the shells this script starts around it would say on standard
# error, which the cases read, that the system lacks the one given (reprotest's et_EE.UTF-8).
export LC_ALL=C
program=$(realpath "$1")
cases=${2:-all}
read -r -a emulator <<<"${OSTREVAN_EMULATOR:-}"
line_end=$'\n'
windows=""
[[ $program == *.exe ]] && line_end=$'\r\n' windows=yes
pages=$(cd "$(dirname "$0")/pages" && pwd)
examples=$(cd "$(dirname "$0")/../examples" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0

# The words of the program's C library, as words[EIO] and so on, for every errno a case names.
source "$(dirname "$0")/error_words.sh"
load_error_words "${emulator[@]}" -- EACCES EBADF EFBIG EIO EISDIR ELOOP EMFILE ENFILE ENOENT ENOMEM ENOSPC

check() {  # check NAME EXPECTED ACTUAL, where EXPECTED's line feeds stand for the page's line end
  check_exact "$1" "${2//$'\n'/$line_end}" "$3"
}
check_exact() {  # check_exact NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    echo "FAIL: $1"
    diff <(printf '%s' "$2" | od -c) <(printf '%s' "$3" | od -c) | head -n 20
  fi
}

# Whether faketime's preload reaches the program: not with the sanitizers, whose runtime it can
# deadlock at start, and only for a program of the host's word size, or the emulator that runs one.
# The preload is loaded as itself rather than through the faketime wrapper, whose semaphore, left
# behind when a run is ended by timeout, made a later wrapper of the same process id fail.
elf_class() { od -An -j4 -N1 -tu1 "$1" | tr -d ' '; }
faketime_library=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib64/faketime/libfaketime.so.1 \
  /usr/lib/faketime/libfaketime.so.1 /usr/local/lib/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
fake_clock=""
if [ -n "${OSTREVAN_SANITIZED:-}" ]; then
  echo "a sanitized build: the cases under faketime did not run, and the real clock is used"
elif [ -z "$faketime_library" ]; then
  echo "faketime is not installed: the faked clock cases did not run, and the real clock is used"
elif [ ${#emulator[@]} -eq 0 ] && [ -z "$windows" ] &&
  [ "$(elf_class "$program")" != "$(elf_class "$(command -v bash)")" ]; then
  echo "a program of another word size than the host's faketime: the faked clock cases did not run"
else
  fake_clock=yes
fi
# A run wholly on a faked clock, as reprotest builds a package under the faketime wrapper, hands
# its preload to every process, which then opens a semaphore and maps shared memory: with standard
# output closed, the semaphore takes descriptor 1 and the page goes there; under the address space
# limits, the mapping fails and the preload says so on standard error. The runs meant to be of the
# program alone drop that preload, and are of the real clock's day.
unfaked=(env)
if [[ ${LD_PRELOAD:-} == *libfaketime* ]]; then
  kept=$(tr ': ' '\n\n' <<<"$LD_PRELOAD" | grep -v libfaketime | paste -sd ' ')
  unfaked=(env -u FAKETIME -u FAKETIME_SHARED LD_PRELOAD="$kept")
  echo "the whole run is on a faked clock: the runs without a preload drop its own, on the real clock"
fi
# Only the clock is faked, not the times of files: wine, which would see its own files changed,
# would otherwise rebuild its prefix at each switch between a faked and the real clock, seconds
# each time, which made the test under wine slow enough to time out.
export NO_FAKE_STAT=1
emulated=("${emulator[@]}")
# The preloads are for qemu itself; the emulated program's loader could not load them.
[[ ${emulator[0]:-} == qemu-* ]] && emulated+=(-U LD_PRELOAD)

# The preload makes a semaphore and shared memory named by the process id, which a process that
# is killed leaves behind, and then fails in a later process of the same id ("shm_open failed:
# File exists"). So each run under a faked clock starts as this script, which removes what an
# earlier process of its id left, then becomes the run, keeping the id.
# What is left of processes that are gone is removed at the end.
fresh_id="$scratch/fresh_id"
printf '#!/bin/sh\nrm -f "/dev/shm/faketime_shm_$$" "/dev/shm/sem.faketime_sem_$$"\nexec "$@"\n' \
  >"$fresh_id"
chmod +x "$fresh_id"
remove_faketime_leftovers() {
  local file
  for file in /dev/shm/faketime_shm_* /dev/shm/sem.faketime_sem_*; do
    if [ -e "$file" ] && [ ! -d "/proc/${file##*_}" ]; then rm -f "$file"; fi
  done
}
trap 'rm -rf "$scratch"; remove_faketime_leftovers' EXIT
faked() {  # faked FAKETIME COMMAND...: runs the command with the clock as FAKETIME says
  "$fresh_id" env LD_PRELOAD="$faketime_library" FAKETIME_FMT=%s FAKETIME="$1" "${@:2}"
}
at() { echo "@$(date -u -d "$1" +%s)"; }  # at 'DATE TIME': FAKETIME for that time, universal time

# Runs the program, at noon of the day the test began where faketime reaches it, so that
# passing midnight during the test changes nothing.
today=$(date +%F)
run_command=("${emulator[@]}" "$program")
[ -n "$fake_clock" ] && run_command=("$fresh_id" env LD_PRELOAD="$faketime_library" FAKETIME_FMT=%s
  FAKETIME="$(at "$today 12:00:00")" TZ=UTC0 "${emulated[@]}" "$program")
ostrevan() { "${run_command[@]}" "$@"; }
read -r month day <<<"$(date -d "$today" +'%-m %-d')"
read -r next_month next_day <<<"$(date -d "$today + 1 day" +'%-m %-d')"
read -r far_month far_day <<<"$(date -d "$today + 20 days" +'%-m %-d')"
real_today=$("${unfaked[@]}" date +%F)
read -r real_month real_day <<<"$(date -d "$real_today" +'%-m %-d')"

banner() {  # banner MONTH DAY
  printf 'Ostrevan - Ver 1.0\nCopyright (c) 2026 The Ostrevan developers\n'
  printf '*****************************************************\n'
  printf 'REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n'
  printf -- '---------------- Today is %d %d ---------------------\n' "$1" "$2"
}
stars='*****************************************************'
unread_page_on() {  # unread_page_on MONTH DAY: the page when dates cannot be read
  printf '%s\nSorry, I can'"'"'t read dates\nNo noted dates to report...\n%s\n\f\f' "$(banner "$1" "$2")" "$stars"
}
unread_page=$(unread_page_on "$month" "$day")

# run DIR COMMAND...: runs COMMAND in DIR, and sets status, out (its standard output as it
# stands) and err (its standard error, less wine's notes under wine: that it has brought its
# files up to date, and the lines of its debug channels; what else wine says, that a program
# could not start, shows). What the shell says of a run ended by a signal is not kept.
run() {
  (cd "$1" && "${@:2}" >"$scratch/out" 2>"$scratch/err") 2>/dev/null
  status=$?
  out=$(cat "$scratch/out"; echo x)
  out=${out%x}
  err=$(told <"$scratch/err")
}
run_in() { run "$1" ostrevan "${@:2}"; }  # run_in DIR ARGUMENT...: the program, run there
told() {  # the standard error given less wine's notes, its lines each ending in a line feed
  if [ -n "$windows" ]; then
    tr -d '\r' | grep -avE '^wine: configuration in .* has been updated\.$|^[0-9a-f]{4}:(fixme|err|warn|trace):'
  else
    cat
  fi
}
# expect NAME STATUS PAGE STDERR: what the last run was to give. The page's line feeds stand for
# the page's line end, and @FILE for FILE's text; a - leaves the page, or standard error, unchecked.
expect() {
  check "$1: status" "$2" "$status"
  case $3 in
    -) ;;
    @*) check "$1: page" "$(cat "${3#@}"; echo x)" "${out}x" ;;
    *) check "$1: page" "$3" "$out" ;;
  esac
  [ "$4" == - ] || check_exact "$1: stderr" "$4" "$err"
}
# The ways a run's descriptors are set, for run: COMMAND with standard input closed, standard
# output closed or a full disk, standard error on standard output, or standard output a pipe whose
# reader goes after 10 bytes.
input_closed() { "$@" <&-; }
output_closed() { "$@" >&-; }
output_full() { "$@" >/dev/full; }
both_outputs() { "$@" 2>&1; }
closed_pipe() {
  "$@" | head -c 10 >/dev/null
  return "${PIPESTATUS[0]}"
}

# The cases on a faked clock, alone with CASES faked-clock: where faketime cannot reach the
# program, that run ends with status 77, which ctest reports as skipped.
if [ "$cases" != others ] && [ -n "$fake_clock" ]; then
  mkdir "$scratch/faked"
  touch "$scratch/faked/okay"
  # The second day shows the year on the page: in a common year 29 February is 1 March's day.
  for faked in "leap_year_december 2028-12-28" "february_29_leap_year 2028-02-28" \
    "past_32_bit_time 2038-01-20"; do
    read -r fixture faked_day <<<"$faked"
    cp "$pages/$fixture.dates" "$scratch/faked/dates"
    run "$scratch/faked" faked "$(at "$faked_day 12:00:00")" env TZ=UTC0 "${emulated[@]}" "$program"
    expect "faked clock page, $faked_day" 0 "@$pages/$fixture.page" ""
  done

  # The date is the local one: at 11:00 on 31 December in universal time, it is already New
  # Year's Day fourteen hours east, and still 30 December twelve hours west.
  printf 'New Year;1;1\nNew Year'"'"'s Eve;12;31\n' >"$scratch/faked/dates"
  for zone in "UTC0 12 31 1 1 1 12 31 0" "XXX-14 1 1 1 1 0" "XXX+12 12 30 1 1 2 12 31 1"; do
    read -r tz today_month today_day entries <<<"$zone"
    read -r -a listed <<<"$entries"
    expected_page="$(banner "$today_month" "$today_day")"
    for ((i = 0; i < ${#listed[@]}; i += 3)); do
      name="New Year"
      [ "${listed[i]}" == 12 ] && name="New Year's Eve"
      expected_page+=$'\n'"${listed[i]} ${listed[i + 1]} ---> ${listed[i + 2]} days before $name"
    done
    run "$scratch/faked" faked "$(at "2027-12-31 11:00:00")" env TZ="$tz" "${emulated[@]}" "$program"
    expect "time zone $tz" 0 "$expected_page
$stars
"$'\f' ""
  done

  # A clock a million years on gives no date that the page can show: the run fails, saying so;
  # but without okay it ends at once, silently, before the clock is read.
  run "$scratch/faked" faked '+1000000y' "${emulated[@]}" "$program"
  expect "unreadable clock" 1 "" "ostrevan: cannot read today's date from the clock"
  rm "$scratch/faked/okay"
  run "$scratch/faked" faked '+1000000y' "${emulated[@]}" "$program"
  expect "unreadable clock, no okay" 0 "" ""
fi
if [ "$cases" == faked-clock ]; then
  echo "cli, faked clock: $passes passed, $failures failed"
  [ "$failures" -eq 0 ] || exit 1
  [ -n "$fake_clock" ] || exit 77
  exit 0
fi

mkdir "$scratch/clock"
touch "$scratch/clock/okay"
printf 'Today;%d;%d\nFar ahead;%d;%d\nTomorrow;%d;%d\n' "$month" "$day" "$far_month" "$far_day" \
  "$next_month" "$next_day" >"$scratch/clock/dates"
expected="$(banner "$month" "$day")
$month $day ---> 0 days before Today
$next_month $next_day ---> 1 days before Tomorrow
$stars
"$'\f'
run_in "$scratch/clock"
expect "today's page" 0 "$expected" ""
run_in "$scratch/clock" --help -x dates
expect "arguments change nothing" 0 "$expected" ""

# With standard input closed, okay is opened on descriptor 0; nothing changes. Run with the real
# clock, as a preload may take descriptor 0 before the program opens anything; unless midnight
# passed meanwhile, the day is the test's, or the real one under a faked clock.
direct=("${unfaked[@]}" "${emulator[@]}" "$program")
mkdir "$scratch/real_clock"
touch "$scratch/real_clock/okay"
printf 'Today;%d;%d\n' "$real_month" "$real_day" >"$scratch/real_clock/dates"
run "$scratch/real_clock" input_closed "${direct[@]}"
[ "$("${unfaked[@]}" date +%F)" == "$real_today" ] && expect "closed standard input" 0 "$(banner "$real_month" "$real_day")
$real_month $real_day ---> 0 days before Today
$stars
"$'\f' ""

mkdir "$scratch/no_marker"
cp "$scratch/clock/dates" "$scratch/no_marker/"
run_in "$scratch/no_marker"
expect "no run marker" 0 "" ""

# The reminder file that cannot be read: the page says so, and standard error says why.
mkdir -p "$scratch/unreadable/dates"
touch "$scratch/unreadable/okay"
run_in "$scratch/unreadable"
# Windows does not open a directory as a file.
expect "dates is a directory" 0 "$unread_page" \
  "ostrevan: dates: ${words[$([ -n "$windows" ] && echo EACCES || echo EISDIR)]}"
rmdir "$scratch/unreadable/dates"
run_in "$scratch/unreadable"
expect "dates is missing" 0 "$unread_page" "ostrevan: dates: ${words[ENOENT]}"
# As Notepad saves it, where the desktop hides the extension.
printf 'A;1;2\n' >"$scratch/unreadable/dates.txt"
run_in "$scratch/unreadable"
expect "dates is missing beside dates.txt" 0 "$unread_page" \
  "ostrevan: dates: ${words[ENOENT]}; there is a dates.txt here: name it dates"
# But not where something stands by the name dates, a link to no file too, or where dates fails
# for another reason than being missing.
mkdir "$scratch/unreadable/dates"
run_in "$scratch/unreadable"
expect "dates is a directory beside dates.txt" 0 "$unread_page" \
  "ostrevan: dates: ${words[$([ -n "$windows" ] && echo EACCES || echo EISDIR)]}"
rmdir "$scratch/unreadable/dates"
if [ -z "$windows" ]; then
  for target in dates no_such_file; do
    ln -s "$target" "$scratch/unreadable/dates"
    run_in "$scratch/unreadable"
    expect "dates a link to $target beside dates.txt" 0 "$unread_page" \
      "ostrevan: dates: ${words[$([ "$target" == dates ] && echo ELOOP || echo ENOENT)]}"
    rm "$scratch/unreadable/dates"
  done
fi
rm "$scratch/unreadable/dates.txt"
if [ -z "$windows" ]; then
  ln -s dates "$scratch/unreadable/dates"
  run_in "$scratch/unreadable"
  expect "dates is a link to itself" 0 "$unread_page" "ostrevan: dates: ${words[ELOOP]}"
  rm "$scratch/unreadable/dates"
fi

# An okay that leads to no file is the switch off too: a link in a loop, or through a name too
# long for the system. Windows has no such links.
if [ -z "$windows" ]; then
  mkdir "$scratch/okay_links"
  cp "$scratch/clock/dates" "$scratch/okay_links/"
  for target in okay "$(printf 'x%.0s' {1..300})"; do
    ln -s "$target" "$scratch/okay_links/okay"
    run_in "$scratch/okay_links"
    expect "okay a link to ${target:0:8}" 0 "" ""
    rm "$scratch/okay_links/okay"
  done
fi

# Every page fixture tells on standard error what its NAME.told says, and nothing where there is
# none: of a well-formed file, nothing at all.
mkdir "$scratch/fixtures"
touch "$scratch/fixtures/okay"
for dates in "$pages"/*.dates; do
  name=$(basename "$dates" .dates)
  cp "$dates" "$scratch/fixtures/dates"
  told=""
  [ -e "$pages/$name.told" ] && told=$(cat "$pages/$name.told")
  # The page is the one of the day the fixture is read on, which page_test checks.
  run_in "$scratch/fixtures"
  expect "fixture $name" 0 - "$told"
done

# Where standard output is not usable, the clock does not matter.
run "$scratch/clock" output_full "${direct[@]}"
expect "full disk" 1 - "ostrevan: write error: ${words[ENOSPC]}"
run "$scratch/clock" output_closed "${direct[@]}"
expect "closed output" 1 - "ostrevan: write error: ${words[EBADF]}"

# A long page, every entry listed today.
mkdir "$scratch/long_page"
touch "$scratch/long_page/okay"
for ((i = 0; i < 20000; i++)); do printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"; done \
  >"$scratch/long_page/dates"
(cd "$scratch/long_page" && ostrevan >"$scratch/long_page.page")

# Signals that end other tools that write end this one too, with no message: a reader that
# stops early (SIGPIPE), a file size limit (SIGXFSZ). Windows has neither.
if [ -z "$windows" ]; then
  run "$scratch/long_page" closed_pipe "${run_command[@]}"
  expect "closed pipe" 141 - ""

  # size_limited TRAP KIB COMMAND...: COMMAND writing files of at most KIB KiB; what the shell
  # says of its end by SIGXFSZ is dropped, what it says itself kept.
  size_limited() {
    { bash -c 'trap "$1" XFSZ; ulimit -f "$2"; exec "${@:3}"' - "$@" 2>&3 3>&-; } 3>&2 2>/dev/null
  }
  run "$scratch/long_page" size_limited - 4 "${emulated[@]}" "$program"
  expect "file size limit" 153 - ""
  # Ignored, the signal leaves a write that fails part way: what went out is the page's start.
  head -c 4096 "$scratch/long_page.page" >"$scratch/first_4_kib"
  run "$scratch/long_page" size_limited "" 4 "${emulated[@]}" "$program"
  expect "write failing part way" 1 "@$scratch/first_4_kib" "ostrevan: write error: ${words[EFBIG]}"

  # A page that goes out in one write, of which the system takes the first KiB.
  mkdir "$scratch/short_page"
  touch "$scratch/short_page/okay"
  for ((i = 0; i < 60; i++)); do printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"; done \
    >"$scratch/short_page/dates"
  (cd "$scratch/short_page" && ostrevan >"$scratch/short_page.page")
  head -c 1024 "$scratch/short_page.page" >"$scratch/first_kib"
  run "$scratch/short_page" size_limited "" 1 "${run_command[@]}"
  expect "one write failing part way, of a page of $(wc -c <"$scratch/short_page.page") bytes" 1 \
    "@$scratch/first_kib" "ostrevan: write error: ${words[EFBIG]}"

  # Standard error a pipe whose reader has gone: what it would say is dropped, and the page and
  # the status are as on a clean standard error. The pipe is a FIFO whose only reader is closed.
  mkdir "$scratch/unheard"
  touch "$scratch/unheard/okay"
  { cat "$scratch/long_page/dates"; printf 'Passed over;25;1\nTypo;1,2\n'; } >"$scratch/unheard/dates"
  (cd "$scratch/unheard" && ostrevan >"$scratch/unheard.page" 2>"$scratch/unheard.told")
  mkfifo "$scratch/no_reader"
  unheard() {  # unheard COMMAND...: COMMAND with standard error the FIFO without a reader
    exec 3<>"$scratch/no_reader" 4>"$scratch/no_reader" 3<&- && "$@" 2>&4
  }
  check "standard error without a reader: it has lines to say" 2 "$(wc -l <"$scratch/unheard.told")"
  run "$scratch/unheard" unheard "${run_command[@]}"
  expect "standard error without a reader" 0 "@$scratch/unheard.page" -
  # SIGPIPE on standard output still ends the run.
  run "$scratch/unheard" closed_pipe unheard "${run_command[@]}"
  expect "standard error without a reader, closed pipe" 141 - -

  # Standard error a log past the file size limit, as `2>>log` under `ulimit -f` makes it, full or
  # with room for part of a line: what it would say is dropped, or cut where the room ends, and
  # the page and the status are as on a clean standard error. Standard output keeps its SIGXFSZ
  # (above).
  mkdir "$scratch/full_log"
  touch "$scratch/full_log/okay"
  printf 'Today;%d;%d\nPassed over;25;1\nTypo;1,2\n' "$month" "$day" >"$scratch/full_log/dates"
  (cd "$scratch/full_log" && ostrevan >"$scratch/full_log.page" 2>"$scratch/full_log.told")
  check "log past the size limit: it had lines to say" 2 "$(wc -l <"$scratch/full_log.told")"
  for room in 0 10; do
    head -c $((4096 - room)) /dev/zero >"$scratch/log"
    (cd "$scratch/full_log" && bash -c 'ulimit -f 4; exec "$@"' - "${run_command[@]}" \
      >"$scratch/out" 2>>"$scratch/log")
    check "log with room for $room bytes: status" 0 "$?"
    check_exact "log with room for $room bytes: the page" "" "$(cmp "$scratch/full_log.page" "$scratch/out" 2>&1)"
    check_exact "log with room for $room bytes: what it took" "" \
      "$(cmp <(head -c $((4096 - room)) /dev/zero; head -c "$room" "$scratch/full_log.told") "$scratch/log" 2>&1)"
  done
fi

# Standard error and standard output as one file: each of its lines is one of the page or one
# that standard error says, whole, however the page's writes fall.
mkdir "$scratch/one_file"
touch "$scratch/one_file/okay"
for ((i = 0; i < 6000; i++)); do
  printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"
  [ $((i % 1000)) -eq 999 ] && printf 'Month %d;25;1\n' "$i"
done >"$scratch/one_file/dates"
printf 'Typo;1,2\n' >>"$scratch/one_file/dates"
(cd "$scratch/one_file" && ostrevan >"$scratch/one_file.page" 2>"$scratch/one_file.told")
run "$scratch/one_file" both_outputs ostrevan
expect "one file" 0 - -
ours() { tr -d '\r' | grep -a "$@" '^ostrevan: '; }  # ours [-v]: the program's lines, or the others
check "one file: lines told" 7 "$(ours <"$scratch/one_file.told" | wc -l)"
check_exact "one file: the lines told, whole" "$(ours <"$scratch/one_file.told")" "$(ours <"$scratch/out")"
check_exact "one file: the page's lines, whole" "" \
  "$(cmp <(ours -v <"$scratch/one_file.page") <(ours -v <"$scratch/out") 2>&1)"

# Neither a FIFO named okay, which no one writes, nor one named dates, which is read as it comes,
# holds the run up: past a Ctrl-Z, or past a record that ends the entries, the page does not wait
# for more. Windows has no FIFOs.
if [ -z "$windows" ]; then
  mkdir "$scratch/fifos"
  mkfifo "$scratch/fifos/okay"
  # fifo_case NAME EXPECTED_PAGE EXPECTED_STDERR [held]: the writer is running; with held, it is
  # to hold the FIFO open still when the page is done.
  fifo_case() {
    run "$scratch/fifos" timeout 20 "${run_command[@]}"
    expect "$1" 0 "$2" "$3"
    [ -z "${4:-}" ] || check "$1: the writer holds the FIFO" yes "$(kill -0 "$writer" 2>/dev/null && echo yes)"
    kill "$writer" 2>/dev/null
    wait
    rm -f "$scratch/fifos/dates"
  }
  listed_both="$(banner "$month" "$day")
$month $day ---> 0 days before Today
$next_month $next_day ---> 1 days before Tomorrow
$stars
"$'\f'
  mkfifo "$scratch/fifos/dates"
  { printf 'Today;%d;%d\n' "$month" "$day"; sleep 0.2; printf 'Tomorrow;%d;%d\n' "$next_month" "$next_day"; } \
    >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO written in two parts" "$listed_both" ""
  mkfifo "$scratch/fifos/dates"
  { printf 'Today;%d;%d\nTomorrow;%d;%d\n\032' "$month" "$day" "$next_month" "$next_day"; exec sleep 60; } \
    >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO kept open after a Ctrl-Z" "$listed_both" "" held
  mkfifo "$scratch/fifos/dates"
  { printf 'Today;%d;%d\nTomorrow;%d;%d\nBad;;' "$month" "$day" "$next_month" "$next_day"; exec sleep 60; } \
    >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO kept open after a bad record" "$listed_both" \
    "ostrevan: dates:3: the month has no digits, found ';' in \"Bad;;\"; the records from it on were not read" held
  # The first record, written up to its fault alone, and faulty at its first byte, where the file
  # might yet prove to be UTF-16.
  mkfifo "$scratch/fifos/dates"
  { printf 'A;x'; exec sleep 60; } >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO kept open after a first record written up to its fault" "$(banner "$month" "$day")
No noted dates to report...
$stars
"$'\f\f' \
    "ostrevan: dates:1: the month has no digits, found 'x' in \"A;x\"; the records from it on were not read" held
  mkfifo "$scratch/fifos/dates"
  { printf ';%d;%d\n' "$month" "$day"; exec sleep 60; } >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO kept open after a first record with no occasion" "$(banner "$month" "$day")
No noted dates to report...
$stars
"$'\f\f' \
    "ostrevan: dates:1: the occasion is empty: the record begins with ';'; the records from it on were not read" held
fi

# The daily runs of the examples: the crontab line's command and the login lines, run as cron
# and an interactive shell would, with HOME a scratch folder and lp a stand-in that keeps the page,
# both in ~/.local/bin, where the crontab line looks first and Debian's ~/.profile puts on the PATH.
# Without a terminal, the interactive shell runs without job control, which it would else say it
# cannot have.
if [ -z "$windows" ]; then
  home="$scratch/home"
  bin="$home/.local/bin"
  mkdir -p "$home/reminders" "$bin"
  cp "$scratch/clock/dates" "$home/reminders/"
  printf '#!/bin/sh\ncat >"%s/printed"\n' "$scratch" >"$bin/lp"
  { echo '#!/bin/sh'; printf 'exec'; printf ' %q' "${run_command[@]}"; echo ' "$@"'; } >"$bin/ostrevan"
  chmod +x "$bin/lp" "$bin/ostrevan"
  cron_command=$(grep -E "^[0-9]" "$examples/crontab" | cut -d ' ' -f 6-)
  daily() { (cd / && HOME="$home" PATH="$bin:$PATH" sh "$@"); }
  # The log, and what the line says for cron's mail, with the date of a run, that of its start or
  # of its end, as DAY.
  first_day=$(date +%F)
  undated() { sed -E "s/^($first_day|$(date +%F)) /DAY /"; }
  said=$(daily -c "$cron_command")
  check "crontab line without okay: nothing printed, logged or said" "no no " \
    "$([ -e "$scratch/printed" ] && echo yes || echo no) $([ -e "$home/reminders/ostrevan.log" ] && echo yes || echo no) $said"
  touch "$home/reminders/okay"
  said=$(daily -c "$cron_command")
  check "crontab line: the page printed" "$expected"x "$(cat "$scratch/printed"; echo x)"
  check "crontab line: its sign logged, after the date" "DAY printed" "$(undated <"$home/reminders/ostrevan.log")"
  check "crontab line: nothing said, for cron's mail" "" "$said"
  # A program that fails after a part of its page: nothing printed, its line logged after the date
  # below the sign of the run before.
  mv "$bin/ostrevan" "$scratch/ostrevan"
  printf '#!/bin/sh\nprintf "Ostrevan"\necho "ostrevan: out of memory" >&2\nexit 1\n' >"$bin/ostrevan"
  chmod +x "$bin/ostrevan"
  rm "$scratch/printed"
  said=$(daily -c "$cron_command")
  check "crontab line, the program failing: nothing printed" "no" \
    "$([ -e "$scratch/printed" ] && echo yes || echo no)"
  check "crontab line, the program failing: logged after the date, every run's lines kept" \
    "DAY printed"$'\n'"DAY ostrevan: out of memory" "$(undated <"$home/reminders/ostrevan.log")"
  check "crontab line, the program failing: said, for cron's mail, as logged" "DAY ostrevan: out of memory" \
    "$(undated <<<"$said")"
  mv "$scratch/ostrevan" "$bin/ostrevan"
  check "login lines: the page shown" "${expected//$'\f'/}"x "$(daily +m -ic ". \"$examples/profile\""; echo x)"
  rm "$home/reminders/okay"
  check "login lines without okay: nothing shown" "x" "$(daily +m -ic ". \"$examples/profile\""; echo x)"
fi

# Files that never end, or are huge, or hold a record far too long to be real: the page says the
# file cannot be read after the entries before the trouble, within 32 MiB of address space in all.
# Under an emulator, or with the sanitizers, the program's own memory cannot be told apart.
if [ -n "${OSTREVAN_SANITIZED:-}" ] || [ ${#emulator[@]} -gt 0 ]; then
  echo "a sanitized or emulated build: the cases of bounded memory did not run"
else
  mkdir "$scratch/hostile"
  touch "$scratch/hostile/okay"
  limited() {  # limited KIB: runs the program in the hostile folder with that much address space
    run "$scratch/hostile" "${unfaked[@]}" bash -c 'ulimit -v "$1" && exec "$2"' - "$1" "$program"
  }
  today_record=$(printf 'Today;%d;%d\n' "$real_month" "$real_day")
  listed_today="$(banner "$real_month" "$real_day")
$real_month $real_day ---> 0 days before Today"
  hostile_case() {  # hostile_case NAME EXPECTED_PAGE EXPECTED_STDERR: dates is in place
    limited 32768
    expect "$1" 0 "$2" "$3"
    rm -f "$scratch/hostile/dates"
    wait
  }
  unreadable_after_today="$listed_today
Sorry, I can't read dates
$stars
"$'\f'
  too_large() { echo "ostrevan: dates:$1: a record of more than 16 MiB begins here; the records from it on were not read"; }

  # /dev/zero holds no record at all: the page lists nothing.
  ln -s /dev/zero "$scratch/hostile/dates"
  hostile_case "/dev/zero" "$(unread_page_on "$real_month" "$real_day")" "$(too_large 1)"

  printf '%s\n' "$today_record" >"$scratch/hostile/dates"
  truncate -s 3G "$scratch/hostile/dates"
  hostile_case "3 GB sparse file" "$unreadable_after_today" "$(too_large 2)"

  mkfifo "$scratch/hostile/dates"
  { printf '%s\n' "$today_record"; head -c 400M /dev/zero; } >"$scratch/hostile/dates" 2>/dev/null &
  hostile_case "FIFO of 400 MB of NULs" "$unreadable_after_today" "$(too_large 2)"

  mkfifo "$scratch/hostile/dates"
  { printf '%s\nMonth;' "$today_record"; head -c 400M /dev/zero | tr '\0' 9; } \
    >"$scratch/hostile/dates" 2>/dev/null &
  hostile_case "month of 400 MB of digits" "$unreadable_after_today" "$(too_large 2)"

  # Past a Ctrl-Z nothing is read, however much there is.
  printf '%s\n\032' "$today_record" >"$scratch/hostile/dates"
  truncate -s 5G "$scratch/hostile/dates"
  hostile_case "Ctrl-Z before 5 GB" "$listed_today
$stars
"$'\f' ""

  # Memory that runs out all the same: what the page has so far goes out, and the run fails.
  ln -s /dev/zero "$scratch/hostile/dates"
  limited 10240
  expect "out of memory, the page so far" 1 "$(banner "$real_month" "$real_day")"$'\n' "ostrevan: out of memory"

  # Whatever the limit, the program either cannot be loaded at all or ends by its own word.
  rm -f "$scratch/hostile/dates"
  cp "$scratch/long_page/dates" "$scratch/hostile/dates"
  outcomes=""
  for ((kib = 1024; kib <= 8192; kib += 64)); do
    limited "$kib"
    case $status in
      0) outcomes+=0 ;;
      1) [ "$(cat "$scratch/err")" == "ostrevan: out of memory" ] && outcomes+=1 || outcomes+="($kib: $(head -c 80 "$scratch/err"))" ;;
      127) outcomes+=- ;;
      *) outcomes+="($kib: status $status)" ;;
    esac
  done
  check "every address space limit: not loaded, out of memory, or the page" \
    "$(grep -oE '^[-01]*0$' <<<"$outcomes")" "$outcomes"
  rm -f "$scratch/hostile/dates"
fi

# Each allocation of a run fails in turn: the run gives the whole page, or says that memory ran
# out after what the page had so far. The file holds a record long enough to grow the buffer.
if [ -z "${OSTREVAN_FAILING_ALLOCATOR:-}" ]; then
  echo "no failing allocator for this build: the cases of each allocation failing did not run"
else
  mkdir "$scratch/allocations"
  touch "$scratch/allocations/okay"
  { printf 'Today;%d;%d\nMonth 25;25;1\n' "$month" "$day"; head -c 300000 /dev/zero | tr '\0' o
    printf ';%d;%d\nTypo;1,2\n' "$next_month" "$next_day"; } >"$scratch/allocations/dates"
  allocation_run() {  # allocation_run [N]
    (cd "$scratch/allocations" && TZ=UTC0 LD_PRELOAD="$OSTREVAN_FAILING_ALLOCATOR" \
      OSTREVAN_FAIL_ALLOCATION="${1:-0}" OSTREVAN_FAILED_ALLOCATION_MARK="$scratch/failed" \
      "$program" >"$scratch/out" 2>"$scratch/err")
  }
  allocation_run
  check "allocations: a run without failures" 0 "$?"
  cp "$scratch/out" "$scratch/whole_page"
  cp "$scratch/err" "$scratch/whole_err"
  failed=0
  for ((n = 1; n <= 200; n++)); do
    rm -f "$scratch/failed"
    allocation_run "$n"
    status=$?
    [ -e "$scratch/failed" ] || break
    failed=$((failed + 1))
    if [ "$status" -eq 0 ]; then
      check "allocation $n failing: the whole page" "$(od -c "$scratch/whole_page")" "$(od -c "$scratch/out")"
      check "allocation $n failing: stderr" "$(cat "$scratch/whole_err")" "$(cat "$scratch/err")"
    else
      check "allocation $n failing: status" 1 "$status"
      check "allocation $n failing: message" "ostrevan: out of memory" "$(tail -n 1 "$scratch/err")"
      check "allocation $n failing: the page so far" \
        "$(head -c "$(wc -c <"$scratch/out")" "$scratch/whole_page" | od -c)" "$(od -c "$scratch/out")"
    fi
  done
  check "allocations: each one failed in turn, to the last" "yes" \
    "$([ "$failed" -gt 0 ] && [ ! -e "$scratch/failed" ] && echo yes)"
fi

# Each line on standard error goes out in one write, however long it is.
if command -v strace >/dev/null && [ ${#emulator[@]} -eq 0 ] && [ -z "$windows" ]; then
  (cd "$scratch/one_file" && strace -o "$scratch/trace" -e trace=write "${run_command[@]}" \
    >/dev/null 2>"$scratch/err")
  check "each line told in one write" "$(wc -l <"$scratch/err")" "$(grep -c '^write(2,' "$scratch/trace")"
fi

# The calls that no device fails on demand, failed by a preload: opening okay or dates, closing
# standard output; and writes that take a few bytes at a time, reads interrupted by a signal.
if [ -z "${OSTREVAN_FAILING_CALLS:-}" ]; then
  echo "no failing calls for this build: the cases of failed opens and closes did not run"
else
  preloads="$OSTREVAN_FAILING_CALLS${fake_clock:+ $faketime_library}"
  failing() {  # failing DIR VARIABLE=VALUE...: runs the program in DIR with the calls failing so
    run "$1" "$fresh_id" env "${@:2}" LD_PRELOAD="$preloads" FAKETIME_FMT=%s \
      FAKETIME="$(at "$today 12:00:00")" TZ=UTC0 "$program"
  }
  for error in EIO ENOMEM EMFILE ENFILE; do
    failing "$scratch/clock" OSTREVAN_FAIL_OPEN=okay:$error
    expect "okay failing with $error" 1 "" "ostrevan: okay: ${words[$error]}"
  done
  failing "$scratch/clock" OSTREVAN_FAIL_OPEN=okay:EACCES
  expect "okay not to be read" 0 "" ""
  for error in EIO ENOMEM EMFILE EACCES; do
    failing "$scratch/clock" OSTREVAN_FAIL_OPEN=dates:$error
    expect "dates failing with $error" 0 "$unread_page" "ostrevan: dates: ${words[$error]}"
  done
  # Nor is dates.txt a hint where dates, with nothing by that name, fails for another reason.
  printf 'A;1;2\n' >"$scratch/unreadable/dates.txt"
  for error in EIO EACCES; do
    failing "$scratch/unreadable" OSTREVAN_FAIL_OPEN=dates:$error
    expect "dates failing with $error beside dates.txt" 0 "$unread_page" "ostrevan: dates: ${words[$error]}"
  done
  rm "$scratch/unreadable/dates.txt"
  # An opening of okay or of dates that a signal interrupts is made again.
  for name in okay dates; do
    failing "$scratch/clock" OSTREVAN_INTERRUPT_OPEN=$name
    expect "opening $name interrupted" 0 "$expected" ""
  done
  failing "$scratch/clock" OSTREVAN_FAIL_CLOSE=EIO
  expect "closing output failing, the whole page" 1 "$expected" "ostrevan: write error: ${words[EIO]}"
  for calls in OSTREVAN_SHORT_WRITES=7 OSTREVAN_INTERRUPT_READS=1; do
    failing "$scratch/long_page" "$calls"
    expect "$calls, the whole page" 0 "@$scratch/long_page.page" ""
  done
fi

echo "cli: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
