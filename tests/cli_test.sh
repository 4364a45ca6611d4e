#!/usr/bin/env bash
# Runs the built program as a user would, in scratch directories: the clock and the time zone, the
# run marker, missing and unreadable reminder files and what standard error says of them, ignored
# arguments, closed descriptors, standard output that fails at once, part way or at its close,
# standard error that cannot be written or is standard output too, FIFOs, files that never end or
# are far too large, and memory that runs out at each allocation in turn.
# Usage: cli_test.sh PATH_TO_OSTREVAN
# With OSTREVAN_EMULATOR set (wine64 for ostrevan.exe), the program runs under it, and a Windows
# program's page is expected with carriage return and line feed line ends. OSTREVAN_SANITIZED, for
# a build with the sanitizers, leaves out the cases under faketime and with bounded memory.
# OSTREVAN_FAILING_ALLOCATOR names the preload that fails one allocation of a run, and
# OSTREVAN_FAILING_CALLS the one that fails the system calls no device fails on demand.
# OSTREVAN_ERROR_WORDS names a program, built as this one is, that prints its C library's words
# for an errno, which the cases expect; without it, as against an installed program, they are
# the words of the system's C library, through perl.
set -u
program=$(realpath "$1")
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
declare -A words
error_names=(EACCES EBADF EFBIG EIO EISDIR ELOOP EMFILE ENFILE ENOENT ENOMEM ENOSPC)
if [ -n "${OSTREVAN_ERROR_WORDS:-}" ]; then
  mapfile -t error_words < <("${emulator[@]}" "$OSTREVAN_ERROR_WORDS" "${error_names[@]}" | tr -d '\r')
else
  mapfile -t error_words < <(perl -MErrno -e 'for (@ARGV) { $! = Errno->can($_)->(); print "$!\n" }' \
    "${error_names[@]}")
fi
[ ${#error_words[@]} -eq ${#error_names[@]} ] || { echo "no words for: ${error_names[*]}"; exit 1; }
for i in "${!error_names[@]}"; do words[${error_names[i]}]=${error_words[i]}; done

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
faketime_library=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 \
  /usr/local/lib/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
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

banner() {  # banner MONTH DAY
  printf 'Ostrevan - Ver 1.0\nCopyright (c) 2026 The Ostrevan developers\n'
  printf '*****************************************************\n'
  printf 'REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n'
  printf -- '---------------- Today is %d %d ---------------------\n' "$1" "$2"
}
stars='*****************************************************'
unread_page="$(banner "$month" "$day")
Sorry, I can't read dates
No noted dates to report...
$stars
"$'\f\f'

# Runs the program in directory $1 with the remaining arguments; sets out, err and status. Of
# standard error under wine, all but wine's notes: that it has brought its files up to date, and
# the lines of its debug channels; what else wine says, that a program could not start, shows.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && ostrevan "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
  out=$(cat "$scratch/out"; echo x)
  out=${out%x}
  err=$(told <"$scratch/err")
}
told() {  # the standard error given less wine's notes, its lines each ending in a line feed
  if [ -n "$windows" ]; then
    tr -d '\r' | grep -avE '^wine: configuration in .* has been updated\.$|^[0-9a-f]{4}:(fixme|err|warn|trace):'
  else
    cat
  fi
}

mkdir "$scratch/clock"
touch "$scratch/clock/okay"
printf 'Today;%d;%d\nFar ahead;%d;%d\nTomorrow;%d;%d\n' "$month" "$day" "$far_month" "$far_day" \
  "$next_month" "$next_day" >"$scratch/clock/dates"
run_in "$scratch/clock"
expected="$(banner "$month" "$day")
$month $day ---> 0 days before Today
$next_month $next_day ---> 1 days before Tomorrow
$stars
"$'\f'
check "today's page" "$expected" "$out"
check "today's page: status" 0 "$status"
check_exact "today's page: stderr" "" "$err"

run_in "$scratch/clock" --help -x dates
check "arguments change nothing" "$expected" "$out"

# With standard input closed, okay is opened on descriptor 0; nothing changes. Run with the real
# clock, as a preload may take descriptor 0 before the program opens anything; unless midnight
# passed meanwhile, the day is the test's.
direct=("${emulator[@]}" "$program")
(cd "$scratch/clock" && "${direct[@]}" <&- >"$scratch/out" 2>"$scratch/err")
closed_input_status=$?
if [ "$(date +%F)" == "$today" ]; then
  check "closed standard input: status" 0 "$closed_input_status"
  check "closed standard input: page" "$expected"x "$(cat "$scratch/out"; echo x)"
  check_exact "closed standard input: stderr" "" "$(told <"$scratch/err")"
fi

mkdir "$scratch/no_marker"
cp "$scratch/clock/dates" "$scratch/no_marker/"
run_in "$scratch/no_marker"
check_exact "no run marker: no output" "" "$out$err"
check "no run marker: status" 0 "$status"

# The reminder file that cannot be read: the page says so, and standard error says why.
mkdir -p "$scratch/unreadable/dates"
touch "$scratch/unreadable/okay"
run_in "$scratch/unreadable"
check "dates is a directory: page" "$unread_page" "$out"
check "dates is a directory: status" 0 "$status"
# Windows does not open a directory as a file.
check_exact "dates is a directory: stderr" \
  "ostrevan: dates: ${words[$([ -n "$windows" ] && echo EACCES || echo EISDIR)]}" "$err"
rmdir "$scratch/unreadable/dates"
run_in "$scratch/unreadable"
check "dates is missing: page" "$unread_page" "$out"
check_exact "dates is missing: stderr" "ostrevan: dates: ${words[ENOENT]}" "$err"
# As Notepad saves it, where the desktop hides the extension.
printf 'A;1;2\n' >"$scratch/unreadable/dates.txt"
run_in "$scratch/unreadable"
check "dates is missing beside dates.txt: page" "$unread_page" "$out"
check_exact "dates is missing beside dates.txt: stderr" \
  "ostrevan: dates: ${words[ENOENT]}; there is a dates.txt here: name it dates" "$err"
rm "$scratch/unreadable/dates.txt"
if [ -z "$windows" ]; then
  ln -s dates "$scratch/unreadable/dates"
  run_in "$scratch/unreadable"
  check "dates is a link to itself: page" "$unread_page" "$out"
  check_exact "dates is a link to itself: stderr" "ostrevan: dates: ${words[ELOOP]}" "$err"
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
    check_exact "okay a link to ${target:0:8}: silent" "" "$out$err"
    check "okay a link to ${target:0:8}: status" 0 "$status"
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
  run_in "$scratch/fixtures"
  told=""
  [ -e "$pages/$name.told" ] && told=$(cat "$pages/$name.told")
  check_exact "fixture $name: stderr" "$told" "$err"
done

# Where standard output is not usable, the clock does not matter.
(cd "$scratch/clock" && "${direct[@]}" >/dev/full 2>"$scratch/err")
check "full disk: status" 1 "$?"
check_exact "full disk: message" "ostrevan: write error: ${words[ENOSPC]}" "$(told <"$scratch/err")"

(cd "$scratch/clock" && "${direct[@]}" >&- 2>"$scratch/err")
check "closed output: status" 1 "$?"
check_exact "closed output: message" "ostrevan: write error: ${words[EBADF]}" "$(told <"$scratch/err")"

# A long page, every entry listed today.
mkdir "$scratch/long_page"
touch "$scratch/long_page/okay"
for ((i = 0; i < 20000; i++)); do printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"; done \
  >"$scratch/long_page/dates"
(cd "$scratch/long_page" && ostrevan >"$scratch/long_page.page")

# Signals that end other tools that write end this one too, with no message: a reader that
# stops early (SIGPIPE), a file size limit (SIGXFSZ). Windows has neither.
if [ -z "$windows" ]; then
  (cd "$scratch/long_page" && "${direct[@]}" 2>"$scratch/err" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")
  check "closed pipe: status" 141 "$?"
  check_exact "closed pipe: stderr" "" "$(cat "$scratch/err")"

  limited_size() {  # limited_size TRAP: the long page into a file of at most 4 KiB
    (cd "$scratch/long_page" && bash -c 'trap "$1" XFSZ; ulimit -f 4; exec "${@:2}"' - "$1" \
      "${emulated[@]}" "$program" >"$scratch/out" 2>"$scratch/err") 2>/dev/null
  }
  limited_size -
  check "file size limit: status" 153 "$?"
  check_exact "file size limit: stderr" "" "$(cat "$scratch/err")"
  # Ignored, the signal leaves a write that fails part way: what went out is the page's start.
  limited_size ""
  check "write failing part way: status" 1 "$?"
  check "write failing part way: message" "ostrevan: write error: ${words[EFBIG]}" "$(cat "$scratch/err")"
  check "write failing part way: the page's first 4 KiB" "$(head -c 4096 "$scratch/long_page.page" | od -c)" \
    "$(od -c "$scratch/out")"

  # A page that goes out in one write, of which the system takes the first KiB.
  mkdir "$scratch/short_page"
  touch "$scratch/short_page/okay"
  for ((i = 0; i < 60; i++)); do printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"; done \
    >"$scratch/short_page/dates"
  (cd "$scratch/short_page" && ostrevan >"$scratch/short_page.page")
  (cd "$scratch/short_page" && bash -c 'trap "" XFSZ; ulimit -f 1; exec "${@}"' - "${run_command[@]}" \
    >"$scratch/out" 2>"$scratch/err") 2>/dev/null
  check "one write failing part way: status" 1 "$?"
  check "one write failing part way: message" "ostrevan: write error: ${words[EFBIG]}" "$(cat "$scratch/err")"
  check "one write failing part way: the page's first KiB of $(wc -c <"$scratch/short_page.page")" \
    "$(head -c 1024 "$scratch/short_page.page" | od -c)" "$(od -c "$scratch/out")"

  # Standard error a pipe whose reader has gone: what it would say is dropped, and the page and
  # the status are as on a clean standard error. The pipe is a FIFO whose only reader is closed.
  mkdir "$scratch/unheard"
  touch "$scratch/unheard/okay"
  { cat "$scratch/long_page/dates"; printf 'Passed over;25;1\nTypo;1,2\n'; } >"$scratch/unheard/dates"
  (cd "$scratch/unheard" && ostrevan >"$scratch/unheard.page" 2>"$scratch/unheard.told")
  mkfifo "$scratch/no_reader"
  unheard() {  # unheard: runs the program there, with standard error the FIFO without a reader
    (cd "$scratch/unheard" && exec 3<>"$scratch/no_reader" 4>"$scratch/no_reader" 3<&- &&
      "${run_command[@]}" 2>&4)
  }
  unheard >"$scratch/out"
  check "standard error without a reader: status" 0 "$?"
  check_exact "standard error without a reader: the page" "" "$(cmp "$scratch/unheard.page" "$scratch/out" 2>&1)"
  check "standard error without a reader: it had lines to say" 2 "$(wc -l <"$scratch/unheard.told")"
  # SIGPIPE on standard output still ends the run.
  unheard | head -c 10 >/dev/null
  check "standard error without a reader, closed pipe: status" 141 "${PIPESTATUS[0]}"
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
(cd "$scratch/one_file" && ostrevan >"$scratch/out" 2>&1)
check "one file: status" 0 "$?"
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
  fifo_case() {  # fifo_case NAME EXPECTED_PAGE EXPECTED_STDERR: the writer is running
    (cd "$scratch/fifos" && timeout 20 "${run_command[@]}" >"$scratch/out" 2>"$scratch/err")
    check "$1: status" 0 "$?"
    check "$1: page" "$2"x "$(cat "$scratch/out"; echo x)"
    check_exact "$1: stderr" "$3" "$(cat "$scratch/err")"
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
  fifo_case "FIFO kept open after a Ctrl-Z" "$listed_both" ""
  mkfifo "$scratch/fifos/dates"
  { printf 'Today;%d;%d\nTomorrow;%d;%d\nBad;;' "$month" "$day" "$next_month" "$next_day"; exec sleep 60; } \
    >"$scratch/fifos/dates" &
  writer=$!
  fifo_case "FIFO kept open after a bad record" "$listed_both" \
    "ostrevan: dates:3: the month has no digits, found ';' in \"Bad;;\"; the records from it on were not read"
fi

# The daily runs of the examples: the crontab line's command and the login lines, run as cron
# and an interactive shell would, with HOME a scratch folder and lp a stand-in that keeps the page.
# Without a terminal, the interactive shell runs without job control, which it would else say it
# cannot have.
if [ -z "$windows" ]; then
  home="$scratch/home"
  mkdir -p "$home/reminders" "$scratch/bin"
  cp "$scratch/clock/dates" "$home/reminders/"
  printf '#!/bin/sh\ncat >"%s/printed"\n' "$scratch" >"$scratch/bin/lp"
  { echo '#!/bin/sh'; printf 'exec'; printf ' %q' "${run_command[@]}"; echo ' "$@"'; } >"$scratch/bin/ostrevan"
  chmod +x "$scratch/bin/lp" "$scratch/bin/ostrevan"
  cron_command=$(grep -E "^[0-9]" "$examples/crontab" | cut -d ' ' -f 6-)
  daily() { (cd / && HOME="$home" PATH="$scratch/bin:$PATH" sh "$@"); }
  daily -c "$cron_command"
  check "crontab line without okay: nothing printed" "no" "$([ -e "$scratch/printed" ] && echo yes || echo no)"
  touch "$home/reminders/okay"
  daily -c "$cron_command"
  check "crontab line: the page printed" "$expected"x "$(cat "$scratch/printed"; echo x)"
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
    (cd "$scratch/hostile" && bash -c 'ulimit -v "$1" && exec "$2"' - "$1" "$program" \
      >"$scratch/out" 2>"$scratch/err")
  }
  today_record=$(printf 'Today;%d;%d\n' "$month" "$day")
  listed_today="$(banner "$month" "$day")
$month $day ---> 0 days before Today"
  hostile_case() {  # hostile_case NAME EXPECTED_PAGE EXPECTED_STDERR: dates is in place
    limited 32768
    check "$1: status" 0 "$?"
    check "$1: page" "$2"x "$(cat "$scratch/out"; echo x)"
    check_exact "$1: stderr" "$3" "$(cat "$scratch/err")"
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
  hostile_case "/dev/zero" "$unread_page" "$(too_large 1)"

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
  check "out of memory: status" 1 "$?"
  check "out of memory: page so far" "$(banner "$month" "$day")
x" "$(cat "$scratch/out"; echo x)"
  check "out of memory: message" "ostrevan: out of memory" "$(cat "$scratch/err")"

  # Whatever the limit, the program either cannot be loaded at all or ends by its own word.
  rm -f "$scratch/hostile/dates"
  cp "$scratch/long_page/dates" "$scratch/hostile/dates"
  outcomes=""
  for ((kib = 1024; kib <= 8192; kib += 64)); do
    limited "$kib"
    status=$?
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
    (cd "$1" && "$fresh_id" env "${@:2}" LD_PRELOAD="$preloads" FAKETIME_FMT=%s FAKETIME="$(at "$today 12:00:00")" \
      TZ=UTC0 "$program" >"$scratch/out" 2>"$scratch/err")
  }
  for error in EIO ENOMEM EMFILE ENFILE; do
    failing "$scratch/clock" OSTREVAN_FAIL_OPEN=okay:$error
    check "okay failing with $error: status" 1 "$?"
    check_exact "okay failing with $error: message, no page" "ostrevan: okay: ${words[$error]}" \
      "$(cat "$scratch/out" "$scratch/err")"
  done
  failing "$scratch/clock" OSTREVAN_FAIL_OPEN=okay:EACCES
  check "okay not to be read: status" 0 "$?"
  check_exact "okay not to be read: silent" "" "$(cat "$scratch/out" "$scratch/err")"
  for error in EIO ENOMEM EMFILE EACCES; do
    failing "$scratch/clock" OSTREVAN_FAIL_OPEN=dates:$error
    check "dates failing with $error: status" 0 "$?"
    check "dates failing with $error: page" "$unread_page"x "$(cat "$scratch/out"; echo x)"
    check_exact "dates failing with $error: message" "ostrevan: dates: ${words[$error]}" "$(cat "$scratch/err")"
  done
  failing "$scratch/clock" OSTREVAN_FAIL_CLOSE=EIO
  check "closing output failing: status" 1 "$?"
  check "closing output failing: the whole page" "$expected"x "$(cat "$scratch/out"; echo x)"
  check_exact "closing output failing: message" "ostrevan: write error: ${words[EIO]}" "$(cat "$scratch/err")"
  for calls in OSTREVAN_SHORT_WRITES=7 OSTREVAN_INTERRUPT_READS=1; do
    failing "$scratch/long_page" "$calls"
    check "$calls: status" 0 "$?"
    check_exact "$calls: the whole page, nothing said" "" \
      "$(cmp "$scratch/long_page.page" "$scratch/out" 2>&1; cat "$scratch/err")"
  done
fi

if [ -n "$fake_clock" ]; then
  mkdir "$scratch/faked"
  touch "$scratch/faked/okay"
  # The second day shows the year on the page: in a common year 29 February is 1 March's day.
  for faked in "leap_year_december 2028-12-28" "february_29_leap_year 2028-02-28" \
    "past_32_bit_time 2038-01-20"; do
    read -r fixture day <<<"$faked"
    cp "$pages/$fixture.dates" "$scratch/faked/dates"
    (cd "$scratch/faked" && TZ=UTC0 faked "$(at "$day 12:00:00")" "${emulated[@]}" "$program" >"$scratch/out")
    check "faked clock page, $day" "$(cat "$pages/$fixture.page"; echo x)" "$(cat "$scratch/out"; echo x)"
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
    (cd "$scratch/faked" && faked "$(at "2027-12-31 11:00:00")" env TZ="$tz" "${emulated[@]}" "$program" \
      >"$scratch/out")
    check "time zone $tz" "$expected_page
$stars
"$'\f'x "$(cat "$scratch/out"; echo x)"
  done

  # A clock a million years on gives no date that the page can show: the run fails, saying so;
  # but without okay it ends at once, silently, before the clock is read.
  (cd "$scratch/faked" && faked '+1000000y' "${emulated[@]}" "$program" >"$scratch/out" 2>"$scratch/err")
  check "unreadable clock: status" 1 "$?"
  check "unreadable clock: no page" "" "$(cat "$scratch/out")"
  check_exact "unreadable clock: message" "ostrevan: cannot read today's date from the clock" \
    "$(told <"$scratch/err")"
  rm "$scratch/faked/okay"
  (cd "$scratch/faked" && faked '+1000000y' "${emulated[@]}" "$program" >"$scratch/out" 2>"$scratch/err")
  check "unreadable clock, no okay: status" 0 "$?"
  check_exact "unreadable clock, no okay: silent" "" "$(cat "$scratch/out"; told <"$scratch/err")"
fi

echo "cli: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
