#!/usr/bin/env bash
# Runs the built program as a user would, in scratch directories: the real clock, the run marker,
# an unreadable reminder file, ignored arguments, standard output that fails, FIFOs, and files that
# never end or are far too large.
# Usage: cli_test.sh PATH_TO_OSTREVAN
# With OSTREVAN_EMULATOR set (wine64 for ostrevan.exe), the program runs under it, and a Windows
# program's page is expected with carriage return and line feed line ends. OSTREVAN_SANITIZED, for
# a build with the sanitizers, leaves out the cases under faketime and with bounded memory.
set -u
program=$(realpath "$1")
read -r -a emulator <<<"${OSTREVAN_EMULATOR:-}"
line_end=$'\n'
[[ $program == *.exe ]] && line_end=$'\r\n'
ostrevan() { "${emulator[@]}" "$program" "$@"; }
pages=$(cd "$(dirname "$0")/pages" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
passes=0

check() {  # check NAME EXPECTED ACTUAL, where EXPECTED's line feeds stand for the line end
  if [ "${2//$'\n'/$line_end}" == "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    echo "FAIL: $1"
    diff <(printf '%s' "${2//$'\n'/$line_end}" | od -c) <(printf '%s' "$3" | od -c) | head -n 20
  fi
}

banner() {  # banner MONTH DAY
  printf 'Ostrevan - Ver 1.0\nCopyright (c) 2026 The Ostrevan developers\n'
  printf '*****************************************************\n'
  printf 'REMINDER OF DATES UPCOMING WITHIN 2 WEEKS FROM NOW...\n'
  printf -- '---------------- Today is %d %d ---------------------\n' "$1" "$2"
}
stars='*****************************************************'

# Runs the program in directory $1 with the remaining arguments; sets out, err and status.
run_in() {
  local dir=$1
  shift
  (cd "$dir" && ostrevan "$@" >"$scratch/out" 2>"$scratch/err")
  status=$?
  out=$(cat "$scratch/out"; echo x)
  out=${out%x}
  err=$(cat "$scratch/err")
}

mkdir "$scratch/clock"
touch "$scratch/clock/okay"
# The real clock: today's and tomorrow's entries are listed, the one 20 days ahead is not.
for attempt in 1 2; do
  read -r month day <<<"$(date +'%-m %-d')"
  read -r next_month next_day <<<"$(date -d tomorrow +'%-m %-d')"
  read -r far_month far_day <<<"$(date -d '+20 days' +'%-m %-d')"
  printf 'Today;%d;%d\nFar ahead;%d;%d\nTomorrow;%d;%d\n' "$month" "$day" "$far_month" "$far_day" \
    "$next_month" "$next_day" >"$scratch/clock/dates"
  run_in "$scratch/clock"
  [ "$(date +'%-m %-d')" == "$month $day" ] && break  # else midnight passed: once more
done
expected="$(banner "$month" "$day")
$month $day ---> 0 days before Today
$next_month $next_day ---> 1 days before Tomorrow
$stars
"$'\f'
check "real clock page" "$expected" "$out"
check "real clock status" 0 "$status"
check "real clock stderr" "" "$err"

run_in "$scratch/clock" --help -x dates
check "arguments change nothing" "$expected" "$out"

mkdir "$scratch/no_marker"
cp "$scratch/clock/dates" "$scratch/no_marker/"
run_in "$scratch/no_marker"
check "no run marker: no output" "" "$out$err"
check "no run marker: status" 0 "$status"

mkdir -p "$scratch/dates_directory/dates"
touch "$scratch/dates_directory/okay"
run_in "$scratch/dates_directory"
check "dates is a directory" "$(banner "$month" "$day")
Sorry, I can't read dates
No noted dates to report...
$stars
"$'\f\f' "$out"
check "dates is a directory: status" 0 "$status"

(cd "$scratch/clock" && ostrevan >/dev/full 2>"$scratch/err")
check "full disk: status" 1 "$?"
check "full disk: message" "ostrevan: write error: No space left on device
x" "$(cat "$scratch/err"; echo x)"

(cd "$scratch/clock" && ostrevan >&- 2>"$scratch/err")
check "closed output: status" 1 "$?"
check "closed output: message" "ostrevan: write error: Bad file descriptor
x" "$(cat "$scratch/err"; echo x)"

# A reader that stops early ends the program as it ends other tools that write to a pipe: by
# SIGPIPE, with no message. Windows has no such signal.
if [[ $program != *.exe ]]; then
  mkdir "$scratch/closed_pipe"
  touch "$scratch/closed_pipe/okay"
  for ((i = 0; i < 20000; i++)); do printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"; done \
    >"$scratch/closed_pipe/dates"
  (cd "$scratch/closed_pipe" && ostrevan 2>"$scratch/err" | head -c 10 >/dev/null; exit "${PIPESTATUS[0]}")
  check "closed pipe: status" 141 "$?"
  check "closed pipe: stderr" "" "$(cat "$scratch/err")"
fi

# Neither a FIFO named okay, which no one writes, nor one named dates, which is read as it comes,
# holds the run up. Windows has no FIFOs.
if [[ $program != *.exe ]]; then
  mkdir "$scratch/fifos"
  mkfifo "$scratch/fifos/okay" "$scratch/fifos/dates"
  { printf 'Today;%d;%d\n' "$month" "$day"; sleep 0.2; printf 'Tomorrow;%d;%d\n' "$next_month" "$next_day"; } \
    >"$scratch/fifos/dates" &
  (cd "$scratch/fifos" && timeout 20 "${emulator[@]}" "$program" >"$scratch/out" 2>"$scratch/err")
  check "FIFOs: status" 0 "$?"
  check "FIFOs: page" "$(banner "$month" "$day")
$month $day ---> 0 days before Today
$next_month $next_day ---> 1 days before Tomorrow
$stars
"$'\f'x "$(cat "$scratch/out"; echo x)"
  wait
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
  hostile_case() {  # hostile_case NAME EXPECTED_PAGE: the dates file or FIFO is in place
    limited 32768
    check "$1: status" 0 "$?"
    check "$1: page" "$2"x "$(cat "$scratch/out"; echo x)"
    check "$1: stderr" "" "$(cat "$scratch/err")"
    rm -f "$scratch/hostile/dates"
    wait
  }
  unreadable_after_today="$listed_today
Sorry, I can't read dates
$stars
"$'\f'

  # /dev/zero holds no record at all: the page lists nothing.
  ln -s /dev/zero "$scratch/hostile/dates"
  hostile_case "/dev/zero" "$(banner "$month" "$day")
Sorry, I can't read dates
No noted dates to report...
$stars
"$'\f\f'

  printf '%s\n' "$today_record" >"$scratch/hostile/dates"
  truncate -s 3G "$scratch/hostile/dates"
  hostile_case "3 GB sparse file" "$unreadable_after_today"

  mkfifo "$scratch/hostile/dates"
  { printf '%s\n' "$today_record"; head -c 400M /dev/zero; } >"$scratch/hostile/dates" 2>/dev/null &
  hostile_case "FIFO of 400 MB of NULs" "$unreadable_after_today"

  mkfifo "$scratch/hostile/dates"
  { printf '%s\nMonth;' "$today_record"; head -c 400M /dev/zero | tr '\0' 9; } \
    >"$scratch/hostile/dates" 2>/dev/null &
  hostile_case "month of 400 MB of digits" "$unreadable_after_today"

  # Past a Ctrl-Z nothing is read, however much there is.
  printf '%s\n\032' "$today_record" >"$scratch/hostile/dates"
  truncate -s 5G "$scratch/hostile/dates"
  hostile_case "Ctrl-Z before 5 GB" "$listed_today
$stars
"$'\f'

  # Memory that runs out all the same: what the page has so far goes out, and the run fails.
  ln -s /dev/zero "$scratch/hostile/dates"
  limited 10240
  check "out of memory: status" 1 "$?"
  check "out of memory: page so far" "$(banner "$month" "$day")
x" "$(cat "$scratch/out"; echo x)"
  check "out of memory: message" "ostrevan: out of memory" "$(cat "$scratch/err")"
fi

# A clock-faking preload reaches the binary's time calls, so a fixed day gives a fixture page. It
# is the host's library, so it reaches only a program of the host's word size, or the emulator
# that runs one; a day past 2038 shows that the clock reads past 32 bits.
elf_class() { od -An -j4 -N1 -tu1 "$1" | tr -d ' '; }
if [ -n "${OSTREVAN_SANITIZED:-}" ]; then
  echo "a sanitized build: the faked clock cases did not run"
elif ! command -v faketime >/dev/null; then
  echo "faketime is not installed: the faked clock cases did not run"
elif [ ${#emulator[@]} -eq 0 ] && [[ $program != *.exe ]] &&
  [ "$(elf_class "$program")" != "$(elf_class "$(command -v bash)")" ]; then
  echo "a program of another word size than the host's faketime: the faked clock cases did not run"
else
  mkdir "$scratch/faked"
  touch "$scratch/faked/okay"
  faked_run=("${emulator[@]}")
  # The preload is for qemu itself; the emulated program's loader could not load it.
  [[ ${emulator[0]:-} == qemu-* ]] && faked_run+=(-U LD_PRELOAD)
  # The second day shows the year on the page: in a common year 29 February is 1 March's day.
  for faked in "leap_year_december 2028-12-28" "february_29_leap_year 2028-02-28" \
    "past_32_bit_time 2038-01-20"; do
    read -r fixture day <<<"$faked"
    cp "$pages/$fixture.dates" "$scratch/faked/dates"
    (cd "$scratch/faked" && TZ=UTC faketime "$day 12:00:00" "${faked_run[@]}" "$program" >"$scratch/out")
    check "faked clock page, $day" "$(cat "$pages/$fixture.page"; echo x)" "$(cat "$scratch/out"; echo x)"
  done
  # A clock a million years on gives no date that the page can show: the run fails, saying so.
  (cd "$scratch/faked" && faketime -f '+1000000y' "${faked_run[@]}" "$program" >"$scratch/out" \
    2>"$scratch/err")
  check "unreadable clock: status" 1 "$?"
  check "unreadable clock: no page" "" "$(cat "$scratch/out")"
  # The last line: wine may first say that its own files look out of date.
  check "unreadable clock: message" "ostrevan: cannot read today's date from the clock" \
    "$(tr -d '\r' <"$scratch/err" | tail -n 1)"
fi

echo "cli: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
