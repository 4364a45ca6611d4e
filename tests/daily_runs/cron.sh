#!/usr/bin/env bash
# Runs the shipped crontab and the README's other crontab lines under Debian's own cron daemon,
# each job set to every minute, with the program installed as the README says, into /usr/local,
# ~/.local or by the .deb into /usr, the folder made by the README's line from the examples, and
# lp a stand-in that keeps what it is given. The page arrives whole and the log gets the run's
# dated sign, which sends no mail; nothing arrives without okay or on a day with nothing listed
# (the README's print-only line); a run that fails sends nothing and says so in the log, after
# the date, below the earlier runs' lines, and in cron's mail where a mail system is installed.
# The README's line for the calendar replaces the kept calendar with the export, the synced
# folder seeing nothing but the rename, and keeps it byte for byte, telling why in the log, where
# dates is missing, has a typo or is UTF-16, the disk is full, or the run is killed before the
# rename. Each case has a cron of its own, in private namespaces over a throwaway /usr, /var and
# /etc, and all run at once, within about 70 seconds. The manuals give the README's lines.
# Usage: cron.sh BUILD_DIR README [DEB]   (as root)
source "$(dirname "$0")/lib.sh"
daily_run_arguments "$@"
shipped=$here/../../examples

# readme_job MINUTE HOUR WORD: the README's crontab line at that time that holds WORD
readme_job() { grep -E "^ *$1 $2 \\* \\* \\* .*$3" "$readme" | sed 's/^ *//'; }
# manual_job MANUAL MINUTE HOUR: the manual's crontab line at that time, written on one line
manual_job() {
  sed -n "/^$2 $3 \\* \\* \\* /,/^\\.fi/p" "$1" | sed '$d' | sed 's/^  //; s/\\-/-/g; s/\\e/\\/g' |
    paste -s -d ' '
}

# name | installed into | crontab's job | dates | the home: okay, mail (a mail system), full (its
# file system), kill (the calendar's run killed before its rename) | what comes of it | told
cases=(
  "cmake --install|/usr/local|shipped|example|okay|the page|printed"
  "cmake --install --prefix ~/.local, mail system|~/.local|shipped|example|okay mail|the page|printed"
  "the .deb|deb|shipped|example|okay|the page|printed"
  "without okay|/usr/local|shipped|example||nothing|"
  "not installed, mail system|none|shipped|example|okay mail|a failure|ostrevan: not found"
  "not installed, no mail system|none|shipped|example|okay|a failure|ostrevan: not found"
  "the program failing|/usr/local|shipped|example|okay|a failure|ostrevan: cannot read today's date from the clock"
  "print-only line, entries|/usr/local|print-only|example|okay|the page|printed"
  "print-only line, entries, ~/.local|~/.local|print-only|example|okay|the page|printed"
  "print-only line, nothing listed|/usr/local|print-only|empty|okay|nothing listed|nothing listed, not printed"
  "the calendar's line, ~/.local, mail system|~/.local|calendar|example|okay mail|the calendar|calendar written"
  "the calendar's line, no dates|/usr/local|calendar|none|okay|the calendar kept|ostrevan: dates: No such file or directory"
  "the calendar's line, line 1 a typo, mail system|~/.local|calendar|line 1 a typo|okay mail|the calendar kept|ostrevan: dates:1: no ';' right after the month, found ','"
  "the calendar's line, UTF-16|~/.local|calendar|UTF-16|okay|the calendar kept|ostrevan: dates: the file is UTF-16 text, which is not read; save it as UTF-8"
  "the calendar's line, line 20 a typo|~/.local|calendar|line 20 a typo|okay|the calendar kept|ostrevan: dates:20: no ';' right after the month, found ' '"
  "the calendar's line, a full disk|~/.local|calendar|example|okay full|the calendar kept|ostrevan: write error: No space left on device"
  "the calendar's line, killed before the rename|~/.local|calendar|example|okay kill|the calendar kept|"
)

if [ -z "${OSTREVAN_CRON_CASE:-}" ]; then
  job_line=$(grep -E '^30 7 \* \* \* ' "$shipped/crontab")
  [ "$(readme_job 30 7 "lp -s <page")" == "$job_line" ] || { echo "the README's crontab line is not the shipped one"; exit 1; }
  [ "$(manual_job "$here/../../ostrevan.1" 30 7)" == "$job_line" ] ||
    { echo "ostrevan.1's crontab line is not the shipped one: $(manual_job "$here/../../ostrevan.1" 30 7)"; exit 1; }
  [ "$(manual_job "$here/../../ostrevan-ics.1" 45 7)" == "$(readme_job 45 7 ostrevan-ics)" ] ||
    { echo "ostrevan-ics.1's crontab line is not the README's: $(manual_job "$here/../../ostrevan-ics.1" 45 7)"; exit 1; }
  declare -A running
  count=0
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    if [[ $entry == *"|deb|"* ]] && [ -z "$deb" ]; then
      echo "cron, $name: not run, no .deb given"
      continue
    fi
    count=$((count + 1))
    OSTREVAN_CRON_CASE=$entry bash "$0" "$@" >"$build/cron-$$-$count.log" 2>&1 &
    running[$!]=$name
  done
  failures=0
  for pid in "${!running[@]}"; do
    if wait "$pid"; then result=passed; else result=FAILED failures=$((failures + 1)); fi
    echo "cron, ${running[$pid]}: $result"
  done
  for log in "$build"/cron-$$-*.log; do
    sed 's/^/  /' "$log"
    rm "$log"
  done
  [ "$failures" == 0 ]
  exit
fi

IFS='|' read -r name installed job dates home expected told <<<"$OSTREVAN_CRON_CASE"
has() { [[ " $home " == *" $1 "* ]]; }
source "$here/private_root.sh"
throwaway /usr /var /etc "$build"
hide /root
# A home of its own file system, small enough to be filled.
! has full || mount -t tmpfs -o size=32m,mode=700 home /root
kept="$private/kept"
mkdir "$kept"

# Nothing of the machine's own schedules runs here.
rm -f /var/spool/cron/crontabs/* /etc/cron.d/*
echo "# nothing" >/etc/crontab
# lp keeps each job it is given; sendmail, where there is one, each mail.
stand_in /usr/bin/lp "cat >$kept/.job && mv $kept/.job $kept/job-\$(date +%s%N)"
rm -f /usr/sbin/sendmail
! has mail || stand_in /usr/sbin/sendmail "cat >$kept/mail"

examples=$shipped
case $installed in
  deb)
    dpkg -i "$deb" >/dev/null
    examples=/usr/share/doc/ostrevan/examples
    ;;
  none) ;;
  *) readme_install "$readme" "$build" "$installed" ;;
esac
readme_copy "$readme" "$examples"
reminders=/root/reminders
typo() {  # typo LINE TEXT: line LINE of dates becomes TEXT, as a slip of the keyboard makes it
  sed -i "$1s/.*/$2/" "$reminders/dates"
  [ "$(sed -n "$1p" "$reminders/dates")" == "$2" ] || { echo "dates has no line $1 to mistype"; exit 1; }
}
case $dates in
  empty) : >"$reminders/dates" ;;
  none) rm "$reminders/dates" ;;
  "line 1 a typo") typo 1 "New Year's Day;1,1" ;;
  "line 20 a typo") typo 20 "Parents' wedding anniversary;7 ;13" ;;
  UTF-16) iconv -f utf-8 -t utf-16 "$examples/dates" >"$reminders/dates" ;;
esac
has okay || rm "$reminders/okay"
# The log of an earlier morning, and the calendar a sync client shares, from then.
earlier="2026-12-31 printed"
echo "$earlier" >"$reminders/ostrevan.log"
mkdir /root/Sync
echo "an earlier calendar" >/root/Sync/noted-dates.ics
# The run killed between the export and its rename, by an mv found first on the job's PATH.
! has kill || stand_in /root/.local/bin/mv 'kill -KILL $PPID'

faked_clock=("LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 | head -n 1)" FAKETIME=+1000000y)
[ "$name" == "the program failing" ] || faked_clock=()
# The days a run may date its lines with, that of its start and of its end.
run_day() { env "${faked_clock[@]}" date +%F; }
first_day=$(run_day)

# The crontab, its job at every minute; a last line marks the minute's run.
schedule="* * * * * "
case $job in
  shipped) line=$(grep -E '^30 7 \* \* \* ' "$shipped/crontab") ;;
  print-only) line=$(readme_job 30 7 "days before") ;;
  calendar) line=$(readme_job 45 7 ostrevan-ics) ;;
esac
[ -n "$line" ] || { echo "the README has no $job crontab line"; exit 1; }
{
  grep -vE '^[0-9]' "$shipped/crontab"
  # The program's clock, faked past the years a page shows; the other commands' clock with it.
  [ ${#faked_clock[@]} -eq 0 ] || printf '%s\n' "${faked_clock[@]}"
  echo "$schedule$(cut -d ' ' -f 6- <<<"$line")"
  echo "$schedule"'touch "$HOME/ran"'
} >"$private/crontab"
crontab "$private/crontab"

# What the synced folder sees: any file made, written or moved there.
idle=2
if [ "$job" == calendar ]; then
  inotifywait -m -e create,modify,close_write,moved_from,moved_to,delete --format '%e %f' \
    /root/Sync >"$private/synced" 2>"$private/watching" &
  idle=3
  for _ in $(seq 100); do grep -q 'Watches established' "$private/watching" && break; sleep 0.1; done
fi
# All but a page of the home's file system filled, and the log's page already there.
if has full; then
  dd if=/dev/zero of=/root/filler bs=4096 2>/dev/null || true
  truncate -s -4096 /root/filler
fi

cron -f &
cron=$!
trap 'kill "$cron"; wait "$cron" || true' EXIT
# Cron starts the minute's jobs at its start; the minute is over when they have all ended, and
# the namespace holds only this script, cron and the watch again.
for _ in $(seq 700); do
  [ -e /root/ran ] && [ "$(pgrep -c .)" == "$idle" ] && break
  sleep 0.1
done
[ -e /root/ran ] || { echo "cron ran nothing within 70 s"; exit 1; }
[ "$(pgrep -c .)" == "$idle" ] || { echo "the minute's jobs still run:"; ps -ef; exit 1; }
last_day=$(run_day)

fail() { echo "$name: $*"; exit 1; }
jobs=$(find "$kept" -name 'job-*')
log=$(cat "$reminders/ostrevan.log")
[ "$(head -n 1 <<<"$log")" == "$earlier" ] || fail "the log lost the earlier runs' lines: $log"
told_now=$(tail -n +2 <<<"$log")
while read -r logged; do
  [ -z "$logged" ] || [[ $logged == "$first_day "* || $logged == "$last_day "* ]] ||
    fail "the log's line lacks the date $first_day: $logged"
done <<<"$told_now"
undated=$(sed -E 's/^[^ ]+ //' <<<"$told_now")
case $expected in
  "the page" | "the calendar" | "nothing listed" | nothing)
    [ "$undated" == "$told" ] || fail "the log says \"$undated\", not \"$told\""
    [ ! -e "$kept/mail" ] || fail "mailed: $(cat "$kept/mail")"
    ;;
  *)
    [ -z "$told" ] || grep -qF "$told" <<<"$undated" || fail "the log lacks \"$told\": $undated"
    ! grep -qE '(printed|calendar written)$' <<<"$undated" || fail "the log tells of a good run: $undated"
    if has mail; then grep -qF "$told" "$kept/mail" || fail "the mail lacks \"$told\""; fi
    ;;
esac
if [ "$expected" == "the page" ]; then
  page=$(cd "$reminders" && PATH=/root/.local/bin:$PATH ostrevan; echo x)
  [ "$(echo "$jobs" | wc -w)" == 1 ] || fail "printed: $(echo "$jobs" | wc -w) jobs"
  [ "$(cat "$jobs"; echo x)" == "$page" ] || { od -c "$jobs" | head; fail "the printed page differs"; }
else
  [ -z "$jobs" ] || { od -c $jobs | head; fail "printed"; }
fi
if [ "$job" == calendar ]; then
  synced=$(cat "$private/synced")
  case $expected in
    "the calendar")
      # Stamped as cron's run stamps it, by the time dates was changed.
      calendar=$(cd "$reminders" && PATH=/root/.local/bin:$PATH env -u SOURCE_DATE_EPOCH ostrevan-ics; echo x)
      [ "$(cat /root/Sync/noted-dates.ics; echo x)" == "$calendar" ] ||
        fail "the kept calendar differs: $(head -c 300 /root/Sync/noted-dates.ics)"
      grep -q '^BEGIN:VEVENT' /root/Sync/noted-dates.ics || fail "the calendar has no event"
      [ "$synced" == "MOVED_TO noted-dates.ics" ] || fail "the synced folder saw: $synced"
      ;;
    "the calendar kept")
      [ "$(cat /root/Sync/noted-dates.ics)" == "an earlier calendar" ] ||
        fail "the kept calendar was replaced: $(head -c 300 /root/Sync/noted-dates.ics)"
      [ -z "$synced" ] || fail "the synced folder saw: $synced"
      ;;
  esac
  [ "$(ls -A /root/Sync)" == noted-dates.ics ] || fail "the synced folder holds: $(ls -A /root/Sync)"
  # Killed, the run leaves its export where no sync client looks, for the next run to replace.
  if has kill; then
    grep -q '^END:VCALENDAR' "$reminders/.noted-dates.ics.tmp" || fail "the run was not killed after its export"
  else
    [ ! -e "$reminders/.noted-dates.ics.tmp" ] || fail "the export's file was left in $reminders"
  fi
fi
echo "$name: as expected; the log: ${told_now:-(nothing new)}"
