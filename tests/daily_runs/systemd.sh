#!/usr/bin/env bash
# Runs the shipped user units under systemd's own user service manager, started as a plain
# process of a fresh account, in private namespaces (a cgroup namespace among them) with a
# journal of their own, the program installed by the account into ~/.local as the README says,
# and lp a stand-in that keeps what it is given. The README's setup works on the fresh account;
# the service is skipped without the folder or okay, prints the page once however often it is
# started or caught up on one day, prints again on the next, prints it with the program in
# /usr/local and, from the .deb, in /usr too, and fails, sending lp nothing, when the program
# fails or is gone; what it says, a line of dates in error too, `journalctl --user -t ostrevan`
# shows; the README's undo leaves nothing of the timer behind.
# Usage: systemd.sh BUILD_DIR README [DEB]   (as root)
source "$(dirname "$0")/lib.sh"
daily_run_arguments "$@"

if [ "$$" != 1 ]; then
  # The manager makes control groups below its own: a scratch group of each hierarchy it uses,
  # removed when the namespaces have ended.
  group=ostrevan-test-$$
  if [ -e /sys/fs/cgroup/cgroup.controllers ]; then
    hierarchies=(/sys/fs/cgroup)
  else
    hierarchies=(/sys/fs/cgroup/systemd /sys/fs/cgroup/unified)
  fi
  remove_groups() {
    for hierarchy in "${hierarchies[@]}"; do
      echo $$ >"$hierarchy/cgroup.procs"
      [ -d "$hierarchy/$group" ] && find "$hierarchy/$group" -depth -type d -exec rmdir {} +
    done
  }
  trap remove_groups EXIT
  for hierarchy in "${hierarchies[@]}"; do
    mkdir "$hierarchy/$group"
    echo $$ >"$hierarchy/$group/cgroup.procs"
  done
  private_namespaces=(--cgroup)
  (source "$here/private_root.sh")
  exit
fi

source "$here/private_root.sh"
# The control groups as the cgroup namespace shows them, its own group at their root.
if [ -e /sys/fs/cgroup/cgroup.controllers ]; then
  mount -t cgroup2 cgroup2 /sys/fs/cgroup
else
  mount -t tmpfs cgroup /sys/fs/cgroup
  mkdir /sys/fs/cgroup/systemd /sys/fs/cgroup/unified
  mount -t cgroup -o none,name=systemd cgroup /sys/fs/cgroup/systemd
  mount -t cgroup2 cgroup2 /sys/fs/cgroup/unified
fi
throwaway /usr /etc /home /var "$build"
hide /root /var/log/journal
# journald reads and writes the kernel's log, which is the machine's: here it has none.
mount --bind /dev/null /dev/kmsg
useradd --create-home alice
home=/home/alice
# The account's own manager makes control groups below its own, as a login's is given them.
if [ -e /sys/fs/cgroup/cgroup.controllers ]; then
  chown -R alice: /sys/fs/cgroup
else
  chown -R alice: /sys/fs/cgroup/systemd /sys/fs/cgroup/unified
fi
# What the manager looks for to know it runs on a system booted with systemd.
mkdir -p /run/systemd/system
runtime=/run/user/$(id -u alice)
mkdir -p -m 700 "$runtime"
chown alice: "$runtime"
# The account's processes run so; as_alice COMMAND... runs COMMAND so.
alice=(setpriv --reuid=alice --regid=alice --init-groups
  env HOME="$home" USER=alice LOGNAME=alice XDG_RUNTIME_DIR="$runtime")
as_alice() { "${alice[@]}" "$@"; }
kept="$private/kept"
mkdir -m 1777 "$kept"
stand_in /usr/bin/lp "cat >$kept/.job && mv $kept/.job $kept/job-\$(date +%s%N)"
# The account installs its own build, whose folder takes what the install writes there: the
# manifest, and the autostart entry made with the installed path.
chown alice: "$build"
for written in install_manifest.txt autostart; do
  [ ! -e "$build/$written" ] || chown -R alice: "$build/$written"
done
readme_install "$readme" "$build" "~/.local" "${alice[@]}"

/lib/systemd/systemd-journald >"$private/journald.log" 2>&1 &
journald=$!
for _ in $(seq 100); do [ -S /run/systemd/journal/stdout ] && break; sleep 0.1; done
# Into /var/log/journal, as at boot, where each account's lines go to a file of its own.
journalctl --flush

units=$home/.config/systemd/user
manager=""
start_manager() {
  "${alice[@]}" /lib/systemd/systemd --user >>"$private/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    case $(user_systemctl is-system-running 2>/dev/null) in running | degraded) return ;; esac
    sleep 0.1
  done
  echo "the user manager did not start:"
  cat "$private/manager.log"
  exit 1
}
stop_manager() {
  kill "$manager"
  wait "$manager" || true
  manager=""
}
user_systemctl() { as_alice systemctl --user "$@"; }
trap '[ -z "$manager" ] || stop_manager; kill "$journald"; wait "$journald" || true' EXIT
start_manager
# The README's setup, on the fresh account, in the folder of the examples.
setup=$(sed -n '/^ *mkdir -p ~\/\.config\/systemd\/user$/,/^ *systemctl --user enable --now ostrevan\.timer$/p' "$readme" |
  sed 's/^ *//')
[ "$(wc -l <<<"$setup")" == 3 ] || { echo "FAIL: the README's setup of the timer is not found: $setup"; exit 1; }
[ ! -e "$home/.config" ] || { echo "FAIL: the account is not fresh: $(ls -A "$home/.config")"; exit 1; }
(cd "$here/../../examples" && as_alice bash -euc "$setup") >"$private/setup.log" 2>&1 ||
  { echo "FAIL: the README's setup of the timer failed:"; cat "$private/setup.log"; exit 1; }
next=$(user_systemctl show ostrevan.timer -p NextElapseUSecRealtime --value)

failures=0
pages() { find "$kept" -name 'job-*' | wc -l; }
service() { user_systemctl show ostrevan.service -p "$1" --value; }
# expect NAME PAGES RESULT: after the step NAME, PAGES pages in all and the service's RESULT
expect() {
  local result
  result="$(service Result) $(service ConditionResult)"
  if [ "$(pages)" == "$2" ] && [ "$result" == "$3" ]; then
    echo "systemd, $1: $2 pages in all, the service: $result"
  else
    echo "FAIL: systemd, $1: $(pages) pages in all, not $2; the service: $result, not $3"
    failures=$((failures + 1))
  fi
}
# Each start anew, as on a morning of its own: the manager refuses a sixth start within 10 s.
started() { user_systemctl reset-failed ostrevan.service; user_systemctl start ostrevan.service 2>/dev/null; }

timer=$(user_systemctl is-active ostrevan.timer)
[[ $timer == active && $next == *" 07:30:00 "* ]] ||
  { echo "FAIL: the timer is $timer, next at $next"; failures=$((failures + 1)); }
started || true
expect "started without the folder" 0 "success no"
as_alice bash -c "$(declare -f readme_copy); readme_copy \"\$@\"" - "$readme" "$here/../../examples"
rm "$home/reminders/okay"
started || true
expect "started without okay" 0 "success no"
as_alice touch "$home/reminders/okay"
started || true
expect "started, the program in ~/.local/bin" 1 "success yes"
page=$(cd "$home/reminders" && "$home/.local/bin/ostrevan"; echo x)
[ "$(cat "$kept"/job-*; echo x)" == "$page" ] || { echo "FAIL: the printed page differs"; failures=$((failures + 1)); }
started || true
expect "started again the same day" 1 "exec-condition no"

# A morning missed: the timer last ran two days ago, and the manager starts again, as at a login.
catch_up() {
  stop_manager
  touch -d "2 days ago" "$home/.local/share/systemd/timers/stamp-ostrevan.timer"
  start_manager
  for _ in $(seq 100); do
    [ "$(service InactiveExitTimestampMonotonic)" != 0 ] &&
      [[ $(service ActiveState) == inactive || $(service ActiveState) == failed ]] && break
    sleep 0.1
  done
}
catch_up
expect "caught up at the manager's start, the same day" 1 "exec-condition no"
date -d yesterday +%F >"$home/reminders/last-printed"
catch_up
expect "caught up on a day not yet printed" 2 "success yes"
started || true
expect "started after the catching up" 2 "exec-condition no"

# What the run says is in the journal under the unit's name, as the README has it read.
journal_tells() {  # journal_tells STEP LINE: the journal's lines of the name ostrevan hold LINE
  local journal
  journal=$(as_alice journalctl --user -t ostrevan -o cat --no-pager 2>&1)
  if grep -qF "$2" <<<"$journal"; then
    echo "systemd, $1: journalctl --user -t ostrevan tells: $2"
  else
    echo "FAIL: systemd, $1: journalctl --user -t ostrevan lacks \"$2\":"
    sed 's/^/  | /' <<<"$journal"
    failures=$((failures + 1))
  fi
}

# The README's drop-in for a calendar kept fresh, set up as written, and the manual's the same.
dropin_lines() {  # dropin_lines: the lines that set up the drop-in, of standard input
  sed -n '/^mkdir -p ~\/\.config\/systemd\/user\/ostrevan\.service\.d$/,/^systemctl --user daemon-reload$/p'
}
dropin=$(dropin_lines <"$readme")
[ "$(wc -l <<<"$dropin")" == 6 ] || { echo "FAIL: the README's drop-in for the calendar is not found: $dropin"; exit 1; }
# The manual's, its line continued with a backslash as systemd reads it.
manual_dropin=$(sed 's/\\-/-/g; s/\\e/\\/g' "$here/../../ostrevan-ics.1" | dropin_lines |
  sed -e :a -e '/ \\$/{N;s/ \\\n */ /;ba' -e '}')
[ "$manual_dropin" == "$dropin" ] ||
  { echo "FAIL: ostrevan-ics.1's drop-in for the calendar is not the README's: $manual_dropin"; failures=$((failures + 1)); }
as_alice bash -euc "$dropin" >"$private/dropin.log" 2>&1 ||
  { echo "FAIL: the README's drop-in for the calendar failed:"; cat "$private/dropin.log"; exit 1; }
as_alice mkdir "$home/Sync"
echo "an earlier calendar" | as_alice tee "$home/Sync/noted-dates.ics" >/dev/null
# What the synced folder sees: any file made, written or moved there.
inotifywait -m -e create,modify,close_write,moved_from,moved_to,delete --format '%e %f' \
  "$home/Sync" >"$private/synced" 2>"$private/watching" &
watch=$!
for _ in $(seq 100); do grep -q 'Watches established' "$private/watching" && break; sleep 0.1; done
calendar_check() {  # calendar_check STEP FILE RENAMES: the kept calendar is FILE byte for byte, the
  # synced folder holds it alone, no export is left behind, and the folder saw RENAMES renames
  # into it and nothing else
  if ! cmp -s "$home/Sync/noted-dates.ics" "$2"; then
    echo "FAIL: systemd, $1: the kept calendar was replaced: $(head -c 200 "$home/Sync/noted-dates.ics")"
  elif [ "$(ls -A "$home/Sync")" != noted-dates.ics ] || [ -e "$home/reminders/.noted-dates.ics.tmp" ]; then
    echo "FAIL: systemd, $1: the synced folder holds $(ls -A "$home/Sync"), the reminders $(ls -A "$home/reminders")"
  elif [ "$(wc -l <"$private/synced")" != "$3" ] || [ "$(sort -u "$private/synced")" != "MOVED_TO noted-dates.ics" ]; then
    echo "FAIL: systemd, $1: the synced folder saw: $(cat "$private/synced")"
  else
    echo "systemd, $1: the kept calendar as expected, the synced folder saw $3 renames in all, and nothing else"
    return
  fi
  failures=$((failures + 1))
}
journal_count() {  # journal_count LINE AT_LEAST: how often the journal's lines of the name
  # ostrevan are LINE, once journald has taken in AT_LEAST of them, or after 5 s
  local count
  for _ in $(seq 50); do
    count=$(as_alice journalctl --user -t ostrevan -o cat --no-pager 2>&1 | grep -cxF "$1" || true)
    [ "$count" -lt "$2" ] || break
    sleep 0.1
  done
  echo "$count"
}
printed=2
date -d yesterday +%F >"$home/reminders/last-printed"
started || true
printed=$((printed + 1))
expect "the calendar's drop-in, a good day" "$printed" "success yes"
# The export as the service made it, but for the stamp, which the manager's environment may set.
unstamped() { grep -v '^DTSTAMP:' "$@" || true; }
if [ "$(unstamped "$home/Sync/noted-dates.ics")" == "$(cd "$home/reminders" && as_alice "$home/.local/bin/ostrevan-ics" | unstamped)" ] &&
  grep -q '^BEGIN:VEVENT' "$home/Sync/noted-dates.ics"; then
  cp "$home/Sync/noted-dates.ics" "$private/fresh.ics"
  calendar_check "the calendar's drop-in, a good day" "$private/fresh.ics" 1
else
  echo "FAIL: systemd, the calendar's drop-in, a good day: the kept calendar is not the export"
  failures=$((failures + 1))
fi
# A typo in dates, or the file saved as UTF-16: the page prints once that day, the unit succeeds,
# the kept calendar stays byte for byte, and the journal has the line from the page and the export.
mistype() {  # mistype CASE: dates, the example's with CASE
  case $1 in
    "line 1 a typo") sed "1s/.*/New Year's Day;1,1/" ;;
    "line 20 a typo") sed "20s/.*/Parents' wedding anniversary;7 ;13/" ;;
    "the file as UTF-16") iconv -f utf-8 -t utf-16 ;;
  esac <"$here/../../examples/dates" >"$home/reminders/dates"
}
for typo in "line 1 a typo" "the file as UTF-16" "line 20 a typo"; do
  step="the calendar's drop-in, $typo"
  mistype "$typo"
  told=$(cd "$home/reminders" && as_alice "$home/.local/bin/ostrevan" 2>&1 >/dev/null | head -n 1)
  before=$(journal_count "$told" 0)
  date -d yesterday +%F >"$home/reminders/last-printed"
  started || true
  printed=$((printed + 1))
  expect "$step" "$printed" "success yes"
  started || true
  expect "$step, started again the same day" "$printed" "exec-condition no"
  calendar_check "$step" "$private/fresh.ics" 1
  count=$(journal_count "$told" $((before + 2)))
  if [ "$count" == $((before + 2)) ]; then
    echo "systemd, $step: journalctl --user -t ostrevan tells it from the page and the export: $told"
  else
    echo "FAIL: systemd, $step: journalctl --user -t ostrevan tells $((count - before)) times, not 2: $told"
    failures=$((failures + 1))
  fi
done
kill "$watch"
cp "$here/../../examples/dates" "$home/reminders/dates"
rm -r "$units/ostrevan.service.d"
user_systemctl daemon-reload

date -d yesterday +%F >"$home/reminders/last-printed"
echo "Typo;12,30" >>"$home/reminders/dates"
started || true
printed=$((printed + 1))
expect "a line of dates in error" "$printed" "success yes"
journal_tells "a line of dates in error" \
  "ostrevan: dates:$(wc -l <"$home/reminders/dates"): no ';' right after the month"

# The program fails: its clock lies beyond the years a page can show.
date -d yesterday +%F >"$home/reminders/last-printed"
mkdir "$units/ostrevan.service.d"
printf '%s\n' "[Service]" "Environment=FAKETIME=+1000000y" \
  "Environment=LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 | head -n 1)" \
  >"$units/ostrevan.service.d/clock.conf"
user_systemctl daemon-reload
if started; then echo "FAIL: the start succeeded"; failures=$((failures + 1)); fi
expect "the program failing" "$printed" "exit-code yes"
journal_tells "the program failing" "ostrevan: cannot read today's date from the clock"

rm -r "$units/ostrevan.service.d"
user_systemctl daemon-reload

# The program in the other folders the README installs it in, one at a time.
for prefix in /usr/local deb; do
  rm "$home/.local/bin/ostrevan" /usr/local/bin/ostrevan 2>/dev/null || true
  case $prefix in
    deb)
      if [ -z "$deb" ]; then echo "systemd, the program in /usr: not run, no .deb given"; continue; fi
      dpkg -i "$deb" >/dev/null
      ;;
    *) readme_install "$readme" "$build" "$prefix" ;;
  esac
  date -d yesterday +%F >"$home/reminders/last-printed"
  started || true
  printed=$((printed + 1))
  expect "the program in $(dirname "$(command -v ostrevan)")" "$printed" "success yes"
done

rm -f "$home/.local/bin/ostrevan" /usr/local/bin/ostrevan /usr/bin/ostrevan
date -d yesterday +%F >"$home/reminders/last-printed"
if started; then echo "FAIL: the start succeeded"; failures=$((failures + 1)); fi
expect "the program gone" "$printed" "exit-code yes"
journal_tells "the program gone" "ostrevan: not found"

# The README's undo, after its setup with the calendar's drop-in as well, and the timer's stamp of
# its last run: nothing of the timer is left, on disk or in the manager.
as_alice bash -euc "$dropin" >"$private/dropin.log" 2>&1 ||
  { echo "FAIL: the README's drop-in for the calendar failed:"; cat "$private/dropin.log"; exit 1; }
undo=$(sed -n '/^- the systemd timer: /,/^ *```$/p' "$readme" | sed -n '/^ *```sh$/,/^ *```$/p' |
  sed '1d;$d; s/^ *//')
grep -q '^systemctl --user ' <<<"$undo" || { echo "FAIL: the README's undo of the timer is not found: $undo"; exit 1; }
left() {  # the files and links of the timer under the account's systemd folders
  find "$units" "$home/.local/share/systemd" -name '*ostrevan*' 2>/dev/null | sort
}
wanted=$units/timers.target.wants/ostrevan.timer
stamp=$home/.local/share/systemd/timers/stamp-ostrevan.timer
for made in "$units/ostrevan.service" "$units/ostrevan.timer" "$units/ostrevan.service.d/calendar.conf" \
  "$wanted" "$stamp"; do
  [ -e "$made" ] || { echo "FAIL: before the undo, there is no $made: $(left)"; exit 1; }
done
(cd "$home" && as_alice bash -euc "$undo") >"$private/undo.log" 2>&1 ||
  { echo "FAIL: the README's undo of the timer failed:"; cat "$private/undo.log"; failures=$((failures + 1)); }
loaded="$(user_systemctl show ostrevan.timer -p LoadState --value) $(service LoadState)"
if [ -n "$(left)" ] || [ "$loaded" != "not-found not-found" ]; then
  echo "FAIL: systemd, the README's undo: left $(left | tr '\n' ' '), the units $loaded"
  failures=$((failures + 1))
else
  echo "systemd, the README's undo: no unit, drop-in, link or stamp is left, and the manager knows no unit"
fi
[ "$failures" == 0 ]
