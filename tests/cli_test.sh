#!/usr/bin/env bash
# Runs the built program as a user would, in scratch directories: the real clock, the run marker,
# an unreadable reminder file, ignored arguments, standard output that fails, and no thread to
# spare.
# Usage: cli_test.sh PATH_TO_OSTREVAN
# With OSTREVAN_EMULATOR set (wine64 for ostrevan.exe), the program runs under it, and a Windows
# program's page is expected with carriage return and line feed line ends. OSTREVAN_SANITIZED, for
# a build with the sanitizers, leaves out the cases under faketime and with no thread to spare.
set -u
program=$(realpath "$1")
emulator=${OSTREVAN_EMULATOR:-}
line_end=$'\n'
[[ $program == *.exe ]] && line_end=$'\r\n'
ostrevan() { ${emulator:+"$emulator"} "$program" "$@"; }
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

# With no thread to spare, a file of many chunks gives the same page, read on the one thread. A
# user may run no more processes than the limit, which root escapes: root runs this as nobody.
if [ -n "${OSTREVAN_SANITIZED:-}" ]; then
  echo "a sanitized build: the case with no thread to spare did not run"
elif [ -z "$emulator" ]; then
  mkdir "$scratch/one_thread"
  touch "$scratch/one_thread/okay"
  for ((i = 0; i < 4000; i++)); do
    printf 'Birthday number %d;%d;%d\n' "$i" "$month" "$day"
  done >"$scratch/one_thread/dates"
  run_in "$scratch/one_thread"
  expected=$out
  limited=(bash -c 'ulimit -u 1 && exec "$0"' "$program")
  if [ "$(id -u)" -eq 0 ]; then
    # Where nobody can reach it: the build may lie in a folder of root's own.
    cp "$program" "$scratch/one_thread_ostrevan"
    chmod a+rx "$scratch" "$scratch/one_thread" "$scratch/one_thread_ostrevan"
    limited=(setpriv --reuid=nobody --regid=nogroup --clear-groups
      bash -c 'ulimit -u 1 && exec "$0"' "$scratch/one_thread_ostrevan")
  fi
  (cd "$scratch/one_thread" && "${limited[@]}" >"$scratch/out" 2>"$scratch/err")
  check "no thread to spare: status" 0 "$?"
  check "no thread to spare: page" "${expected}x" "$(cat "$scratch/out"; echo x)"
  check "no thread to spare: stderr" "" "$(cat "$scratch/err")"
fi

# A clock-faking preload reaches the binary's time calls, so a fixed day gives a fixture page.
if [ -n "${OSTREVAN_SANITIZED:-}" ]; then
  echo "a sanitized build: the faked clock case did not run"
elif command -v faketime >/dev/null; then
  mkdir "$scratch/faked"
  touch "$scratch/faked/okay"
  cp "$pages/leap_year_december.dates" "$scratch/faked/dates"
  (cd "$scratch/faked" && TZ=UTC faketime '2028-12-28 12:00:00' ${emulator:+"$emulator"} "$program" >"$scratch/out")
  check "faked clock page" "$(cat "$pages/leap_year_december.page"; echo x)" "$(cat "$scratch/out"; echo x)"
else
  echo "faketime is not installed: the faked clock case did not run"
fi

echo "cli: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
