#!/usr/bin/env bash
# Logs in to a desktop as its session starts one, in private namespaces over a throwaway /usr and
# a home of its own: Xvfb as the display, a D-Bus session bus of its own (dbus-run-session), dunst
# as the notification daemon, and the autostart entries run by dex as the desktop sessions run
# them, the README's ostrevan.desktop the only one (XDG_CONFIG_DIRS names an empty folder), under
# a session PATH without /usr/local/bin or ~/.local/bin. dbus-monitor keeps every call that
# reaches the daemon, and each notification, its expiry too, is checked byte for byte against
# the page's entries and the program's standard error, for the program installed in /usr,
# /usr/local and ~/.local, through notify-send and, without it, gdbus, and for the helper run by
# hand by a relative path; dunst's history shows that it drew the body's markup. Nothing is
# shown without okay, the folder or the program, nor on a day with nothing listed and nothing
# wrong, nor for --help. The helper is also signalled while the program runs, and run where no
# desktop runs and against a notification service that never answers.
# Usage: desktop.sh BUILD_DIR README   (as root)
source "$(dirname "$0")/lib.sh"
daily_run_arguments "$@"
examples=$(cd "$here/../../examples" && pwd)
source "$here/private_root.sh"
# /tmp takes the display's sockets and locks; the build may lie within it, so it is kept in view.
throwaway /tmp /usr "$build"
hide /root
# A home whose path is long and holds what a path may: the summary must not grow with it, and
# the body's markup and the entry's Exec must hold it.
export HOME="$private/home/Zoë & Tom, the reminders of a home with a long name"
export XDG_RUNTIME_DIR=/run/user/0 XDG_CONFIG_DIRS="$private/no-autostart"
# A desktop's locale is UTF-8, where grep and sed take bytes that are not UTF-8 otherwise.
export LANG=C.UTF-8
unset LC_ALL LC_CTYPE
mkdir -p "$HOME" "$XDG_CONFIG_DIRS"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
reminders=$HOME/reminders
check=$here/notifications.py

# The README's line that installs the entry of the package's prefix; the other two prefixes
# have their folders named beside it.
install_line=$(grep -E '^ *mkdir -p ~/\.config/autostart && cp /usr/share/ostrevan/ostrevan\.desktop ~/\.config/autostart/$' \
  "$readme" | sed 's/^ *//')
[ -n "$install_line" ] || { echo "the README has no line that installs ostrevan.desktop"; exit 1; }
for folder in /usr/local/share/ostrevan '~/.local/share/ostrevan'; do
  grep -qF "\`$folder/ostrevan.desktop\`" "$readme" || { echo "the README does not name $folder/ostrevan.desktop"; exit 1; }
done

# A bus that starts no daemon on demand, so that only the dunst started here shows anything.
sed '/<standard_session_servicedirs/d' /usr/share/dbus-1/session.conf >"$private/session.conf"
export kept="$private/kept" dunstrc=/etc/xdg/dunst/dunstrc session_path=/usr/bin:/bin

Xvfb -displayfd 3 -nolisten tcp 3>"$private/display" >"$private/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill "$xvfb"; wait "$xvfb" || true' EXIT
for _ in $(seq 100); do [ -s "$private/display" ] && break; sleep 0.1; done
[ -s "$private/display" ] || { echo "Xvfb did not start:"; cat "$private/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$private/display")"

# A login: dbus-monitor, once the bus has taken its name away as it makes it a monitor, dunst,
# then $start, the autostart entries or the helper run by hand. A signal sent after them reaches
# the monitor after every call they made. Then dunst's history holds each notification as it was
# to be drawn. With $direct, the helper is run once more, by hand.
cat >"$private/login" <<'EOF'
set -euo pipefail
dbus-monitor --binary >"$kept/bus.bin" 2>"$kept/monitor.log" &
monitor=$!
dunst -config "$dunstrc" >"$kept/dunst.log" 2>&1 &
dunst=$!
trap 'kill "$dunst" "$monitor"; wait "$dunst" "$monitor" || true' EXIT
for _ in $(seq 100); do grep -qa NameLost "$kept/bus.bin" && dunstctl is-paused >/dev/null 2>&1 && break; sleep 0.1; done
# dex starts the entries and ends; what it started has ended once the namespace holds no more
# processes than before it.
before=$(pgrep -c .)
status=0
PATH=$session_path sh -c "$start" >"$kept/start.log" 2>&1 || status=$?
echo "$status" >"$kept/start.status"
for _ in $(seq 300); do [ "$(pgrep -c .)" -le "$before" ] && break; sleep 0.1; done
if [ -n "$direct" ]; then
  status=0
  PATH=$session_path "$direct" >"$kept/direct.log" 2>&1 || status=$?
  echo "$status" >"$kept/direct.status"
fi
dbus-send --session --type=signal / org.ostrevan.Test.LoginEnded
for _ in $(seq 100); do grep -qa LoginEnded "$kept/bus.bin" && break; sleep 0.1; done
count=$(dunstctl count | awk '{ n += $NF } END { print n }')
echo "$count" >"$kept/count"
dunstctl close-all
for _ in $(seq 100); do
  dunstctl history >"$kept/history.json"
  [ "$(python3 -c 'import json, sys; print(len(json.load(sys.stdin)["data"][0]))' <"$kept/history.json")" == "$count" ] && break
  sleep 0.1
done
EOF
login() {
  rm -rf "$kept" && mkdir "$kept"
  timeout 60 dbus-run-session --config-file="$private/session.conf" -- bash "$private/login" \
    2>"$private/bus.log" || { echo "the login failed:"; cat -v "$private/bus.log" "$kept"/*.log | tail -n 20; return 1; }
  mkdir "$kept/received"
  python3 "$check" received "$kept/bus.bin" "$kept/received"
}
# What a person reads: the summary, then the body as dunst draws it, its markup read.
drawn() {
  python3 -c '
import json, sys, xml.etree.ElementTree as tree
for n in json.load(open(sys.argv[1]))["data"][0]:
    print("".join(tree.fromstring("<m>" + n["message"]["data"] + "</m>").itertext()))' "$kept/history.json"
}
# What the body says with its markup read, as dunst is to draw it.
meant() {
  python3 -c '
import sys, xml.etree.ElementTree as tree
print(sys.argv[1] + "\n" + "".join(tree.fromstring("<m>" + open(sys.argv[2], "rb").read().decode() + "</m>").itertext()))' \
    "$(cat "$kept/received/0.summary")" "$kept/received/0.body"
}

today=$(date +%-m,%-d)
month=${today%,*} day=${today#*,}
write_dates() {  # write_dates KIND: ~/reminders/dates of that kind
  local on="$month;$day"
  case $1 in
    example) cp "$examples/dates" "$reminders/" ;;
    error) { cat "$examples/dates"; echo "Typo;12,30"; } >"$reminders/dates" ;;
    "error only") echo "Typo;12,30" >"$reminders/dates" ;;
    empty) : >"$reminders/dates" ;;
    missing) ;;
    markup) printf '%s\n' "Tom & Jerry <3;$on" "<b>bold</b> --> &amp;$on" ">;$on" >"$reminders/dates" ;;
    escapes) printf '%s\n' "Backup D:\\0ld files;$on" "C:\\temp\\new;$on" "\"quoted\" \\\"x\\\" \\;$on" \
      "Bad$(printf '\342\200\256');12,30" >"$reminders/dates" ;;
    bytes) printf "Tab\\there;$on\\nJos\\351;$on\\nbad \\355\\240\\200 \\364\\220\\200\\200 \\300\\200 \\200 \\342\\202 end;$on\\nctl \\001\\033[31m\\000 \\302\\205 \\201\\235 C\\234ur \\203;$on\\n" \
      >"$reminders/dates" ;;
    "lone latin-1") printf "Jos\\351;$on\\n" >"$reminders/dates" ;;
    "one entry") echo "A;$on" >"$reminders/dates" ;;
    "two errors") printf '%s\n' "A;13;1" "B;14;1" "A;$on" >"$reminders/dates" ;;
    large*) ;;  # written once the program is installed
  esac
}

listed="Noted dates of the next two weeks"
mend="A line of dates needs mending"
some_mend="Some lines of dates need mending"
unread="The file dates could not be read"
failed="Ostrevan failed to make the page"
# name | dates | okay | program | prefix | sender | started by | summary, or nothing
# The helper is started by dex as an autostart entry, or by hand in its prefix, or in its folder,
# by the path given, or with --help.
cases=(
  "the page's entries|example|yes|installed|/usr/local|notify-send|autostart|$listed"
  "the program in /usr|example|yes|installed|/usr|notify-send|autostart|$listed"
  "the program in ~/.local|example|yes|installed|~/.local|notify-send|autostart|$listed"
  "by a relative path from its prefix, the program not on the PATH|one entry|yes|installed|/usr/local|notify-send|sh bin/ostrevan-notify|$listed"
  "from its own folder, the program not on the PATH|one entry|yes|installed|~/.local|gdbus|./ostrevan-notify|$listed"
  "a line in error|error|yes|installed|/usr/local|notify-send|autostart|$mend"
  "two lines in error|two errors|yes|installed|/usr/local|notify-send|autostart|$some_mend"
  "a line in error, nothing listed|error only|yes|installed|/usr/local|notify-send|autostart|$mend"
  "dates missing|missing|yes|installed|/usr/local|notify-send|autostart|$unread"
  "& and < in occasions, and a bare >|markup|yes|installed|/usr/local|notify-send|autostart|$listed"
  "backslashes and the program's escapes|escapes|yes|installed|/usr/local|notify-send|autostart|$mend"
  "a tab, control bytes and bytes not UTF-8|bytes|yes|installed|/usr/local|notify-send|autostart|$listed"
  "a lone entry not UTF-8|lone latin-1|yes|installed|/usr/local|notify-send|autostart|$listed"
  "a program that fails without a word|example|yes|failing silently|/usr/local|notify-send|autostart|$failed"
  "a body past the limit, cut within an entity|large &|yes|installed|/usr/local|notify-send|autostart|$mend"
  "a body past the limit, cut within an escape|large \\|yes|installed|/usr/local|notify-send|autostart|$mend"
  "a body past the limit, cut within a character|large €|yes|installed|/usr/local|notify-send|autostart|$mend"
  "backslashes and escapes through gdbus|escapes|yes|installed|/usr/local|gdbus|autostart|$mend"
  "bytes not UTF-8 through gdbus|bytes|yes|installed|~/.local|gdbus|autostart|$listed"
  "a body past the limit through gdbus, cut within a quote's escape|large \"|yes|installed|/usr/local|gdbus|autostart|$mend"
  "a body past the limit through gdbus, cut within a character|large 😀|yes|installed|/usr/local|gdbus|autostart|$mend"
  "nothing listed, nothing wrong|empty|yes|installed|/usr/local|notify-send|autostart|nothing"
  "without okay|example|no|installed|/usr/local|notify-send|autostart|nothing"
  "without the folder|none|yes|installed|/usr/local|notify-send|autostart|nothing"
  "without the program|example|yes|ostrevan removed|/usr/local|notify-send|autostart|nothing"
  "all uninstalled|example|yes|uninstalled|/usr/local|notify-send|autostart|nothing"
  "neither notify-send nor gdbus|example|yes|installed|~/.local|neither|autostart|nothing"
  "--help, where a notification would show|example|yes|installed|/usr/local|notify-send|--help|nothing"
)
senders=(/usr/bin/notify-send /usr/bin/gdbus)
mkdir "$private/senders"
failures=0
report() {  # report NAME RESULT: the line of a case
  echo "desktop, $1: $2"
  [ "$2" == ok ] || failures=$((failures + 1))
}
for entry in "${cases[@]}"; do
  IFS='|' read -r name dates okay program shown_prefix sender started_by summary <<<"$entry"
  prefix=${shown_prefix/#\~/"$HOME"}
  rm -rf "$reminders" "$HOME/.config" "$HOME/.local"
  if [ "$dates" != none ]; then
    mkdir "$reminders"
    write_dates "$dates"
    [ "$okay" == no ] || touch "$reminders/okay"
  fi
  cmake --install "$build" --prefix "$prefix" >/dev/null
  [[ $dates != large* ]] ||
    python3 "$check" large-dates "$reminders" "$prefix/bin/ostrevan" "$sender" "${dates#large }" "$month;$day"
  (cd "$HOME" && sh -c "${install_line//\/usr\/share\/ostrevan\//"$shown_prefix"/share/ostrevan/}")
  [ -f "$HOME/.config/autostart/ostrevan.desktop" ] || { echo "the README's line installed no entry"; exit 1; }
  desktop-file-validate "$HOME/.config/autostart/ostrevan.desktop"
  case $program in
    "ostrevan removed") rm "$prefix/bin/ostrevan" ;;
    "failing silently") stand_in "$prefix/bin/ostrevan" 'exit 3' ;;
    uninstalled) xargs rm <"$build/install_manifest.txt" ;;
  esac
  case $sender in
    gdbus) mv /usr/bin/notify-send "$private/senders/" ;;
    neither) mv "${senders[@]}" "$private/senders/" ;;
  esac
  case $started_by in
    autostart) start="dex -a" ;;
    --help) start="\"\$prefix/bin/ostrevan-notify\" --help" ;;
    ./*) start="cd \"\$prefix/bin\" && $started_by" ;;
    *) start="cd \"\$prefix\" && $started_by" ;;
  esac
  direct=""
  [ "$summary" != nothing ] || [ "$program" == uninstalled ] || [ "$started_by" != autostart ] ||
    direct=$prefix/bin/ostrevan-notify
  export start prefix direct
  logged_in=yes
  login || logged_in=no
  mv "$private/senders"/* /usr/bin/ 2>/dev/null || true
  [ "$logged_in" == yes ] || { report "$name: $summary" "FAIL: the login failed"; continue; }
  count=$(cat "$kept/count")
  received=$(find "$kept/received" -name '*.body' | wc -l)
  result=ok
  if [ "$summary" == nothing ]; then
    if [ "$count" != 0 ] || [ "$received" != 0 ]; then
      result="FAIL: $count notifications, $received calls received"
    elif [ -n "$direct" ] && [ "$(cat "$kept/direct.status")" != "$([ "$sender" == neither ] && echo 1 || echo 0)" ]; then
      result="FAIL: the helper ended with status $(cat "$kept/direct.status")"
    elif [ "$sender" == neither ] && ! grep -q '^ostrevan-notify: neither notify-send nor gdbus found: install ' "$kept/start.log"; then
      result="FAIL: the helper did not say that it found no way to show it"
    elif [ "$sender" != neither ] && [ -s "$kept/direct.log" ]; then
      result="FAIL: the helper said something"
    elif [ "$started_by" == --help ] && { [ "$(cat "$kept/start.status")" != 0 ] || [ "$(head -n 1 "$kept/start.log")" != "Usage: ostrevan-notify" ]; }; then
      result="FAIL: --help ended with status $(cat "$kept/start.status"), saying \"$(head -n 1 "$kept/start.log")\""
    fi
  else
    python3 "$check" expected "$reminders" "$prefix/bin/ostrevan" >"$kept/expected"
    if [ "$count" != 1 ] || [ "$received" != 1 ]; then
      result="FAIL: $count notifications, $received calls received"
    elif [ "$(cat "$kept/received/0.app")" != Ostrevan ]; then
      result="FAIL: from $(cat "$kept/received/0.app")"
    elif [ "$(cat "$kept/received/0.summary")" != "$summary" ]; then
      result="FAIL: the summary is \"$(cat "$kept/received/0.summary")\""
    elif [ "${#summary}" -gt 40 ] || [[ $summary == */* ]]; then
      result="FAIL: the summary is longer than 40 characters or names a path"
    elif [ "$(cat "$kept/received/0.timeout")" != 0 ]; then
      result="FAIL: the notification expires, after $(cat "$kept/received/0.timeout") ms"
    elif [ "$started_by" != autostart ] && [ "$(cat "$kept/start.status")" != 0 ]; then
      result="FAIL: the helper ended with status $(cat "$kept/start.status")"
    elif [[ $dates == large* ]]; then
      why=$(python3 "$check" cut-of "$kept/expected" "$kept/received/0.body" "$sender" 2>&1) || result="FAIL: $why"
    elif ! cmp -s "$kept/expected" "$kept/received/0.body"; then
      result="FAIL: the body received is not the one expected"
    elif [[ $dates == bytes || $dates == "lone latin-1" ]]; then
      why=$(python3 "$check" calendar-names "$reminders" "$prefix/bin/ostrevan-ics" "$kept/received/0.body" 2>&1) ||
        result="FAIL: $why"
    fi
    if [ "$result" == ok ]; then
      if grep -q 'Unable to parse markup' "$kept/dunst.log"; then
        result="FAIL: dunst could not read the body's markup"
      elif [ "$(drawn)" != "$(meant)" ]; then
        result="FAIL: drawn otherwise"
      elif [ -n "$(find /tmp -maxdepth 1 -name 'ostrevan-notify.*')" ]; then
        result="FAIL: the helper left its scratch files in /tmp"
      fi
    fi
  fi
  report "$name: $summary" "$result"
  if [ "$result" != ok ]; then
    for file in "$kept"/received/* "$kept/expected" "$kept"/start.* "$kept/dunst.log" "$kept"/direct.*; do
      [ ! -f "$file" ] || { echo "  $file:"; od -c -N 320 "$file" | sed 's/^/  | /'; }
    done
    drawn 2>&1 | cut -c 1-200 | sed "s/^/  drawn | /" || true
  fi
  [ "$program" == uninstalled ] || xargs rm -f <"$build/install_manifest.txt"
done

running() {  # running PID: the process is alive, not a zombie left for its parent
  [ -e "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status"
}

# Exec names the helper's path as the entry's rules have it, a % doubled. Neither dex nor GLib
# undoes the doubling, so no runner here starts it: the line is read as it stands.
prefix=/tmp/a%b
cmake --install "$build" --prefix "$prefix" >/dev/null
entry=$prefix/share/ostrevan/ostrevan.desktop
result=ok
desktop-file-validate "$entry" || result="FAIL: desktop-file-validate refused it"
grep -qxF "Exec=\"/tmp/a%%b/bin/ostrevan-notify\"" "$entry" || result="FAIL: $(grep '^Exec=' "$entry")"
grep -qxF "TryExec=/tmp/a%b/bin/ostrevan-notify" "$entry" || result="FAIL: $(grep '^TryExec=' "$entry")"
report "a prefix holding %" "$result"
xargs rm -f <"$build/install_manifest.txt"

prefix=/usr/local
cmake --install "$build" --prefix "$prefix" >/dev/null
rm -rf "$reminders" && mkdir "$reminders" && write_dates example && touch "$reminders/okay"

# A signal while the program runs ends the helper at once, with status 1, the program and the
# helper's scratch files gone.
mkdir "$private/scratch"
stand_in "$prefix/bin/ostrevan" "echo \$\$ >$private/program; exec sleep 60"
for signal in TERM HUP; do
  rm -f "$private/program"
  TMPDIR=$private/scratch PATH=$session_path "$prefix/bin/ostrevan-notify" 2>"$private/helper.log" &
  helper=$!
  for _ in $(seq 50); do [ -s "$private/program" ] && break; sleep 0.1; done
  kill "-$signal" "$helper"
  for _ in $(seq 50); do running "$helper" || break; sleep 0.1; done
  status=0 result=ok
  if running "$helper"; then
    result="FAIL: the helper still runs 5 s after the signal"
    kill -KILL "$helper"
    wait "$helper" || true
  else
    wait "$helper" || status=$?
    if [ "$status" != 1 ]; then
      result="FAIL: the helper ended with status $status"
    elif running "$(cat "$private/program")"; then
      result="FAIL: the program still runs"
    elif [ -n "$(ls -A "$private/scratch")" ]; then
      result="FAIL: the helper left $(ls "$private/scratch")"
    fi
  fi
  report "$signal while the program runs" "$result"
done
xargs rm -f <"$build/install_manifest.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Where no desktop runs: no bus, no display. --help says at once what the helper is; otherwise it
# fails at once, saying why in its own words, through either sender.
no_desktop=(env -u DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$private/no-session" PATH="$session_path")
no_answer="ostrevan-notify: no notification service answered within 10 seconds: the notification is shown in a desktop session"
status=0
timeout 5 "${no_desktop[@]}" "$prefix/bin/ostrevan-notify" --help >"$private/help" 2>"$private/helper.log" || status=$?
if [ "$status" != 0 ] || [ -s "$private/helper.log" ] || [ "$(head -n 1 "$private/help")" != "Usage: ostrevan-notify" ]; then
  report "--help where no desktop runs" "FAIL: status $status, saying $(cat "$private/help" "$private/helper.log" | head -c 200)"
else
  report "--help where no desktop runs" ok
fi
for sender in notify-send gdbus; do
  [ "$sender" == notify-send ] || mv /usr/bin/notify-send "$private/senders/"
  status=0
  timeout 5 "${no_desktop[@]}" "$prefix/bin/ostrevan-notify" 2>"$private/helper.log" || status=$?
  mv "$private/senders"/* /usr/bin/ 2>/dev/null || true
  if [ "$status" != 1 ] || ! grep -qxF "$no_answer" "$private/helper.log"; then
    report "no desktop, through $sender" "FAIL: status $status, saying $(head -c 300 "$private/helper.log")"
  else
    report "no desktop, through $sender" ok
  fi
done

# A bus whose notification service, started on demand, never answers: the helper gives up after
# its 10 s, where D-Bus gives up only after a minute or more.
mkdir "$private/services"
stand_in "$private/never-answers" "echo \$\$ >$private/service; exec sleep 60"
printf '%s\n' '[D-BUS Service]' 'Name=org.freedesktop.Notifications' "Exec=$private/never-answers" \
  >"$private/services/org.freedesktop.Notifications.service"
sed "s|</busconfig>|<servicedir>$private/services</servicedir></busconfig>|" "$private/session.conf" >"$private/hanging.conf"
status=0
started=$(date +%s)
timeout 30 dbus-run-session --config-file="$private/hanging.conf" -- env PATH="$session_path" \
  "$prefix/bin/ostrevan-notify" 2>"$private/helper.log" || status=$?
took=$(($(date +%s) - started))
[ ! -s "$private/service" ] || kill "$(cat "$private/service")" 2>/dev/null || true
if [ "$status" != 1 ] || [ "$took" -gt 15 ] || ! grep -qxF "$no_answer" "$private/helper.log"; then
  report "a notification service that never answers" "FAIL: status $status after $took s, saying $(grep -v 'fd limit' "$private/helper.log" | head -c 300)"
else
  report "a notification service that never answers" ok
fi
xargs rm -f <"$build/install_manifest.txt"
[ "$failures" == 0 ]
