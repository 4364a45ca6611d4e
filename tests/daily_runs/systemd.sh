#!/usr/bin/env bash
# Runs the shipped user units under systemd's own user service manager, started as a plain
# process in private namespaces (a cgroup namespace among them), with the program installed by
# `cmake --install` and lp a stand-in that keeps what it is given: the service is skipped without
# the folder or okay, prints the page once however often it is started or caught up on one day,
# prints again on the next, and fails when the program fails.
# Usage: systemd.sh BUILD_DIR   (as root)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "$1")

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
throwaway /usr "$build"
hide /root
# What the manager looks for to know it runs on a system booted with systemd.
mkdir -p /run/systemd/system
export XDG_RUNTIME_DIR=/run/user/0
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
kept="$private/kept"
mkdir "$kept"
stand_in /usr/bin/lp "cat >$kept/.job && mv $kept/.job $kept/job-\$(date +%s%N)"
cmake --install "$build" >/dev/null

units=/root/.config/systemd/user
mkdir -p "$units"
cp "$here/../../examples/ostrevan.service" "$here/../../examples/ostrevan.timer" "$units/"
manager=""
start_manager() {
  /lib/systemd/systemd --user >>"$private/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    case $(systemctl --user is-system-running 2>/dev/null) in running | degraded) return ;; esac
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
trap '[ -z "$manager" ] || stop_manager' EXIT
start_manager
systemctl --user enable --now ostrevan.timer 2>/dev/null
next=$(systemctl --user show ostrevan.timer -p NextElapseUSecRealtime --value)

failures=0
pages() { find "$kept" -name 'job-*' -size +0 | wc -l; }
service() { systemctl --user show ostrevan.service -p "$1" --value; }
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
started() { systemctl --user start ostrevan.service 2>/dev/null; }

timer=$(systemctl --user is-active ostrevan.timer)
[[ $timer == active && $next == *" 07:30:00 "* ]] ||
  { echo "FAIL: the timer is $timer, next at $next"; failures=$((failures + 1)); }
started
expect "started without the folder" 0 "success no"
mkdir /root/reminders
cp "$here/../../examples/dates" /root/reminders/
started
expect "started without okay" 0 "success no"
touch /root/reminders/okay
started
expect "started" 1 "success yes"
page=$(cd /root/reminders && ostrevan; echo x)
[ "$(cat "$kept"/job-*; echo x)" == "$page" ] || { echo "FAIL: the printed page differs"; failures=$((failures + 1)); }
started
expect "started again the same day" 1 "exec-condition no"

# A morning missed: the timer last ran two days ago, and the manager starts again, as at a login.
catch_up() {
  stop_manager
  touch -d "2 days ago" /root/.local/share/systemd/timers/stamp-ostrevan.timer
  start_manager
  for _ in $(seq 100); do
    [ "$(service InactiveExitTimestampMonotonic)" != 0 ] &&
      [[ $(service ActiveState) == inactive || $(service ActiveState) == failed ]] && break
    sleep 0.1
  done
}
catch_up
expect "caught up at the manager's start, the same day" 1 "exec-condition no"
date -d yesterday +%F >/root/reminders/last-printed
catch_up
expect "caught up on a day not yet printed" 2 "success yes"
started
expect "started after the catching up" 2 "exec-condition no"

# The program fails: its clock lies beyond the years a page can show.
date -d yesterday +%F >/root/reminders/last-printed
mkdir "$units/ostrevan.service.d"
printf '%s\n' "[Service]" "Environment=FAKETIME=+1000000y" \
  "Environment=LD_PRELOAD=$(find /usr/lib -name libfaketime.so.1 | head -n 1)" \
  >"$units/ostrevan.service.d/clock.conf"
systemctl --user daemon-reload
if started; then echo "FAIL: the start succeeded"; failures=$((failures + 1)); fi
expect "the program failing" 2 "exit-code yes"
[ "$failures" == 0 ]
