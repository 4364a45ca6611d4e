#!/usr/bin/env bash
# Runs the shipped crontab under Debian's own cron daemon, its job set to every minute, with the
# program installed as the README says, into /usr/local, ~/.local or by the .deb into /usr, the
# folder made by the README's line from the examples, and lp a stand-in that keeps what it is
# given: the page arrives whole, nothing arrives without okay or on a day with nothing listed
# (the README's print-only line), and a run that fails sends nothing and says so in the log, after
# the date, and in cron's mail where a mail system is installed. The README's line for the
# calendar replaces the kept calendar with the export, and keeps it where dates is missing. Each
# case has a cron of its own, in private namespaces over a throwaway /usr, /var and /etc, and all
# run at once, within about 70 seconds.
# Usage: cron.sh BUILD_DIR README [DEB]   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")
readme=$(realpath "$2")
deb=${3:+$(realpath "$3")}

# name | installed into | okay | crontab's job | dates | what comes of it
cases=(
  "cmake --install|/usr/local|yes|shipped|example|the page"
  "cmake --install --prefix ~/.local|~/.local|yes|shipped|example|the page"
  "the .deb|deb|yes|shipped|example|the page"
  "without okay|/usr/local|no|shipped|example|nothing"
  "not installed, mail system|none|yes|shipped|example|told: ostrevan: not found"
  "not installed, no mail system|none|yes|shipped|example|told: ostrevan: not found"
  "the program failing|/usr/local|yes|shipped|example|told: ostrevan: cannot read today's date from the clock"
  "print-only line, entries|/usr/local|yes|print-only|example|the page"
  "print-only line, entries, ~/.local|~/.local|yes|print-only|example|the page"
  "print-only line, nothing listed|/usr/local|yes|print-only|empty|nothing"
  "the calendar's line, ~/.local|~/.local|yes|calendar|example|the calendar"
  "the calendar's line, no dates|/usr/local|yes|calendar|none|the calendar kept"
)

if [ -z "${OSTREVAN_CRON_CASE:-}" ]; then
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

IFS='|' read -r name installed okay job dates expected <<<"$OSTREVAN_CRON_CASE"
source "$here/private_root.sh"
throwaway /usr /var /etc "$build"
hide /root
kept="$private/kept"
mkdir "$kept"

# Nothing of the machine's own schedules runs here.
rm -f /var/spool/cron/crontabs/* /etc/cron.d/*
echo "# nothing" >/etc/crontab
# lp keeps each job it is given; sendmail, where there is one, each mail.
printf '%s\n' '#!/bin/sh' "cat >$kept/.job && mv $kept/.job $kept/job-\$(date +%s%N)" >/usr/bin/lp
chmod 755 /usr/bin/lp
rm -f /usr/sbin/sendmail
if [[ $name == *", mail system" ]]; then
  printf '%s\n' '#!/bin/sh' "cat >$kept/mail" >/usr/sbin/sendmail
  chmod 755 /usr/sbin/sendmail
fi

examples=$here/../../examples
case $installed in
  deb)
    dpkg -i "$deb" >/dev/null
    examples=/usr/share/doc/ostrevan/examples
    ;;
  none) ;;
  *) readme_install "$readme" "$build" "$installed" ;;
esac
readme_copy "$readme" "$examples"
[ "$dates" != empty ] || : >/root/reminders/dates
[ "$dates" != none ] || rm /root/reminders/dates
# The calendar a sync client shares, from an earlier morning.
mkdir /root/Sync
echo "an earlier calendar" >/root/Sync/noted-dates.ics
[ "$okay" == yes ] || rm /root/reminders/okay

faked_clock=("LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 | head -n 1)" FAKETIME=+1000000y)
[ "$name" == "the program failing" ] || faked_clock=()
# The days a run may date its lines with, that of its start and of its end.
run_day() { env "${faked_clock[@]}" date +%F; }
first_day=$(run_day)

# The shipped crontab, its job at every minute; a last line marks the minute's run.
schedule="* * * * * "
job_line=$(grep -E '^30 7 \* \* \* ' "$here/../../examples/crontab")
grep -qxF "  $job_line" "$readme" || { echo "the README's crontab line is not the shipped one"; exit 1; }
if [ "$job" == print-only ]; then
  readme_line=$(grep -E "^ *30 7 \\* \\* \\* .*days before" "$readme" | sed 's/^ *//')
  [ -n "$readme_line" ] || { echo "the README has no print-only crontab line"; exit 1; }
  replacement=${readme_line#30 7 \* \* \* }
elif [ "$job" == calendar ]; then
  readme_line=$(grep -E '^45 7 \* \* \* .*ostrevan-ics' "$readme")
  [ -n "$readme_line" ] || { echo "the README has no crontab line for the calendar"; exit 1; }
  replacement=${readme_line#45 7 \* \* \* }
else
  replacement=${job_line#30 7 \* \* \* }
fi
{
  grep -vF "$job_line" "$here/../../examples/crontab"
  # The program's clock, faked past the years a page shows; the other commands' clock with it.
  [ ${#faked_clock[@]} -eq 0 ] || printf '%s\n' "${faked_clock[@]}"
  echo "$schedule$replacement"
  echo "$schedule"'touch "$HOME/ran"'
} >"$private/crontab"
crontab "$private/crontab"

cron -f &
cron=$!
trap 'kill "$cron"; wait "$cron" || true' EXIT
# Cron starts the minute's jobs at its start; the minute is over when they have all ended, and
# the namespace holds only this script and cron again.
for _ in $(seq 700); do
  [ -e /root/ran ] && [ "$(pgrep -c .)" == 2 ] && break
  sleep 0.1
done
[ -e /root/ran ] || { echo "cron ran nothing within 70 s"; exit 1; }
[ "$(pgrep -c .)" == 2 ] || { echo "the minute's jobs still run:"; ps -ef; exit 1; }
last_day=$(run_day)

jobs=$(find "$kept" -name 'job-*')
log=/root/reminders/ostrevan.log
told=$(cat "$log" 2>/dev/null || true)
case $expected in
  "the page")
    page=$(cd /root/reminders && PATH=/root/.local/bin:$PATH ostrevan; echo x)
    [ "$(echo "$jobs" | wc -w)" == 1 ] || { echo "printed: $(echo "$jobs" | wc -w) jobs"; exit 1; }
    [ "$(cat "$jobs"; echo x)" == "$page" ] || { echo "the printed page differs:"; od -c "$jobs" | head; exit 1; }
    [ -z "$told" ] || { echo "the log says: $told"; exit 1; }
    ;;
  "the calendar")
    # Stamped as cron's run stamps it, by the time dates was changed.
    calendar=$(cd /root/reminders && PATH=/root/.local/bin:$PATH env -u SOURCE_DATE_EPOCH ostrevan-ics; echo x)
    [ "$(cat /root/Sync/noted-dates.ics; echo x)" == "$calendar" ] ||
      { echo "the kept calendar differs:"; head -c 300 /root/Sync/noted-dates.ics; exit 1; }
    grep -q '^BEGIN:VEVENT' /root/Sync/noted-dates.ics || { echo "the calendar has no event"; exit 1; }
    ;;
  "the calendar kept")
    [ "$(cat /root/Sync/noted-dates.ics)" == "an earlier calendar" ] ||
      { echo "the kept calendar was replaced:"; head -c 300 /root/Sync/noted-dates.ics; exit 1; }
    ;;
  nothing)
    [ -z "$jobs" ] || { echo "printed:"; od -c $jobs | head; exit 1; }
    [ -z "$told" ] || { echo "the log says: $told"; exit 1; }
    ;;
  "told: "*)
    message=${expected#told: }
    [ -z "$jobs" ] || { echo "printed:"; od -c $jobs | head; exit 1; }
    grep -qF "$message" <<<"$told" || { echo "the log lacks \"$message\": $told"; exit 1; }
    while read -r line; do
      [[ $line == "$first_day "* || $line == "$last_day "* ]] || { echo "the log's line lacks the date $first_day: $line"; exit 1; }
    done <<<"$told"
    if [[ $name == *", mail system" ]]; then
      grep -qF "$message" "$kept/mail" || { echo "the mail lacks \"$message\""; exit 1; }
    fi
    ;;
esac
echo "$name: as expected; the log: ${told:-(empty)}"
